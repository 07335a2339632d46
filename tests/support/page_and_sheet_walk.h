#pragma once

// The walk through the main window that the whole-window checks share (what
// a screen reader reads, what the screenshots show): on the Monday morning
// of the demo school with its timetable, every sidebar page, each sheet
// opened from its control and closed with Escape, the states a page takes
// on the way (Today in detail, Settings with the course sources open), and
// the guide and usage summary windows. At each stop the test's check runs
// while the stop shows.
//
//     class MyWalk : public PageAndSheetWalkTest {};
//     walkEveryPageAndSheet(UILanguage::English, {.shown = [&](const WalkStop& stop) { ... }});

#include "support/driven_window.h"

#include <functional>

namespace fw::test {

struct WalkStop {
    enum class Kind {
        Page,        // a sidebar page just opened: today, courses, schedule, activity, settings
        ChangedPage, // a page the walk changed: today-detailed, settings-sources-open
        Sheet,       // an open sheet: task-detail, class-session, today-layout, assessment, sync-details, coverage-report
        Window,      // a window of its own: guide, usage-summary
    };
    Kind kind = Kind::Page;
    // Fit for a file name.
    QString name;
    // A sheet: the objectName of an item of it.
    QString inside;
    // Where the stop shows.
    QQuickWindow* window = nullptr;
};

struct WalkChecks {
    // Runs at every stop while it shows.
    std::function<void(const WalkStop&)> shown;
    // Runs, when given, after each sheet has closed again.
    std::function<void(const WalkStop&)> sheetClosed;
};

class PageAndSheetWalkTest : public DrivenWindowTest {
protected:
    // Opens the window in the language over the demo school's sync and
    // walks it; leaves the main window on Settings, the other windows closed.
    void walkEveryPageAndSheet(UILanguage language, const WalkChecks& checks);

    // Waits for a window that opens on its own and returns it.
    static QQuickWindow* waitForWindow(const std::function<QQuickWindow*()>& get, const QString& what);

private:
    void sheetStop(const WalkChecks& checks, QQuickItem* opener, const QString& inside, const QString& name,
                   const std::function<bool()>& ready = {});
};

} // namespace fw::test
