#pragma once

// The internal Settings layout of builds without the student flag: sync and
// schedule rows, the full source map, the grading mapping diagnostics of
// every grade course, the automatic-run hours and the token's validity from
// config.json, the configured language and time zone, the coverage note and
// an internal version line. Most of its texts exist in Chinese only.

#include "platform/clock.h"
#include "settings_page.h"

#include <QDateTime>
#include <QUrl>

namespace fw {

// "09:00 / 15:00 / 21:00" from "auto_run_hours" when it is an array of
// integers; the empty text for anything else. Only as many hours as the
// row can show are written out.
QString automaticRunHoursText(const Json& config);

// "已到期 · " for a date before now, else "有效至 ", followed by the date in
// the store's "yyyy年M月d日" display form; absent without a date.
std::optional<QString> tokenExpiryText(const std::optional<QDateTime>& date, const QString& configuredLanguage,
                                       const Clock& clock = Clock::current());

struct GradingMappingItemRow {
    QString title;
    QString state;  // "GRADING_MAPPING_UNRESOLVED · " + confidence
    QString reason;
    std::optional<QString> link; // "查看项目", with linkURL
    std::optional<QUrl> linkURL;

    bool operator==(const GradingMappingItemRow&) const = default;
};

struct GradingMappingCourseGroup {
    QString title; // "MATH 101 · 3 项待确认"
    QList<GradingMappingItemRow> items;

    bool operator==(const GradingMappingCourseGroup&) const = default;
};

struct InternalSettingsState {
    SettingsState settings;
    bool hasUsageStore = false;
    bool hasConfirmedSchedule = false;
    JsonList gradeCourses;
    QString coverageNote;
};

struct InternalSettingsTexts {
    std::optional<QString> readOnlyNotice; // orange
    bool showUsageSection = false;
    // Sync row.
    QString syncTitle;
    QString syncNote;
    QString fullSyncButton;
    bool fullSyncEnabled = false;
    // Schedule row.
    QString scheduleTitle;
    QString scheduleButton;
    bool scheduleEnabled = false;
    // Sources group.
    bool sourceMapEnabled = false;
    bool platformSettingsEnabled = false;
    QString diagnosticsOutput;
    QString gradingDiagnosticsTitle;
    QList<GradingMappingCourseGroup> gradingDiagnostics;
    // Hidden items (never disabled).
    QString hiddenItemsTitle;
    HiddenItemsList hiddenItems;
    // Automatic check group.
    SettingsValueRow automaticRow;
    QString backgroundScanToggle;
    bool backgroundScanOn = false;
    bool backgroundScanEnabled = false;
    QString backgroundScanReason; // "" unless the last switch failed with the system's words
    SettingsValueRow tokenRow;
    // Language and time zone group.
    SettingsValueRow languageRow;
    SettingsValueRow timeZoneRow;
    QString backgroundScanText;
    // Footer.
    std::optional<QString> coverageNote;
    QString reconnectButton;
    bool reconnectEnabled = false;
    QString versionLine;

    bool operator==(const InternalSettingsTexts&) const = default;
};

InternalSettingsTexts internalSettingsTexts(const InternalSettingsState& state, const Json& infoDictionary,
                                            const Clock& clock = Clock::current());

} // namespace fw
