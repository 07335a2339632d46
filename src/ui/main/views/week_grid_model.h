#pragma once

#include "core/store/schedule_values.h"
#include "page_sleep.h"
#include "week_grid_values.h"

#include <QObject>
#include <QList>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace fw {

class ClockTimer;
class UILanguagePreference;
class WhistleStore;

// The weekly timetable grid of the Schedule page, drawn from the store's
// laid-out week: the header cells, the hour labels and lines, the day
// columns with today tinted, one block per class where its time and overlap
// lane put it, and the current-time line. Blocks restyle every minute as
// classes begin and end; a click on one selects its class session.
class WeekGridModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(WeekGridModel)
    QML_UNCREATABLE("Created by the schedule page model")
    // The width the page offers; the grid's columns follow it.
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY changed)
    Q_PROPERTY(double gutter READ gutter CONSTANT)
    Q_PROPERTY(double contentWidth READ contentWidth NOTIFY changed)
    Q_PROPERTY(double columnWidth READ columnWidth NOTIFY changed)
    Q_PROPERTY(double gridHeight READ gridHeight NOTIFY changed)
    Q_PROPERTY(QString cornerLabel READ cornerLabel NOTIFY changed)
    // One per shown day.
    Q_PROPERTY(QList<fw::WeekDayCell> headerCells READ headerCells NOTIFY changed)
    Q_PROPERTY(QList<fw::HourMark> hourMarks READ hourMarks NOTIFY changed)
    Q_PROPERTY(QList<fw::GridBlock> blocks READ blocks NOTIFY facesChanged)
    // The current-time line's x and y, or y < 0 when no column shows it.
    Q_PROPERTY(double timeLineX READ timeLineX NOTIFY facesChanged)
    Q_PROPERTY(double timeLineY READ timeLineY NOTIFY facesChanged)
public:
    WeekGridModel(WhistleStore& store, UILanguagePreference& language, QObject* parent = nullptr,
                  PageStart start = PageStart::Awake);
    ~WeekGridModel() override;

    // Its page is about to be built: brings a sleeping model up to date.
    void wake();

    static constexpr double kHourHeight = 112;
    static constexpr double kGutter = 48;

    double availableWidth() const { return m_availableWidth; }
    void setAvailableWidth(double width);
    double gutter() const { return kGutter; }
    double contentWidth() const;
    double columnWidth() const;
    double gridHeight() const;
    QString cornerLabel() const;
    QList<WeekDayCell> headerCells() const;
    QList<HourMark> hourMarks() const;
    QList<GridBlock> blocks() const { return m_blocks; }
    double timeLineX() const { return m_timeLineX; }
    double timeLineY() const { return m_timeLineY; }

    // Selects the class session of a block, opening its detail sheet.
    Q_INVOKABLE void select(int index);
    // Where the grid's sideways scroll bar goes after a turn of the wheel
    // (angle in eighths of a degree, as the wheel reports it) from
    // `position`, kept within the bar's range for its `size`.
    Q_INVOKABLE static double sidewaysPosition(double position, double size, double angle);
    // Where the sideways scroll bar goes so that the part of the grid from
    // `left` to `right` (points from the grid's left edge) shows whole, moving
    // as little as it can; the bar's range holds `size` of `contentWidth`.
    Q_INVOKABLE double revealingPosition(double position, double size, double left, double right) const;

Q_SIGNALS:
    void changed();
    void facesChanged();

private:
    void rebuild();
    void refreshFaces();

    WhistleStore& m_store;
    PageSleep m_sleep;
    double m_availableWidth = 0;
    // The narrowest lane that keeps the week's overlapping course codes whole.
    double m_laneWidth = 0;
    ScheduleViewModel m_model;
    QList<TimetablePlacement> m_placements;
    QList<GridBlock> m_blocks;
    double m_timeLineX = 0;
    double m_timeLineY = -1;
    std::unique_ptr<ClockTimer> m_minuteTimer;
};

} // namespace fw
