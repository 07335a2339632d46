#pragma once

// The typed values the week grid hands its view: one per header cell, hour
// mark and class block, each already placed and worded by the grid model.

#include "ui/main/schedule/week_grid_layout.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace fw {

// A shown day's header: its weekday, its date line and whether it is today.
struct WeekDayCell {
    Q_GADGET
    QML_VALUE_TYPE(weekDayCell)
    Q_PROPERTY(QString weekday MEMBER weekday)
    Q_PROPERTY(QString date MEMBER date)
    Q_PROPERTY(bool today MEMBER today)
public:
    QString weekday;
    QString date;
    bool today = false;
    bool operator==(const WeekDayCell&) const = default;
};

// An hour label and its line, y from the top of the grid body.
struct HourMark {
    Q_GADGET
    QML_VALUE_TYPE(hourMark)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(double y MEMBER y)
public:
    QString text;
    double y = 0;
    bool operator==(const HourMark&) const = default;
};

// One class block: its frame (x from the grid body's leading edge) and the
// face its size allows, every text cut for display.
struct GridBlock : TimetableBlockFace {
    Q_GADGET
    QML_VALUE_TYPE(gridBlock)
    Q_PROPERTY(double x MEMBER x)
    Q_PROPERTY(double y MEMBER y)
    Q_PROPERTY(double width MEMBER width)
    Q_PROPERTY(double height MEMBER height)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(int titleSize MEMBER titleSize)
    Q_PROPERTY(double sidePadding MEMBER sidePadding)
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(QString location MEMBER location)
    Q_PROPERTY(int locationSize MEMBER locationSize)
    Q_PROPERTY(int locationLines MEMBER locationLines)
    Q_PROPERTY(QStringList pills MEMBER pills)
    Q_PROPERTY(bool narrowPills MEMBER narrowPills)
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(QString section MEMBER section)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString conflict MEMBER conflict)
    Q_PROPERTY(QString accent MEMBER accent)
    Q_PROPERTY(double fillOpacity MEMBER fillOpacity)
    Q_PROPERTY(double borderOpacity MEMBER borderOpacity)
    Q_PROPERTY(double opacity MEMBER opacity)
    Q_PROPERTY(QString tooltip MEMBER tooltip)
    Q_PROPERTY(QString accessibleName MEMBER accessibleName)
public:
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const GridBlock&) const = default;
};

} // namespace fw
