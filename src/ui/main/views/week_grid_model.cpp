/*
 * Keeps a copy of the store's laid-out week and derives from it the grid's geometry, header, hour
 * marks, styled blocks and current-time line. A change of week, language or width runs rebuild(),
 * which takes the new week, measures the lanes, emits changed() and then calls refreshFaces(). The
 * minute timer repeats only the faces step, which signals only when something drawn differs.
 * m_placements and m_blocks are filled in the same day order under the same limit, so a block's
 * index also finds its placement. While the page sleeps, both steps are put off until wake().
 */
#include "week_grid_model.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <algorithm>
#include "view_values.h"

#include "core/academic_calendar.h"
#include "core/bilingual_text.h"
#include "core/class_occurrences.h"
#include "core/display_text.h"
#include "core/perf_counters.h"
#include "core/schedule_week.h"
#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "platform/clock.h"
#include "ui/main/schedule/draft_editor_values.h"
#include "ui/main/schedule/session_texts.h"
#include "ui/main/schedule/week_grid_layout.h"

namespace fw {
namespace {

// The widest word of the course code of any block that shares its time
// with another, at the title size of a narrow lane (bold, 14 points): a
// lane's title wraps between its words, so only a word must fit whole.
double widestOverlappingTitle(const ScheduleViewModel& model)
{
    // Fonts can be measured only beside a GUI application; a model read
    // without one lays the lanes out at their plain width.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 0;
    QFont font = QGuiApplication::font();
    font.setPixelSize(14);
    font.setBold(true);
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const auto& [day, placements] : model.placements) {
        for (const TimetablePlacement& placement : placements) {
            if (placement.laneCount < 2)
                continue;
            // "COMP 2012" is measured as "COMP" and "2012", and the wider one counts. Reading 40
            // characters at most bounds the work on an overlong title.
            const QStringList words = timetableBlockTitle(placement).left(40).split(u' ', Qt::SkipEmptyParts);
            for (const QString& word : words)
                widest = std::max(widest, metrics.horizontalAdvance(word));
        }
    }
    return widest;
}

// The frame's x counts from its own day column, so the column's offset is added: a frame at 4 in a
// column starting at 300 lands at 304. The face is assigned through the base class, which leaves
// the frame fields to be set here. The result is already cut for display, so refreshFaces()
// compares texts as drawn.
GridBlock blockValue(const BlockFrame& frame, double columnX, const TimetableBlockFace& face)
{
    GridBlock block;
    static_cast<TimetableBlockFace&>(block) = face;
    block.x = columnX + frame.x;
    block.y = frame.y;
    block.width = frame.width;
    block.height = frame.height;
    return displayValue(block);
}

} // namespace

WeekGridModel::WeekGridModel(WhistleStore& store, UILanguagePreference& language, QObject* parent, PageStart start)
    : QObject(parent), m_store(store), m_sleep(start)
{
    connect(&m_store, &WhistleStore::scheduleViewModelChanged, this, &WeekGridModel::rebuild);
    connect(&language, &UILanguagePreference::currentChanged, this, &WeekGridModel::rebuild);
    // Classes begin and end, and the time line moves, by the minute.
    m_minuteTimer = m_store.clock().schedule(std::chrono::seconds(60), true, [this] {
        Q_EMIT changed(); // "today" in the header can change at midnight
        refreshFaces();
    });
    rebuild();
}

// Defined here because the header only forward-declares ClockTimer, and destroying the unique_ptr
// needs the complete type.
WeekGridModel::~WeekGridModel() = default;

void WeekGridModel::setAvailableWidth(double width)
{
    // A width that differs only by rounding is ignored, which spares a rebuild and two signals.
    // The initial 0 never matches a real width, so the first one set gets through.
    if (qFuzzyCompare(m_availableWidth, width))
        return;
    m_availableWidth = width;
    rebuild();
}

void WeekGridModel::wake()
{
    if (m_sleep.wake())
        rebuild();
}

void WeekGridModel::rebuild()
{
    if (m_sleep.putOff())
        return;
    // Without a week in the store an empty one stands in, giving no header cells and no blocks.
    m_model = m_store.scheduleViewModel().value_or(ScheduleViewModel{});
    m_placements.clear();
    for (const QDateTime& day : m_model.days) {
        // Each day adds only what the limit still leaves: with room for two, a day of five classes
        // adds its first two, and later days add none. refreshFaces() must stop at the same point,
        // or select() would pick the wrong class.
        if (const auto found = m_model.placements.find(day); found != m_model.placements.end())
            m_placements.append(
                found->second.first(std::min<qsizetype>(found->second.size(), kDisplayRowLimit - m_placements.size())));
    }
    // Set before changed() is emitted, because the geometry getters that its listeners read use
    // this width.
    m_laneWidth = readableLaneWidth(widestOverlappingTitle(m_model));
    Q_EMIT changed();
    refreshFaces();
}

double WeekGridModel::contentWidth() const
{
    // Every geometry getter passes the same inputs as refreshFaces(), so columns, height, marks
    // and blocks agree. A changed argument has to change in all of them.
    return weekGridGeometry(m_model, m_availableWidth, kHourHeight, kGutter, m_laneWidth).contentWidth;
}

double WeekGridModel::columnWidth() const
{
    return weekGridGeometry(m_model, m_availableWidth, kHourHeight, kGutter, m_laneWidth).columnWidth;
}

