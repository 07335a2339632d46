#pragma once

// The Today page's display values as typed values the views bind to: texts
// in the interface language, rows in their order, positions as fractions.
// Lists are short (a day's classes and deadlines, cut to the display row
// limit), so they travel as lists of values.

#include "official_fallback_value.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace fw {

// The next open deadline, or why none is shown.
struct TodayFocusValue {
    Q_GADGET
    QML_VALUE_TYPE(todayFocus)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool hasTask MEMBER hasTask)
    Q_PROPERTY(QString emptyTitle MEMBER emptyTitle)
    Q_PROPERTY(QString emptyNote MEMBER emptyNote)
    Q_PROPERTY(QString emptyButton MEMBER emptyButton)
    Q_PROPERTY(QString taskId MEMBER taskId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString courseCode MEMBER courseCode)
    Q_PROPERTY(int courseColor MEMBER courseColor)
    Q_PROPERTY(QString courseTitle MEMBER courseTitle)
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(QString day MEMBER day)
    Q_PROPERTY(QString countdown MEMBER countdown)
    Q_PROPERTY(QString badge MEMBER badge)
    Q_PROPERTY(QString viewTask MEMBER viewTask)
    Q_PROPERTY(bool canMark MEMBER canMark)
    Q_PROPERTY(bool marked MEMBER marked)
    Q_PROPERTY(bool markEnabled MEMBER markEnabled)
    Q_PROPERTY(QString markLabel MEMBER markLabel)
    Q_PROPERTY(QString markHelp MEMBER markHelp)
    Q_PROPERTY(QString status MEMBER status)
public:
    QString label;
    bool hasTask = false;
    QString emptyTitle;
    QString emptyNote;
    QString emptyButton;
    QString taskId;
    QString title;
    QString courseCode;
    int courseColor = 0;
    QString courseTitle;
    QString time;
    QString day;
    QString countdown;
    QString badge;
    QString viewTask;
    bool canMark = false;
    bool marked = false;
    bool markEnabled = false;
    QString markLabel;
    QString markHelp;
    QString status;
    bool operator==(const TodayFocusValue&) const = default;
};

// The class running now or next today, or why none is shown.
struct TodayNextClassValue {
    Q_GADGET
    QML_VALUE_TYPE(todayNextClass)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool has MEMBER has)
    Q_PROPERTY(QString emptyTitle MEMBER emptyTitle)
    Q_PROPERTY(QString emptyNote MEMBER emptyNote)
    Q_PROPERTY(QString emptyButton MEMBER emptyButton)
    Q_PROPERTY(QString badge MEMBER badge)
    Q_PROPERTY(QString start MEMBER start)
    Q_PROPERTY(QString end MEMBER end)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString courseCode MEMBER courseCode)
    Q_PROPERTY(int courseColor MEMBER courseColor)
    Q_PROPERTY(QString courseTitle MEMBER courseTitle)
    Q_PROPERTY(QString location MEMBER location)
    Q_PROPERTY(QString status MEMBER status)
public:
    QString label;
    bool has = false;
    QString emptyTitle;
    QString emptyNote;
    QString emptyButton;
    QString badge;
    QString start;
    QString end;
    QString title;
    QString courseCode;
    int courseColor = 0;
    QString courseTitle;
    QString location;
    QString status;
    bool operator==(const TodayNextClassValue&) const = default;
};

// A deadline due within two hours or already passed.
struct TodayDueNowRow {
    Q_GADGET
    QML_VALUE_TYPE(todayDueNowRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString badge MEMBER badge)
    Q_PROPERTY(QString when MEMBER when)
    Q_PROPERTY(QString button MEMBER button)
public:
    QString id;
    QString title;
    QString badge;
    QString when;
    QString button;
    bool operator==(const TodayDueNowRow&) const = default;
};

// A deadline, suggested date or later class; index names it for openUpcoming.
struct TodayUpcomingRow {
    Q_GADGET
    QML_VALUE_TYPE(todayUpcomingRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(int index MEMBER index)
    Q_PROPERTY(QString day MEMBER day)
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString course MEMBER course)
    Q_PROPERTY(int courseColor MEMBER courseColor)
    Q_PROPERTY(QString kind MEMBER kind)
public:
    QString id;
    int index = 0;
    QString day;
    QString time;
    QString title;
    QString course;
    int courseColor = 0;
    QString kind;
    bool operator==(const TodayUpcomingRow&) const = default;
};

