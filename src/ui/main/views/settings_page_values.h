/*
 * Value types that carry the Settings page to QML: the page model fills them whole on a reload and
 * the view reads their fields as properties. Rows and lists nest inside the two layout values.
 * Gadgets have no change signals, so a field changed alone would go unnoticed; the page model
 * replaces the whole value and emits textsChanged instead. Flags start false, so a layout not yet
 * filled has no enabled button. Equality compares content through the nested types as well.
 */
#pragma once

// The Settings page's sections as their views lay them out: the student
// layout, the internal one, and the pieces both share (value rows and the
// hidden items list).

#include "completion_controls_value.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace fw {

// A symbol, a label and a value in the value's colour.
struct SettingsValueRowValue {
    // Q_GADGET leaves the access private, so the "public:" below is needed. Without it the struct
    // would no longer be an aggregate, and valueRow() in the page model could not fill it by
    // position.
    Q_GADGET
    QML_VALUE_TYPE(settingsValueRow)
    Q_PROPERTY(QString glyph MEMBER glyph)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString valueTone MEMBER valueTone)
    Q_PROPERTY(QString icon MEMBER icon)
public:
    // valueRow() fills the fields in this order; swapping two of these strings would still
    // compile, but each would show in the other's place.
    QString glyph;
    QString label;
    QString value;
    QString valueTone = QStringLiteral("primary");
    // The symbol's freedesktop icon; empty: the glyph shows.
    QString icon;
    // The layout values' own comparisons rest on this one, since they compare their rows member by
    // member.
    bool operator==(const SettingsValueRowValue&) const = default;
};

// One hidden course with the text of its restore button. Restoring goes by the row's position in
// the list, not by a field of this value.
struct HiddenCourseValue {
    Q_GADGET
    QML_VALUE_TYPE(hiddenCourse)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString restoreButton MEMBER restoreButton)
    Q_PROPERTY(QString courseCode MEMBER courseCode)
public:
    QString title;
    QString restoreButton;
    QString courseCode;
    bool operator==(const HiddenCourseValue&) const = default;
};

// One ignored task. Its completion action goes back as the row's position plus an action name, and
// the page model looks up the task.
struct IgnoredTaskValue {
    Q_GADGET
    QML_VALUE_TYPE(ignoredTask)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString identity MEMBER identity)
    Q_PROPERTY(fw::CompletionControlsValue controls MEMBER controls)
public:
    QString text;
    // Holds the task's completionIdentity(), which belongs to the task itself, while its position
    // shifts when a row above it goes away.
    QString identity;
    CompletionControlsValue controls;
    bool operator==(const IgnoredTaskValue&) const = default;
};

// The hidden courses, the ignored tasks, then the layout's notice.
struct HiddenItemsValue {
    Q_GADGET
    QML_VALUE_TYPE(hiddenItems)
    Q_PROPERTY(QList<fw::HiddenCourseValue> courses MEMBER courses)
    Q_PROPERTY(QList<fw::IgnoredTaskValue> tasks MEMBER tasks)
    Q_PROPERTY(QString notice MEMBER notice)
public:
    // The order matters: restoreCourse(0) restores the first entry, so a view that sorts or
    // filters must still send the original position.
    QList<HiddenCourseValue> courses;
    // Counted apart from the courses: with three courses and two tasks, the first task has index
    // 0, not 3.
    QList<IgnoredTaskValue> tasks;
    QString notice;
    bool operator==(const HiddenItemsValue&) const = default;
};

