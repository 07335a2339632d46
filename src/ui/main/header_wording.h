#pragma once

// Wording of the main window's header and sidebar controls: page titles and
// subtitles, the one-line sync status sentence, the quick-check button's
// texts and the utility buttons' labels.

#include "core/json_document.h"
#include "core/store/page.h"
#include "platform/clock.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace fw {

// The store's sync state as the status sentence reads it.
struct SyncStatusState {
    bool busy = false;
    bool fullSyncRunning = false;
    std::optional<QString> error;
    // The moment a sync run by this process last finished successfully.
    std::optional<QDateTime> justSynced;
    // The last successful sync according to the loaded documents.
    std::optional<QDateTime> lastSync;
};

// The sentence for the sync status label, evaluated against the clock's
// present moment; the first rule that applies wins (running full sync,
// quick check, failure, just synced, minutes or time since the last sync,
// not synced yet).
QString syncStatusText(const SyncStatusState& state, const Clock& clock = Clock::current());

// Whether the student build's Today header replaces the standard one: the
// student build shows the Today page for the current day.
bool usesStudentTodayHeader(Page page, const QDateTime& selectedDate, bool studentBuild,
                            const Clock& clock = Clock::current());

// The product name in the brand header and the settings title: always
// "Fernwhistle" in the student build, the configured name otherwise, and
// "Fernwhistle" when the configuration names none.
QString headerProductName(bool studentBuild, const QString& configuredProductName);

// The large title of the standard header.
QString pageHeaderTitle(Page page, const QDateTime& selectedDate, const QString& productName,
                        const Clock& clock = Clock::current());

struct PageSubtitleState {
    QDateTime selectedDate;
    int courseCount = 0;
    bool requirementCandidatesEnabled = false;
    Json isolatedRequirements = Json::object();
};

QString pageSubtitle(Page page, const PageSubtitleState& state, const Clock& clock = Clock::current());

// The student Today header's two lines.
QString studentTodayTitle();
QString studentTodayDateText(const QDateTime& selectedDate, const Clock& clock = Clock::current());

// The quick Canvas check: it is inert while the store is busy, and so is its
// Command-R shortcut, which belongs to the button.
bool quickCheckEnabled(bool busy);
QString quickCheckTooltip();
QString quickCheckAccessibilityLabel();

QString customizeLayoutLabel();
QString announcementsButtonLabel();
// Also the title of the announcements window, set every time it is shown.
QString announcementsWindowTitle();
QString helpButtonLabel();
QString helpButtonAccessibilityLabel();

} // namespace fw
