#include "browser_test_support.h"

#include "fixture_https_proxy.h"
#include "virtual_display.h"

#include "external/browser/web_runtime.h"
#include "external/browser/web_store.h"

#include <QRegularExpression>
#include <QTest>

#include <webkit/webkit.h>

namespace fw::test {

bool startBrowsing()
{
    return ensureVirtualDisplay() && ensureWebRuntime();
}

NavigationPolicy allowEverything()
{
    return [](const NavigationRequest&, PolicyAnswer answer) { answer(true); };
}

QString withNamedElements(const QString& page)
{
    const auto images = [](std::initializer_list<const char*> names) {
        QString markup;
        for (const char* name : names)
            markup += QStringLiteral("<img name=\"%1\">").arg(QLatin1String(name));
        return markup;
    };
    // Not parentElement or nodeType: an unsound walk up the tree would loop
    // for good rather than fail.
    const QString inForms
        = images({"getAttribute", "hasAttribute", "querySelector", "querySelectorAll", "getClientRects", "closest",
                  "matches", "contains", "elements", "children", "innerText", "textContent", "tagName", "action",
                  "method", "id", "title", "value", "type", "click", "dispatchEvent", "setAttribute"});
    const QString inDocument = images({"body", "title", "forms", "querySelector", "querySelectorAll", "getElementById",
                                       "readyState", "documentElement", "visibilityState", "baseURI", "URL", "defaultView"});
    QString named = page;
    named.replace(QRegularExpression(QStringLiteral("(<form\\b[^>]*>)")), QStringLiteral("\\1") + inForms);
    return named + inDocument;
}

bool loadFixture(WebView& view, const QString& html, const QUrl& base)
{
    std::optional<LoadOutcome> outcome;
    view.setCallbacks({.loadEnded = [&](LoadOutcome ended, const QUrl&) { outcome = ended; }});
    view.loadHTML(html, base);
    // A load that never ends shows as no outcome.
    static_cast<void>(QTest::qWaitFor([&] { return outcome.has_value(); }, 60000));
    view.setCallbacks({});
    return outcome == LoadOutcome::Finished;
}

// The answer is kept apart from the waiting caller: a view answers every
// call, also one the caller stopped waiting for.
ScriptResult callAndWait(WebView& view, const QString& body, const Json& arguments, bool programWorld)
{
    auto result = std::make_shared<std::optional<ScriptResult>>();
    view.callFunction(body, arguments, programWorld, [result](ScriptResult r) { *result = std::move(r); });
    static_cast<void>(QTest::qWaitFor([&] { return result->has_value(); }, 60000));
    return result->value_or(ScriptResult{false, nullptr, QStringLiteral("no answer")});
}

ScriptResult evaluateAndWait(WebView& view, const QString& expression, bool programWorld)
{
    auto result = std::make_shared<std::optional<ScriptResult>>();
    view.evaluate(expression, programWorld, [result](ScriptResult r) { *result = std::move(r); });
    static_cast<void>(QTest::qWaitFor([&] { return result->has_value(); }, 60000));
    return result->value_or(ScriptResult{false, nullptr, QStringLiteral("no answer")});
}

void runEventsFor(int milliseconds)
{
    QTest::qWait(milliseconds);
}

bool installFakeTimers(WebView& view)
{
    const ScriptResult installed = evaluateAndWait(view, QStringLiteral(R"((() => {
        const timers = new Map();
        let now = 0;
        let next = 1;
        window.setTimeout = (callback, delay) => {
          const id = next++;
          timers.set(id, {at: now + Math.max(0, Number(delay) || 0), callback});
          return id;
        };
        window.clearTimeout = (id) => { timers.delete(id); };
        window.__advanceFakeTimers = (milliseconds) => {
          const end = now + milliseconds;
          for (;;) {
            let due = null;
            for (const [id, timer] of timers) {
              if (timer.at <= end && (!due || timer.at < due.timer.at || (timer.at === due.timer.at && id < due.id)))
                due = {id, timer};
            }
            if (!due) break;
            timers.delete(due.id);
            now = due.timer.at;
            due.timer.callback();
          }
          now = end;
          return now;
        };
        return true;
      })())"), true);
    return installed.ok && installed.value == true;
}

bool advanceFakeTimers(WebView& view, int milliseconds)
{
    const ScriptResult moved = evaluateAndWait(
        view, QStringLiteral("window.__advanceFakeTimers(%1)").arg(milliseconds), true);
    // A promise those timers settled answers after its reactions have run;
    // one more round trip to the page lets that answer arrive first.
    const ScriptResult after = evaluateAndWait(view, QStringLiteral("true"), true);
    return moved.ok && after.ok;
}

std::unique_ptr<ExternalBrowser> recordingBrowser(const Json& connection, bool interactive,
                                                  ExternalBrowserServices services, Clock& clock,
                                                  BrowserOutcome& outcome)
{
    auto made = std::make_unique<ExternalBrowser>(connection, interactive, nullptr, false, false, false,
                                                  std::move(services), clock);
    made->completion = [&outcome](std::optional<Json> result, const QString& failure) {
        ++outcome.calls;
        outcome.result = std::move(result);
        outcome.failure = failure;
    };
    return made;
}

bool browseThrough(const FixtureHttpsProxy& server)
{
    if (!server.ready())
        return false;
    WebStore::setTestNetworkForTesting(
        WebStore::TestNetwork{server.proxyAddress(), server.certificatePem(), server.hosts()});
    return true;
}

namespace {

QString heldAnswerTrap(const char* key)
{
    return QStringLiteral(R"((() => {
      const held = [];
      Object.defineProperty(Object.prototype, "then", {configurable: true, get() {
        if (!Object.prototype.hasOwnProperty.call(this, "%1")) return undefined;
        const answer = Object.assign({}, this);
        return (resolve) => { held.push(() => resolve(answer)); };
      }});
      window.__heldReaders = () => held.length;
      window.__releaseReader = () => { delete Object.prototype.then; held.splice(0).forEach((f) => f()); return true; };
    })();)").arg(QLatin1String(key));
}

} // namespace

void holdScriptAnswer(WebView& view, const char* key)
{
    view.addMainFrameStartScript(heldAnswerTrap(key));
}

void holdScriptAnswer(GtkWidget* webView, const char* key)
{
    const QByteArray source = heldAnswerTrap(key).toUtf8();
    WebKitUserScript* script = webkit_user_script_new_for_world(
        source.constData(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
        kProgramScriptWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(WEBKIT_WEB_VIEW(webView)), script);
    webkit_user_script_unref(script);
}

} // namespace fw::test