// The student layout, filled by studentValue(). A field is written twice, as a property for QML
// and as a member for C++; a member without its property stays invisible to QML.
struct StudentSettingsValue {
    Q_GADGET
    QML_VALUE_TYPE(studentSettings)
    Q_PROPERTY(QString accountTitle MEMBER accountTitle)
    Q_PROPERTY(QString accountGlyph MEMBER accountGlyph)
    Q_PROPERTY(QString accountText MEMBER accountText)
    Q_PROPERTY(QString tokenNotice MEMBER tokenNotice)
    Q_PROPERTY(QString reconnectButton MEMBER reconnectButton)
    Q_PROPERTY(bool reconnectEnabled MEMBER reconnectEnabled)
    Q_PROPERTY(QString syncTitle MEMBER syncTitle)
    Q_PROPERTY(QString syncGlyph MEMBER syncGlyph)
    Q_PROPERTY(QString fullSyncButton MEMBER fullSyncButton)
    Q_PROPERTY(bool fullSyncEnabled MEMBER fullSyncEnabled)
    Q_PROPERTY(QString syncNote MEMBER syncNote)
    Q_PROPERTY(QString backgroundSyncToggle MEMBER backgroundSyncToggle)
    Q_PROPERTY(bool backgroundSyncOn MEMBER backgroundSyncOn)
    Q_PROPERTY(bool backgroundSyncEnabled MEMBER backgroundSyncEnabled)
    Q_PROPERTY(QString backgroundSyncReason MEMBER backgroundSyncReason)
    Q_PROPERTY(QString scheduleTitle MEMBER scheduleTitle)
    Q_PROPERTY(QString scheduleGlyph MEMBER scheduleGlyph)
    Q_PROPERTY(QString viewScheduleButton MEMBER viewScheduleButton)
    Q_PROPERTY(QString sourcesTitle MEMBER sourcesTitle)
    Q_PROPERTY(QString sourcesGlyph MEMBER sourcesGlyph)
    Q_PROPERTY(QString sourcesNote MEMBER sourcesNote)
    Q_PROPERTY(QString sourcesDisclosure MEMBER sourcesDisclosure)
    Q_PROPERTY(bool sourcesEnabled MEMBER sourcesEnabled)
    Q_PROPERTY(QString hiddenItemsTitle MEMBER hiddenItemsTitle)
    Q_PROPERTY(bool hiddenItemsEnabled MEMBER hiddenItemsEnabled)
    Q_PROPERTY(fw::HiddenItemsValue hiddenItems MEMBER hiddenItems)
    Q_PROPERTY(QString customizeLayoutButton MEMBER customizeLayoutButton)
    Q_PROPERTY(fw::SettingsValueRowValue timeZoneRow MEMBER timeZoneRow)
    Q_PROPERTY(QString disclaimer MEMBER disclaimer)
    Q_PROPERTY(QString versionLabel MEMBER versionLabel)
    Q_PROPERTY(QString feedbackButton MEMBER feedbackButton)
public:
    QString accountTitle;
    // Set to a fixed character, unlike syncGlyph and scheduleGlyph, which are derived from symbol
    // names in the worded texts.
    QString accountGlyph;
    QString accountText;
    QString tokenNotice;
    QString reconnectButton;
    // Only describes the button; reconnectCanvas() asks the store again before it acts.
    bool reconnectEnabled = false;
    QString syncTitle;
    QString syncGlyph;
    QString fullSyncButton;
    bool fullSyncEnabled = false;
    QString syncNote;
    QString backgroundSyncToggle;
    bool backgroundSyncOn = false;
    // Kept separate from backgroundSyncOn, so the switch can show as on while it cannot be
    // changed.
    bool backgroundSyncEnabled = false;
    QString backgroundSyncReason;
    QString scheduleTitle;
    QString scheduleGlyph;
    QString viewScheduleButton;
    QString sourcesTitle;
    QString sourcesGlyph;
    QString sourcesNote;
    QString sourcesDisclosure;
    bool sourcesEnabled = false;
    QString hiddenItemsTitle;
    bool hiddenItemsEnabled = false;
    // Built by the same function as the internal layout's list, so one set of row actions serves
    // both layouts.
    HiddenItemsValue hiddenItems;
    QString customizeLayoutButton;
    SettingsValueRowValue timeZoneRow;
    QString disclaimer;
    QString versionLabel;
    QString feedbackButton;
    bool operator==(const StudentSettingsValue&) const = default;
};

// An item of the grading mapping diagnostics; `link` is "" without one.
struct GradingDiagnosticItem {
    Q_GADGET
    QML_VALUE_TYPE(gradingDiagnosticItem)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString state MEMBER state)
    Q_PROPERTY(QString reason MEMBER reason)
    Q_PROPERTY(QString link MEMBER link)
public:
    QString title;
    QString state;
    QString reason;
    // For display only. A press sends the group and item positions, and the URL opened is the one
    // the page model keeps for them.
    QString link;
    bool operator==(const GradingDiagnosticItem&) const = default;
};

