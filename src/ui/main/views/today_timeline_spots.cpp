#include "today_timeline_spots.h"

#include "ui/today/page/timeline_layout.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace fw {
namespace {

// The rail's measures: a class's bar (at least 12 points) with its label
// under it in two rows 50 points apart from y 20; a deadline's diamond
// with its label beside it in two rows 19 points apart from y 120.
constexpr double kClassLabelWidth = 140.0;
constexpr double kDeadlineBoxWidth = 220.0;
constexpr double kShortestBar = 12.0;
constexpr double kGap = 5.0;
constexpr int kRows = 2;
constexpr double kClassTop = 20.0;
constexpr double kClassRowStep = 50.0;
constexpr double kDeadlineTop = 120.0;
constexpr double kDeadlineRowStep = 19.0;
// The marker for now: its label starts 25 points before the moment, stays
// 60 points inside the rail's end, and its line is 2 points wide.
constexpr double kNowLineOffset = 25.0;
constexpr double kNowMarkerRoom = 60.0;
constexpr double kNowLineWidth = 2.0;

double textWidth(const QFontMetricsF& metrics, const QString& text)
{
    // A little room for the renderer's rounding, so a label that fits is
    // never cut.
    return std::ceil(metrics.horizontalAdvance(text)) + 2.0;
}

// A cut label keeps at least its leading time ("23:59…").
double shortestLabelWidth(const QFontMetricsF& metrics, const QString& label)
{
    return textWidth(metrics, label.left(5) + u'…');
}

TodayTimelineSpot spotFor(double markerStart, double markerEnd, const TimelineLabelSpot& label, double top,
                          double rowStep)
{
    TodayTimelineSpot spot;
    const double labelEnd = label.x + label.width;
    spot.x = label.width > 0 ? std::min(markerStart, label.x) : markerStart;
    spot.width = (label.width > 0 ? std::max(markerEnd, labelEnd) : markerEnd) - spot.x;
    spot.y = top + label.row * rowStep;
    spot.markerX = markerStart - spot.x;
    spot.markerWidth = markerEnd - markerStart;
    spot.labelX = label.x - spot.x;
    spot.labelWidth = label.width;
    return spot;
}

} // namespace

TodayTimelineLayout todayTimelineLayout(const TodayTimelineValue& values, double railWidth, const QFont& labelFont,
                                        const QFont& classFont, const QFont& courseFont)
{
    TodayTimelineLayout layout;
    if (railWidth <= 0)
        return layout;
    layout.nowMarkerX
        = std::max(0.0, std::min(values.nowFraction * railWidth - kNowLineOffset, railWidth - kNowMarkerRoom));
    const double nowLine = layout.nowMarkerX + kNowLineOffset;
    const QList<TimelineCrossing> crossings = {{nowLine, nowLine + kNowLineWidth}};

    const QFontMetricsF classMetrics(classFont);
    const QFontMetricsF courseMetrics(courseFont);
    QList<TimelineMark> bars;
    for (const TodayTimelineClass& item : values.classes) {
        const double start = item.start * railWidth;
        const double end = start + std::max(kShortestBar, (item.end - item.start) * railWidth);
        const double wanted = std::min(kClassLabelWidth,
                                       std::max(textWidth(classMetrics, item.label), textWidth(courseMetrics, item.course)));
        bars.append({start, end, wanted, shortestLabelWidth(classMetrics, item.label)});
    }
    const QList<TimelineLabelSpot> classLabels = placeTimelineLabels(bars, railWidth, kRows, TimelineLabelSide::Under, kGap, crossings);
    for (qsizetype i = 0; i < values.classes.size(); ++i) {
        const TodayTimelineClass& item = values.classes.at(i);
        TodayTimelineSpot spot = spotFor(bars.at(i).start, bars.at(i).end, classLabels.at(i), kClassTop, kClassRowStep);
        spot.index = item.index;
        spot.label = item.label;
        spot.course = item.course;
        spot.courseColor = item.courseColor;
        spot.toolTip = classLabels.at(i).cut ? item.label + u'\n' + item.course : QString();
        layout.classes.append(spot);
    }

    const QFontMetricsF labelMetrics(labelFont);
    const double diamond = textWidth(labelMetrics, QStringLiteral("◆"));
    QList<TimelineMark> diamonds;
    for (const TodayTimelineDeadline& item : values.deadlines) {
        const double at = item.fraction * railWidth;
        const double wanted = std::min(kDeadlineBoxWidth - diamond - kGap, textWidth(labelMetrics, item.label));
        diamonds.append({at - diamond / 2, at + diamond / 2, wanted, shortestLabelWidth(labelMetrics, item.label)});
    }
    const QList<TimelineLabelSpot> deadlineLabels
        = placeTimelineLabels(diamonds, railWidth, kRows, TimelineLabelSide::Beside, kGap, crossings);
    for (qsizetype i = 0; i < values.deadlines.size(); ++i) {
        const TodayTimelineDeadline& item = values.deadlines.at(i);
        TodayTimelineSpot spot
            = spotFor(diamonds.at(i).start, diamonds.at(i).end, deadlineLabels.at(i), kDeadlineTop, kDeadlineRowStep);
        spot.id = item.id;
        spot.index = static_cast<int>(i);
        spot.label = item.label;
        spot.toolTip = deadlineLabels.at(i).cut ? item.label : QString();
        layout.deadlines.append(spot);
    }
    return layout;
}

} // namespace fw
