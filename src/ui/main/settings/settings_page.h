#pragma once

// The student Settings page: course account, sync, schedule shortcut,
// course sources, hidden or ignored items, the product settings, language,
// layout and time zone, disclaimer, version and feedback. The page keeps no
// state; every value comes from the store's state passed in, and every
// control that changes data is disabled while daily writes are off.

#include "settings_rows.h"

#include <QString>
#include <optional>

namespace fw {

enum class SettingsLayout {
    Student,
    Internal,
};

// The student layout when the main bundle's "FernwhistleStudentFacing"
// flag reads true, otherwise the internal one; read each time.
SettingsLayout settingsLayout();

// The store's state the Settings page reads.
struct SettingsState {
    Json config = Json::object();
    bool writesEnabled = false; // dailyWritesEnabled, re-read by the caller
    bool busy = false;
    std::optional<QString> error;
    bool automaticEnabled = false;
    bool scheduleBusy = false;
    // What the service manager said when switching the agents last failed.
    std::optional<QString> backgroundSyncReason;
    QList<CourseItem> courses;
    QList<TaskItem> tasks;
    std::function<bool(std::optional<std::int64_t>)> isCourseHidden;
    QString project; // for the diagnostics output folder
};

struct StudentSettingsTexts {
    // Course account.
    QString accountTitle;
    QString accountSymbol;
    QString accountText;
    QString tokenNotice;
    QString reconnectButton;
    bool reconnectEnabled = false;
    // Sync.
    QString syncTitle;
    QString syncSymbol;
    QString fullSyncButton;
    bool fullSyncEnabled = false;
    bool syncStatusExplicit = false;
    QString syncNote;
    QString backgroundSyncToggle;
    bool backgroundSyncOn = false;
    bool backgroundSyncEnabled = false;
    QString backgroundSyncReason; // "" unless the last switch failed with the system's words
    // Schedule shortcut (never disabled).
    QString scheduleTitle;
    QString scheduleSymbol;
    QString viewScheduleButton;
    // Course sources.
    QString sourcesTitle;
    QString sourcesSymbol;
    QString sourcesNote;
    QString sourcesDisclosure;
    bool sourcesEnabled = false;
    QString diagnosticsOutput; // the folder that holds coverage_diagnostics.json
    // Hidden or ignored items.
    QString hiddenItemsTitle;
    bool hiddenItemsEnabled = false;
    HiddenItemsList hiddenItems;
    // Language, layout and time zone.
    QString customizeLayoutButton;
    SettingsValueRow timeZoneRow;
    QString disclaimer;
    QString versionLabel;
    QString feedbackButton;

    bool operator==(const StudentSettingsTexts&) const = default;
};

// Beside the background switch: the service manager's own words about why
// the last switch failed, framed in the interface language; "" without any.
QString backgroundSyncReasonText(const std::optional<QString>& reason);

// syntheticPreview: the bundle's "FernwhistleSyntheticPreview" flag;
// timeZoneId: the current time zone's identifier.
StudentSettingsTexts studentSettingsTexts(const SettingsState& state, bool syntheticPreview, const QString& timeZoneId,
                                          const Json& infoDictionary);

} // namespace fw
