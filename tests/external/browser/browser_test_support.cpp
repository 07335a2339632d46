#include "browser_test_support.h"

#include "virtual_display.h"

#include "external/browser/web_runtime.h"

#include <QTest>

namespace fw::test {

bool startBrowsing()
{
    return ensureVirtualDisplay() && ensureWebRuntime();
}

NavigationPolicy allowEverything()
{
    return [](const NavigationRequest&, PolicyAnswer answer) { answer(true); };
}

bool loadFixture(WebView& view, const QString& html, const QUrl& base)
{
    std::optional<LoadOutcome> outcome;
    view.setCallbacks({[&](LoadOutcome ended, const QUrl&) { outcome = ended; }, {}});
    view.loadHTML(html, base);
    QTest::qWaitFor([&] { return outcome.has_value(); }, 60000);
    view.setCallbacks({});
    return outcome == LoadOutcome::Finished;
}

ScriptResult callAndWait(WebView& view, const QString& body, const Json& arguments, bool programWorld)
{
    std::optional<ScriptResult> result;
    view.callFunction(body, arguments, programWorld, [&](ScriptResult r) { result = std::move(r); });
    QTest::qWaitFor([&] { return result.has_value(); }, 60000);
    return result.value_or(ScriptResult{false, nullptr, QStringLiteral("no answer")});
}

ScriptResult evaluateAndWait(WebView& view, const QString& expression, bool programWorld)
{
    std::optional<ScriptResult> result;
    view.evaluate(expression, programWorld, [&](ScriptResult r) { result = std::move(r); });
    QTest::qWaitFor([&] { return result.has_value(); }, 60000);
    return result.value_or(ScriptResult{false, nullptr, QStringLiteral("no answer")});
}

void runEventsFor(int milliseconds)
{
    QTest::qWait(milliseconds);
}

} // namespace fw::test