// The Up next card; more is empty when every row shows.
struct TodayUpcomingValue {
    Q_GADGET
    QML_VALUE_TYPE(todayUpcoming)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QList<fw::TodayUpcomingRow> rows MEMBER rows)
    Q_PROPERTY(QString more MEMBER more)
public:
    QString title;
    QList<TodayUpcomingRow> rows;
    QString more;
    bool operator==(const TodayUpcomingValue&) const = default;
};

// An open task of the Detailed mode's list; badge is empty unless it is due now.
struct TodayDeadlineRow {
    Q_GADGET
    QML_VALUE_TYPE(todayDeadlineRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(QString day MEMBER day)
    Q_PROPERTY(QString course MEMBER course)
    Q_PROPERTY(int courseColor MEMBER courseColor)
    Q_PROPERTY(QString source MEMBER source)
    Q_PROPERTY(QString badge MEMBER badge)
public:
    QString id;
    QString title;
    QString time;
    QString day;
    QString course;
    int courseColor = 0;
    QString source;
    QString badge;
    bool operator==(const TodayDeadlineRow&) const = default;
};

// The Detailed mode's open tasks; showAll is empty when every row shows.
struct TodayDeadlinesValue {
    Q_GADGET
    QML_VALUE_TYPE(todayDeadlines)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString empty MEMBER empty)
    Q_PROPERTY(QList<fw::TodayDeadlineRow> rows MEMBER rows)
    Q_PROPERTY(QString showAll MEMBER showAll)
public:
    QString title;
    QString empty;
    QList<TodayDeadlineRow> rows;
    QString showAll;
    bool operator==(const TodayDeadlinesValue&) const = default;
};

// A two-hour mark of the day rail, at a fraction of its width.
struct TodayTimelineMark {
    Q_GADGET
    QML_VALUE_TYPE(todayTimelineMark)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(double fraction MEMBER fraction)
public:
    QString label;
    double fraction = 0.0;
    bool operator==(const TodayTimelineMark&) const = default;
};

// A class bar of the day rail; index names it for openClass.
struct TodayTimelineClass {
    Q_GADGET
    QML_VALUE_TYPE(todayTimelineClass)
    Q_PROPERTY(int index MEMBER index)
    Q_PROPERTY(double start MEMBER start)
    Q_PROPERTY(double end MEMBER end)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString course MEMBER course)
    Q_PROPERTY(int courseColor MEMBER courseColor)
    Q_PROPERTY(bool lower MEMBER lower)
public:
    int index = 0;
    double start = 0.0;
    double end = 0.0;
    QString label;
    QString course;
    int courseColor = 0;
    bool lower = false;
    bool operator==(const TodayTimelineClass&) const = default;
};

// A timed deadline of the day rail.
struct TodayTimelineDeadline {
    Q_GADGET
    QML_VALUE_TYPE(todayTimelineDeadline)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(double fraction MEMBER fraction)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool lower MEMBER lower)
public:
    QString id;
    double fraction = 0.0;
    QString label;
    bool lower = false;
    bool operator==(const TodayTimelineDeadline&) const = default;
};

// One class or deadline of the day rail placed at the rail's width: its
// box, and inside it (points from the box's leading edge) the marker (the
// class's bar, the deadline's diamond) at its time and the label beside or
// under it. toolTip holds the whole label when the label is cut.
struct TodayTimelineSpot {
    Q_GADGET
    QML_VALUE_TYPE(todayTimelineSpot)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(int index MEMBER index)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString course MEMBER course)
    Q_PROPERTY(int courseColor MEMBER courseColor)
    Q_PROPERTY(double x MEMBER x)
    Q_PROPERTY(double y MEMBER y)
    Q_PROPERTY(double width MEMBER width)
    Q_PROPERTY(double markerX MEMBER markerX)
    Q_PROPERTY(double markerWidth MEMBER markerWidth)
    Q_PROPERTY(double labelX MEMBER labelX)
    Q_PROPERTY(double labelWidth MEMBER labelWidth)
    Q_PROPERTY(QString toolTip MEMBER toolTip)
public:
    QString id;
    int index = 0;
    QString label;
    QString course;
    int courseColor = 0;
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double markerX = 0.0;
    double markerWidth = 0.0;
    double labelX = 0.0;
    double labelWidth = 0.0;
    QString toolTip;
    bool operator==(const TodayTimelineSpot&) const = default;
};

