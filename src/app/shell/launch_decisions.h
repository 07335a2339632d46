#pragma once

#include "core/store/page.h"

#include <QPointF>
#include <QString>

namespace fw {

// Whether the window shows the first-language chooser: only in the
// student-facing build, for a project that still needs setup, before any
// language has been saved.
bool languageChooserShown(bool studentFacing, bool setupNeeded, bool hasSavedChoice);

// The window title and the application name used by the menu.
QString applicationDisplayName(bool studentFacing, const QString& productName);

// Whether a click or scroll counts toward an active day: inside the content
// area (right of the sidebar, above the bottom 85 points), on a page the
// student studies from, once data has loaded and setup is done.
struct ActiveDayEvent {
    bool inMainWindow = false;
    bool hasDataError = false;
    QString generation;
    Page page = Page::Today;
    QPointF location;       // in window coordinates, origin top-left
    double contentHeight = 0;
    bool setupNeeded = true;
    bool hasUsageSnapshot = false;
    bool nowInUsageWindow = false;
};
bool countsAsActiveDay(const ActiveDayEvent& event);

} // namespace fw