double WeekGridModel::gridHeight() const
{
    return weekGridGeometry(m_model, m_availableWidth, kHourHeight, kGutter, m_laneWidth).gridHeight;
}

QString WeekGridModel::cornerLabel() const
{
    return bilingualText(QStringLiteral("时间"), QStringLiteral("Time"));
}

QList<WeekDayCell> WeekGridModel::headerCells() const
{
    perfCount("grid_body");
    const AcademicCalendar calendar = AcademicCalendar::forClock(m_store.clock());
    const QDateTime now = m_store.clock().now();
    QList<WeekDayCell> cells;
    for (const QDateTime& day : m_model.days) {
        const CalendarDay date = calendar.day(day);
        const bool today = calendar.isSameDay(day, now);
        QString line = QStringLiteral("%1/%2").arg(date.month).arg(date.day);
        if (today)
            line += bilingualText(QStringLiteral(" · 今天"), QStringLiteral(" · today"));
        cells.append(WeekDayCell{.weekday = weekdayLabel(isoWeekday(day, calendar)), .date = line, .today = today});
    }
    return cells;
}

QList<HourMark> WeekGridModel::hourMarks() const
{
    const WeekGridGeometry geometry = weekGridGeometry(m_model, m_availableWidth, kHourHeight, kGutter, m_laneWidth);
    QList<HourMark> marks;
    for (const int mark : geometry.hourMarks) {
        // Marks are minutes of the day: 540 / 60 gives "09:00".
        marks.append(HourMark{.text = QString::asprintf("%02d:00", mark / 60),
                              .y = minuteOffset(mark, m_model.bounds.first, kHourHeight)});
    }
    return marks;
}

void WeekGridModel::refreshFaces()
{
    if (m_sleep.putOff())
        return;
    const AcademicCalendar calendar = AcademicCalendar::forClock(m_store.clock());
    const QDateTime now = m_store.clock().now();
    const WeekGridGeometry geometry = weekGridGeometry(m_model, m_availableWidth, kHourHeight, kGutter, m_laneWidth);
    QList<GridBlock> blocks;
    double lineX = 0;
    // Stays -1, the sign for no line, unless a column below contains the current time.
    double lineY = -1;
    for (qsizetype column = 0; column < m_model.days.size(); ++column) {
        const QDateTime& day = m_model.days.at(column);
        const double columnX = static_cast<double>(column) * geometry.columnWidth;
        const auto found = m_model.placements.find(day);
        // A day without classes still goes through the loop with an empty list, since the time
        // line may cross its column.
        const QList<TimetablePlacement> dayPlacements =
            found != m_model.placements.end() ? found->second : QList<TimetablePlacement>{};
        const QSet<QString> nextIDs = nextClassIDs(dayPlacements, now);
        for (const TimetablePlacement& placement : dayPlacements) {
            // The grid draws no more blocks than this: faces beyond it were
            // made only to be dropped, for every meeting of a huge timetable.
            if (blocks.size() >= kDisplayRowLimit)
                break;
            const BlockFrame frame = timetableBlockFrame(placement, m_model, geometry.columnWidth, kHourHeight);
            blocks.append(blockValue(frame, columnX,
                                     timetableBlockFace(placement, frame.width, frame.height, now, nextIDs, calendar)));
        }
        // Still reached once the block limit is met, because the break above leaves only the inner
        // loop. The line therefore shows even in a column whose blocks were dropped.
        if (const auto minute = timeLineMinute(now, day, m_model.bounds.first, m_model.bounds.second, calendar)) {
            lineX = columnX;
            lineY = minuteOffset(*minute, m_model.bounds.first, kHourHeight);
        }
    }
    blocks = displayRows(blocks);
    // Unchanged faces keep the blocks as drawn.
    if (blocks == m_blocks && qFuzzyCompare(lineX + 1, m_timeLineX + 1) && qFuzzyCompare(lineY + 2, m_timeLineY + 2))
        return;
    m_blocks = blocks;
    m_timeLineX = lineX;
    m_timeLineY = lineY;
    Q_EMIT facesChanged();
}

void WeekGridModel::select(int index)
{
    // An index outside the current list, such as one from blocks since replaced, selects nothing.
    if (index < 0 || index >= m_placements.size())
        return;
    m_store.setSelectedSession(SessionSelection{classSessionRecord(m_placements.at(index).occurrence)});
}

double WeekGridModel::sidewaysPosition(double position, double size, double angle)
{
    // One notch (120) moves a tenth of the grid, as a scroll bar's step does.
    const double moved = position - angle / 120.0 * 0.1;
    // The bar's position ends at 1 - size. With size 0.3, a notch of -120 takes 0.5 to 0.6, but
    // 0.65 stops at 0.7. A grid that fits whole (size 1) stays at 0.
    return std::clamp(moved, 0.0, std::max(0.0, 1.0 - size));
}

double WeekGridModel::revealingPosition(double position, double size, double left, double right) const
{
    const double whole = contentWidth();
    // Guards the division by `whole` below.
    if (whole <= 0)
        return position;
    const double shownWidth = size * whole;
    double start = position * whole;
    if (right > start + shownWidth)
        start = right - shownWidth;
    // With 1000 points of content, size 0.4 and position 0.1, points 100 to 500 show, and
    // revealing 600 to 700 moves the start to 300. Checking the left edge last makes it win when
    // the part is wider than the view.
    if (left < start)
        start = left;
    return std::clamp(start / whole, 0.0, std::max(0.0, 1.0 - size));
}

} // namespace fw