struct TodayTimelineLayout {
    Q_GADGET
    QML_VALUE_TYPE(todayTimelineLayout)
    Q_PROPERTY(QList<fw::TodayTimelineSpot> classes MEMBER classes)
    Q_PROPERTY(QList<fw::TodayTimelineSpot> deadlines MEMBER deadlines)
    Q_PROPERTY(double nowMarkerX MEMBER nowMarkerX)
public:
    QList<TodayTimelineSpot> classes;
    QList<TodayTimelineSpot> deadlines;
    // Where the marker for now starts; its line stands 25 points further
    // right, and the labels above keep clear of it.
    double nowMarkerX = 0.0;
    bool operator==(const TodayTimelineLayout&) const = default;
};

// The day rail; empty says why nothing is on it.
struct TodayTimelineValue {
    Q_GADGET
    QML_VALUE_TYPE(todayTimeline)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString empty MEMBER empty)
    Q_PROPERTY(QList<fw::TodayTimelineMark> marks MEMBER marks)
    Q_PROPERTY(QList<fw::TodayTimelineClass> classes MEMBER classes)
    Q_PROPERTY(QList<fw::TodayTimelineDeadline> deadlines MEMBER deadlines)
    Q_PROPERTY(QString nowLabel MEMBER nowLabel)
    Q_PROPERTY(double nowFraction MEMBER nowFraction)
public:
    QString title;
    QString empty;
    QList<TodayTimelineMark> marks;
    QList<TodayTimelineClass> classes;
    QList<TodayTimelineDeadline> deadlines;
    QString nowLabel;
    double nowFraction = 0.0;
    bool operator==(const TodayTimelineValue&) const = default;
};

// One of today's classes; index names it for openClass.
struct TodayAgendaRow {
    Q_GADGET
    QML_VALUE_TYPE(todayAgendaRow)
    Q_PROPERTY(int index MEMBER index)
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString course MEMBER course)
    Q_PROPERTY(int courseColor MEMBER courseColor)
    Q_PROPERTY(QString location MEMBER location)
public:
    int index = 0;
    QString time;
    QString title;
    QString course;
    int courseColor = 0;
    QString location;
    bool operator==(const TodayAgendaRow&) const = default;
};

// Today's classes.
struct TodayAgendaValue {
    Q_GADGET
    QML_VALUE_TYPE(todayAgenda)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString empty MEMBER empty)
    Q_PROPERTY(QList<fw::TodayAgendaRow> rows MEMBER rows)
public:
    QString title;
    QString empty;
    QList<TodayAgendaRow> rows;
    bool operator==(const TodayAgendaValue&) const = default;
};

// An upcoming or undated assessment; index names it for selectAssessment.
struct TodayExamRow {
    Q_GADGET
    QML_VALUE_TYPE(todayExamRow)
    Q_PROPERTY(int index MEMBER index)
    Q_PROPERTY(QString day MEMBER day)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString course MEMBER course)
    Q_PROPERTY(int courseColor MEMBER courseColor)
    Q_PROPERTY(QString detail MEMBER detail)
public:
    int index = 0;
    QString day;
    QString title;
    QString course;
    int courseColor = 0;
    QString detail;
    bool operator==(const TodayExamRow&) const = default;
};

// The assessment overview.
struct TodayExamsValue {
    Q_GADGET
    QML_VALUE_TYPE(todayExams)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString note MEMBER note)
    Q_PROPERTY(QString empty MEMBER empty)
    Q_PROPERTY(QList<fw::TodayExamRow> rows MEMBER rows)
public:
    QString title;
    QString note;
    QString empty;
    QList<TodayExamRow> rows;
    bool operator==(const TodayExamsValue&) const = default;
};

// One academic source of a course with its official fallback page.
struct TodayCoverageLine {
    Q_GADGET
    QML_VALUE_TYPE(todayCoverageLine)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(fw::OfficialFallbackValue fallback MEMBER fallback)
public:
    QString text;
    OfficialFallbackValue fallback;
    bool operator==(const TodayCoverageLine&) const = default;
};

// One visible course and how far its saved records reach.
struct TodayCoverageBlock {
    Q_GADGET
    QML_VALUE_TYPE(todayCoverageBlock)
    Q_PROPERTY(QString code MEMBER code)
    Q_PROPERTY(int courseColor MEMBER courseColor)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QList<fw::TodayCoverageLine> lines MEMBER lines)
public:
    QString code;
    int courseColor = 0;
    QString title;
    QString status;
    QList<TodayCoverageLine> lines;
    bool operator==(const TodayCoverageBlock&) const = default;
};

