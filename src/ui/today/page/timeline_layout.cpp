#include "timeline_layout.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace fw {
namespace {

struct Span {
    double from;
    double to;
};

bool overlaps(const Span& a, const Span& b, double gap)
{
    return a.from < b.to + gap && b.from < a.to + gap;
}

bool isFree(const std::vector<Span>& taken, const Span& span, double gap)
{
    return std::none_of(taken.begin(), taken.end(), [&](const Span& other) { return overlaps(span, other, gap); });
}

// The widest box of at most `wanted` points that starts at `from` and runs
// right without touching anything taken or leaving the rail.
std::optional<Span> rightwards(const std::vector<Span>& taken, double from, double wanted, double rail, double gap)
{
    double limit = rail;
    for (const Span& other : taken) {
        if (other.to + gap > from && other.from - gap <= from)
            return std::nullopt;
        if (other.from >= from)
            limit = std::min(limit, other.from - gap);
    }
    const double width = std::min(wanted, limit - from);
    if (width <= 0)
        return std::nullopt;
    return Span{from, from + width};
}

// The same, ending at `to` and running left.
std::optional<Span> leftwards(const std::vector<Span>& taken, double to, double wanted, double gap)
{
    double limit = 0.0;
    for (const Span& other : taken) {
        if (other.from - gap < to && other.to + gap >= to)
            return std::nullopt;
        if (other.to <= to)
            limit = std::max(limit, other.to + gap);
    }
    const double width = std::min(wanted, to - limit);
    if (width <= 0)
        return std::nullopt;
    return Span{to - width, to};
}

} // namespace

QList<TimelineLabelSpot> placeTimelineLabels(const QList<TimelineMark>& marks, double railWidth, int rows,
                                             TimelineLabelSide side, double gap,
                                             const QList<TimelineCrossing>& crossings)
{
    rows = std::max(rows, 1);
    std::vector<std::vector<Span>> taken(static_cast<std::size_t>(rows));
    QList<TimelineLabelSpot> spots;
    for (qsizetype index = 0; index < marks.size(); ++index) {
        const TimelineMark& mark = marks.at(index);
        const Span marker{mark.start, std::max(mark.end, mark.start)};
        const double wanted = std::max(0.0, mark.labelWidth);
        const double shortest = std::min(wanted, std::max(0.0, mark.shortestLabel));
        struct Candidate {
            int row;
            Span box;
        };
        std::optional<Candidate> best;
        for (int step = 0; step < rows; ++step) {
            const int row = static_cast<int>((index + step) % rows);
            std::vector<Span>& inRow = taken[static_cast<std::size_t>(row)];
            if (!isFree(inRow, marker, gap))
                continue;
            // Labels also keep clear of the lines across the rows.
            std::vector<Span> forLabels = inRow;
            for (const TimelineCrossing& line : crossings)
                forLabels.push_back(Span{line.from, std::max(line.from, line.to)});
            QList<std::optional<Span>> boxes;
            if (side == TimelineLabelSide::Beside) {
                boxes << rightwards(forLabels, marker.to + gap, wanted, railWidth, gap)
                      << leftwards(forLabels, marker.from - gap, wanted, gap);
            } else {
                const double start = std::max(0.0, std::min(marker.from, railWidth - wanted));
                boxes << rightwards(forLabels, std::max(0.0, marker.from), wanted, railWidth, gap);
                if (start < marker.from)
                    boxes << rightwards(forLabels, start, wanted, railWidth, gap);
                // Under a bar that a line crosses, the label may start past it.
                for (const TimelineCrossing& line : crossings) {
                    if (line.to > marker.from && line.to < marker.to)
                        boxes << rightwards(forLabels, line.to + gap, wanted, railWidth, gap);
                }
            }
            for (const std::optional<Span>& box : boxes) {
                if (!box || box->to - box->from < shortest - 0.5)
                    continue;
                if (!best || box->to - box->from > best->box.to - best->box.from + 0.5)
                    best = Candidate{row, *box};
            }
            if (best && best->box.to - best->box.from >= wanted - 0.5)
                break;
        }
        TimelineLabelSpot spot;
        spot.row = static_cast<int>(index % rows);
        if (best) {
            spot.row = best->row;
            spot.x = best->box.from;
            spot.width = best->box.to - best->box.from;
        } else {
            spot.x = marker.from;
        }
        spot.cut = spot.width < wanted - 0.5;
        std::vector<Span>& inRow = taken[static_cast<std::size_t>(spot.row)];
        inRow.push_back(marker);
        if (spot.width > 0)
            inRow.push_back(Span{spot.x, spot.x + spot.width});
        spots.append(spot);
    }
    return spots;
}

} // namespace fw
