#pragma once

// Shared steps of the browser tests: a display and the web runtime, views
// that accept every navigation, and waits that run the event loop (GLib's,
// under Qt) until a page or a script answers.

#include "external/browser/web_view.h"

#include <QString>
#include <QUrl>

#include <memory>

namespace fw::test {

// Starts Xvfb when needed and initialises the web runtime; false when no
// browser can run here.
bool startBrowsing();

NavigationPolicy allowEverything();

// Loads the HTML at the base address and waits for the load to end.
bool loadFixture(WebView& view, const QString& html, const QUrl& base);

ScriptResult callAndWait(WebView& view, const QString& body, const Json& arguments, bool programWorld = false);
ScriptResult evaluateAndWait(WebView& view, const QString& expression, bool programWorld = false);

// Runs the event loop for the given real time (pages' own timers only).
void runEventsFor(int milliseconds);

} // namespace fw::test