// The course sources card.
struct TodayCoverageValue {
    Q_GADGET
    QML_VALUE_TYPE(todayCoverage)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString note MEMBER note)
    Q_PROPERTY(QString button MEMBER button)
    Q_PROPERTY(QList<fw::TodayCoverageBlock> blocks MEMBER blocks)
public:
    QString title;
    QString note;
    QString button;
    QList<TodayCoverageBlock> blocks;
    bool operator==(const TodayCoverageValue&) const = default;
};

// A task whose date, action or applicability is unverified.
struct TodayRiskTask {
    Q_GADGET
    QML_VALUE_TYPE(todayRiskTask)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString line MEMBER line)
    Q_PROPERTY(QString button MEMBER button)
public:
    QString id;
    QString title;
    QString line;
    QString button;
    bool operator==(const TodayRiskTask&) const = default;
};

// An unconfirmed assessment; index names it for selectAssessment.
struct TodayRiskAssessment {
    Q_GADGET
    QML_VALUE_TYPE(todayRiskAssessment)
    Q_PROPERTY(int index MEMBER index)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString button MEMBER button)
public:
    int index = 0;
    QString title;
    QString button;
    bool operator==(const TodayRiskAssessment&) const = default;
};

// A source that still needs a check; lastRecord is empty when never read.
struct TodayRiskSource {
    Q_GADGET
    QML_VALUE_TYPE(todayRiskSource)
    Q_PROPERTY(QString header MEMBER header)
    Q_PROPERTY(QString notice MEMBER notice)
    Q_PROPERTY(QString lastRecord MEMBER lastRecord)
    Q_PROPERTY(fw::OfficialFallbackValue fallback MEMBER fallback)
public:
    QString header;
    QString notice;
    QString lastRecord;
    OfficialFallbackValue fallback;
    bool operator==(const TodayRiskSource&) const = default;
};

// The risk disclosure and what is behind it; shown is false when nothing is at risk.
struct TodayRiskValue {
    Q_GADGET
    QML_VALUE_TYPE(todayRisk)
    Q_PROPERTY(bool shown MEMBER shown)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(bool expanded MEMBER expanded)
    Q_PROPERTY(QString stateText MEMBER stateText)
    Q_PROPERTY(QList<fw::TodayRiskTask> tasks MEMBER tasks)
    Q_PROPERTY(QList<fw::TodayRiskAssessment> assessments MEMBER assessments)
    Q_PROPERTY(QList<fw::TodayRiskSource> sources MEMBER sources)
    Q_PROPERTY(QString note MEMBER note)
    Q_PROPERTY(QString settingsButton MEMBER settingsButton)
public:
    bool shown = false;
    QString title;
    bool expanded = false;
    QString stateText;
    QList<TodayRiskTask> tasks;
    QList<TodayRiskAssessment> assessments;
    QList<TodayRiskSource> sources;
    QString note;
    QString settingsButton;
    bool operator==(const TodayRiskValue&) const = default;
};

// The assessment record sheet; the record's lines are empty while it is closed.
struct TodayAssessmentSheetValue {
    Q_GADGET
    QML_VALUE_TYPE(todayAssessmentSheet)
    Q_PROPERTY(bool open MEMBER open)
    Q_PROPERTY(QString heading MEMBER heading)
    Q_PROPERTY(QString close MEMBER close)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString courseCode MEMBER courseCode)
    Q_PROPERTY(int courseColor MEMBER courseColor)
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(QString caution MEMBER caution)
    Q_PROPERTY(QString location MEMBER location)
    Q_PROPERTY(QString scope MEMBER scope)
    Q_PROPERTY(QString source MEMBER source)
    Q_PROPERTY(QString unopenedNote MEMBER unopenedNote)
    Q_PROPERTY(QString unopenedAddress MEMBER unopenedAddress)
    Q_PROPERTY(QString copyAddress MEMBER copyAddress)
public:
    bool open = false;
    QString heading;
    QString close;
    QString title;
    QString courseCode;
    int courseColor = 0;
    QString time;
    QString caution;
    QString location;
    QString scope;
    QString source;
    // When no browser opened the source: a note, the address and the copy
    // button's label; all "" otherwise.
    QString unopenedNote;
    QString unopenedAddress;
    QString copyAddress;
    bool operator==(const TodayAssessmentSheetValue&) const = default;
};

