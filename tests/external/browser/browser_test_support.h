#pragma once

// Shared steps of the browser tests: a display and the web runtime, views
// that accept every navigation, and waits that run the event loop (GLib's,
// under Qt) until a page or a script answers.

#include "external/browser/external_browser.h"
#include "external/browser/web_view.h"

typedef struct _GtkWidget GtkWidget;

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace fw::test {

class FixtureHttpsProxy;

// What a browser's completion reported, and how often.
struct BrowserOutcome {
    int calls = 0;
    std::optional<Json> result;
    QString failure;
};

// A browser over the connection, on the given clock, whose completion is
// kept in `outcome`.
std::unique_ptr<ExternalBrowser> recordingBrowser(const Json& connection, bool interactive,
                                                  ExternalBrowserServices services, Clock& clock,
                                                  BrowserOutcome& outcome);

// Sends the web store's fixture hosts through the server and trusts its
// certificate for them; false when the server could not start.
bool browseThrough(const FixtureHttpsProxy& server);

// Starts Xvfb when needed and initialises the web runtime; false when no
// browser can run here.
bool startBrowsing();

NavigationPolicy allowEverything();

// The page with named elements that shadow, by markup alone, what the
// program's scripts read of the document (an <img name="body"> answers for
// document.body) and of every form on it (an <img name="getAttribute">
// inside the form answers for form.getAttribute). Nothing of it is shown,
// sent or counted as a field: a script that reads the page soundly answers
// as it does for the page without them.
QString withNamedElements(const QString& page);

// Loads the HTML at the base address and waits for the load to end.
bool loadFixture(WebView& view, const QString& html, const QUrl& base);

ScriptResult callAndWait(WebView& view, const QString& body, const Json& arguments, bool programWorld = false);
ScriptResult evaluateAndWait(WebView& view, const QString& expression, bool programWorld = false);

// Holds back the answer of the program's script that carries this key, on
// every page the view's main frame loads from now on: a thenable trap in
// the program's own script world (where the scripts run; a page's script
// cannot reach them) catches the answer as the awaited call resolves it,
// and keeps it until window.__releaseReader() runs in that world;
// window.__heldReaders() counts what it holds. Every other answer passes.
void holdScriptAnswer(WebView& view, const char* key);
void holdScriptAnswer(GtkWidget* webView, const char* key);

// Runs the event loop for the given real time (pages' own timers only).
void runEventsFor(int milliseconds);

// Replaces setTimeout and clearTimeout in the program's script world of the
// view's current page with a clock that moves only in advanceFakeTimers.
// The page's own world keeps its real timers.
bool installFakeTimers(WebView& view);
// Moves that clock, running every timer that falls due in order, and lets
// the view deliver what those timers finished (awaited script results).
bool advanceFakeTimers(WebView& view, int milliseconds);

} // namespace fw::test
