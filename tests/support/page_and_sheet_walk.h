#pragma once

// The one list of stops that the whole-window checks share (what a screen
// reader reads, what the screenshots show), so that no surface is checked
// by one and missed by the other.
//
// The walk through the main window: on the Monday morning of the demo
// school with its timetable, every sidebar page, each sheet opened from its
// control and closed with Escape, the states a page takes on the way (Today
// in detail, Settings with the course sources open), and the guide, usage
// summary and feedback windows.
//
// The surfaces that need a setup of their own, each walked over a fresh
// window in a test of its own (SurfaceSetup). At each stop the test's check
// runs while the stop shows.
//
//     class MyWalk : public PageAndSheetWalkTest {};
//     walkEveryPageAndSheet(UILanguage::English, {.shown = [&](const WalkStop& stop) { ... }});
//     walkSurfacesOf({UILanguage::English, SurfaceSetup::Feedback}, {.shown = ...});

#include "product/services/telemetry/product_telemetry_client.h"
#include "support/driven_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw::test {

struct WalkStop {
    enum class Kind {
        Page,        // a sidebar page just opened (today, courses, schedule, activity, settings),
                     // or a first-run screen (first-language, first-run)
        ChangedPage, // a page the walk changed: today-detailed, settings-sources-open
        Sheet,       // an open sheet: task-detail, class-session, today-layout, assessment, sync-details,
                     // coverage-report; grade-mapping, manual-score-review, timetable-review, manual-entry,
                     // open-file, feedback-review, feedback-save, announcement-alert
        Window,      // a window of its own: guide, usage-summary, feedback, announcements
    };
    Kind kind = Kind::Page;
    // Fit for a file name.
    QString name;
    // A sheet: the objectName of an item of it.
    QString inside;
    // Where the stop shows.
    QQuickWindow* window = nullptr;
};

// The surfaces that need a setup of their own, and what each shows:
enum class SurfaceSetup {
    FirstRun,        // a project never set up: first-language, then first-run
    Announcements,   // a feed with an important update: the announcements window, then announcement-alert
    Feedback,        // a feedback receiver: feedback-review, then feedback-save
    Grades,          // a scores CSV to import: grade-mapping, then manual-score-review
    TimetableReview, // a timetable PDF to import: timetable-review
    ManualEntry,     // a confirmed timetable: manual-entry
    OpenFile,        // no file chooser of the desktop's: open-file
};
struct SurfaceWalk {
    UILanguage language = UILanguage::Chinese;
    SurfaceSetup setup = SurfaceSetup::FirstRun;
};
// Every setup in both languages, for INSTANTIATE_TEST_SUITE_P, and the
// name of each case ("Feedback_English").
std::vector<SurfaceWalk> everySurfaceWalk();
std::string surfaceWalkName(const ::testing::TestParamInfo<SurfaceWalk>& info);

struct WalkChecks {
    // Runs at every stop while it shows.
    std::function<void(const WalkStop&)> shown;
    // Runs, when given, after each sheet has closed again.
    std::function<void(const WalkStop&)> sheetClosed;
};

class PageAndSheetWalkTest : public DrivenWindowTest {
protected:
    // Opens the feedback window as the beta build has it: over a receiver
    // that takes no feedback yet (the greyed preview and its note in the
    // button bar), which stays current until the test ends.
    QQuickWindow* openFeedbackAsInTheBetaBuild();
    void TearDown() override;

    // Opens the window in the language over the demo school's sync and
    // walks it; leaves the main window on Settings, the other windows closed.
    void walkEveryPageAndSheet(UILanguage language, const WalkChecks& checks);
    // Makes the setup, opens the window over it and walks its surfaces. A
    // setup the window must not outlive (a feed, a receiver) is undone
    // with the window closed.
    void walkSurfacesOf(const SurfaceWalk& walk, const WalkChecks& checks);

    // Waits for a window that opens on its own and returns it.
    static QQuickWindow* waitForWindow(const std::function<QQuickWindow*()>& get, const QString& what);

private:
    std::unique_ptr<ProductTelemetryClient> m_betaReceiver;
    void walkFirstRun(UILanguage language, const WalkChecks& checks);
    void walkAnnouncements(UILanguage language, const WalkChecks& checks);
    void walkFeedback(UILanguage language, const WalkChecks& checks);
    void walkGrades(UILanguage language, const WalkChecks& checks);
    void walkTimetableReview(UILanguage language, const WalkChecks& checks);
    void walkManualEntry(UILanguage language, const WalkChecks& checks);
    void walkOpenFile(UILanguage language, const WalkChecks& checks);
    // Picks an option of a picker ("gradeMappingPicker-1") with the keyboard.
    void pick(const QString& picker, int option);
    void sheetStop(const WalkChecks& checks, QQuickItem* opener, const QString& inside, const QString& name,
                   const std::function<bool()>& ready = {});
};

} // namespace fw::test