// One row of optional modules by name; second is empty when the row holds one.
struct TodayModuleRow {
    Q_GADGET
    QML_VALUE_TYPE(todayModuleRow)
    Q_PROPERTY(QString first MEMBER first)
    Q_PROPERTY(QString second MEMBER second)
public:
    QString first;
    QString second;
    bool operator==(const TodayModuleRow&) const = default;
};

// Everything the Today page shows.
struct TodayPageValue {
    Q_GADGET
    QML_VALUE_TYPE(todayPage)
    Q_PROPERTY(QString completionError MEMBER completionError)
    Q_PROPERTY(QString saveFailed MEMBER saveFailed)
    Q_PROPERTY(bool detailed MEMBER detailed)
    Q_PROPERTY(bool topTimeline MEMBER topTimeline)
    Q_PROPERTY(fw::TodayFocusValue focus MEMBER focus)
    Q_PROPERTY(fw::TodayNextClassValue nextClass MEMBER nextClass)
    Q_PROPERTY(QList<fw::TodayDueNowRow> dueNow MEMBER dueNow)
    Q_PROPERTY(fw::TodayUpcomingValue upcoming MEMBER upcoming)
    Q_PROPERTY(fw::TodayDeadlinesValue deadlines MEMBER deadlines)
    Q_PROPERTY(QList<fw::TodayModuleRow> moduleRows MEMBER moduleRows)
    Q_PROPERTY(fw::TodayTimelineValue timeline MEMBER timeline)
    Q_PROPERTY(fw::TodayAgendaValue agenda MEMBER agenda)
    Q_PROPERTY(fw::TodayExamsValue exams MEMBER exams)
    Q_PROPERTY(fw::TodayCoverageValue coverage MEMBER coverage)
    Q_PROPERTY(fw::TodayRiskValue risk MEMBER risk)
    Q_PROPERTY(QString datesLabel MEMBER datesLabel)
    Q_PROPERTY(fw::TodayAssessmentSheetValue assessment MEMBER assessment)
public:
    QString completionError;
    QString saveFailed;
    bool detailed = false;
    bool topTimeline = false;
    TodayFocusValue focus;
    TodayNextClassValue nextClass;
    QList<TodayDueNowRow> dueNow;
    TodayUpcomingValue upcoming;
    TodayDeadlinesValue deadlines;
    QList<TodayModuleRow> moduleRows;
    TodayTimelineValue timeline;
    TodayAgendaValue agenda;
    TodayExamsValue exams;
    TodayCoverageValue coverage;
    TodayRiskValue risk;
    QString datesLabel;
    TodayAssessmentSheetValue assessment;
    bool operator==(const TodayPageValue&) const = default;
};

// One optional module of the layout editor with its checkbox and arrows.
struct TodayLayoutRow {
    Q_GADGET
    QML_VALUE_TYPE(todayLayoutRow)
    Q_PROPERTY(QString module MEMBER module)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(bool checked MEMBER checked)
    Q_PROPERTY(bool upEnabled MEMBER upEnabled)
    Q_PROPERTY(bool downEnabled MEMBER downEnabled)
    Q_PROPERTY(QString upLabel MEMBER upLabel)
    Q_PROPERTY(QString downLabel MEMBER downLabel)
public:
    QString module;
    QString title;
    bool checked = false;
    bool upEnabled = false;
    bool downEnabled = false;
    QString upLabel;
    QString downLabel;
    bool operator==(const TodayLayoutRow&) const = default;
};

// The layout editor's texts and rows for the current mode.
struct TodayLayoutEditorValue {
    Q_GADGET
    QML_VALUE_TYPE(todayLayoutEditor)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString close MEMBER close)
    Q_PROPERTY(QString note MEMBER note)
    Q_PROPERTY(QString saveFailed MEMBER saveFailed)
    Q_PROPERTY(QString reset MEMBER reset)
    Q_PROPERTY(QString customize MEMBER customize)
    Q_PROPERTY(QString modeLabel MEMBER modeLabel)
    Q_PROPERTY(QString simple MEMBER simple)
    Q_PROPERTY(QString detailed MEMBER detailed)
    Q_PROPERTY(bool isDetailed MEMBER isDetailed)
    Q_PROPERTY(QList<fw::TodayLayoutRow> rows MEMBER rows)
public:
    QString title;
    QString close;
    QString note;
    QString saveFailed;
    QString reset;
    QString customize;
    QString modeLabel;
    QString simple;
    QString detailed;
    bool isDetailed = false;
    QList<TodayLayoutRow> rows;
    bool operator==(const TodayLayoutEditorValue&) const = default;
};

} // namespace fw