// A course's items in the grading mapping diagnostics.
struct GradingDiagnosticGroup {
    Q_GADGET
    QML_VALUE_TYPE(gradingDiagnosticGroup)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QList<fw::GradingDiagnosticItem> items MEMBER items)
public:
    QString title;
    // An item's place here is the second argument of openGradingItem(); the group's place in
    // gradingDiagnostics is the first.
    QList<GradingDiagnosticItem> items;
    bool operator==(const GradingDiagnosticGroup&) const = default;
};

// The internal layout, filled by internalValue(). It shares the row and list types with the
// student layout, and optional texts that are absent arrive as empty strings.
struct InternalSettingsValue {
    Q_GADGET
    QML_VALUE_TYPE(internalSettings)
    Q_PROPERTY(QString readOnlyNotice MEMBER readOnlyNotice)
    Q_PROPERTY(QString syncTitle MEMBER syncTitle)
    Q_PROPERTY(QString syncNote MEMBER syncNote)
    Q_PROPERTY(QString fullSyncButton MEMBER fullSyncButton)
    Q_PROPERTY(bool fullSyncEnabled MEMBER fullSyncEnabled)
    Q_PROPERTY(QString scheduleTitle MEMBER scheduleTitle)
    Q_PROPERTY(QString scheduleGlyph MEMBER scheduleGlyph)
    Q_PROPERTY(QString scheduleButton MEMBER scheduleButton)
    Q_PROPERTY(bool scheduleEnabled MEMBER scheduleEnabled)
    Q_PROPERTY(QString gradingDiagnosticsTitle MEMBER gradingDiagnosticsTitle)
    Q_PROPERTY(QList<fw::GradingDiagnosticGroup> gradingDiagnostics MEMBER gradingDiagnostics)
    Q_PROPERTY(QString hiddenItemsTitle MEMBER hiddenItemsTitle)
    Q_PROPERTY(fw::HiddenItemsValue hiddenItems MEMBER hiddenItems)
    Q_PROPERTY(fw::SettingsValueRowValue automaticRow MEMBER automaticRow)
    Q_PROPERTY(QString backgroundScanToggle MEMBER backgroundScanToggle)
    Q_PROPERTY(bool backgroundScanOn MEMBER backgroundScanOn)
    Q_PROPERTY(bool backgroundScanEnabled MEMBER backgroundScanEnabled)
    Q_PROPERTY(QString backgroundScanReason MEMBER backgroundScanReason)
    Q_PROPERTY(fw::SettingsValueRowValue tokenRow MEMBER tokenRow)
    Q_PROPERTY(fw::SettingsValueRowValue languageRow MEMBER languageRow)
    Q_PROPERTY(fw::SettingsValueRowValue timeZoneRow MEMBER timeZoneRow)
    Q_PROPERTY(QString backgroundScanText MEMBER backgroundScanText)
    Q_PROPERTY(QString coverageNote MEMBER coverageNote)
    Q_PROPERTY(QString reconnectButton MEMBER reconnectButton)
    Q_PROPERTY(bool reconnectEnabled MEMBER reconnectEnabled)
    Q_PROPERTY(QString versionLine MEMBER versionLine)
public:
    QString readOnlyNotice; // "" while writes are allowed
    QString syncTitle;
    QString syncNote;
    QString fullSyncButton;
    bool fullSyncEnabled = false;
    QString scheduleTitle;
    // Drawn from the "calendar" symbol that internalValue() names itself, not from a symbol in the
    // worded texts.
    QString scheduleGlyph;
    QString scheduleButton;
    bool scheduleEnabled = false;
    QString gradingDiagnosticsTitle;
    QList<GradingDiagnosticGroup> gradingDiagnostics;
    QString hiddenItemsTitle;
    HiddenItemsValue hiddenItems;
    SettingsValueRowValue automaticRow;
    QString backgroundScanToggle;
    bool backgroundScanOn = false;
    bool backgroundScanEnabled = false;
    QString backgroundScanReason;
    SettingsValueRowValue tokenRow;
    SettingsValueRowValue languageRow;
    SettingsValueRowValue timeZoneRow;
    QString backgroundScanText;
    QString coverageNote;
    QString reconnectButton;
    bool reconnectEnabled = false;
    QString versionLine;
    bool operator==(const InternalSettingsValue&) const = default;
};

} // namespace fw
