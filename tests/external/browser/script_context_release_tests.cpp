// WebKit makes the answers of the program's scripts in a script context of
// the program's own process, and releases that context once no answer is
// held any more: its JavaScriptCore virtual machine is then torn down in
// the program, shared pointers of the library's own among it. Views that
// ran scripts are closed here and the test waits for that release and the
// teardown after it, so a sanitizer build (scripts/sanitize.sh) goes
// through what a student's session reaches about a minute after the first
// sign-in window.
#include "browser_test_support.h"

#include "external/browser/web_runtime.h"
#include "external/browser/web_store.h"

#include <gtest/gtest.h>

#include <QTest>

#include <webkit/webkit.h>

using namespace fw;
using namespace fw::test;

namespace {

const QUrl kBase(QStringLiteral("https://fixture.example/page"));

// The value of an expression as WebKit hands it over: a JavaScriptCore value
// in the context the answers are made in. Null when no answer came.
JSCValue* evaluatedValue(WebView& view, const char* expression)
{
    struct Wait {
        JSCValue* value = nullptr;
        bool done = false;
    } wait;
    webkit_web_view_evaluate_javascript(
        view.webView(), expression, -1, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* into = static_cast<Wait*>(data);
            into->value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
            into->done = true;
        },
        &wait);
    static_cast<void>(QTest::qWaitFor([&] { return wait.done; }, 60000));
    return wait.value;
}

void markReleased(gpointer flag, GObject*)
{
    *static_cast<bool*>(flag) = true;
}

class ScriptContext : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(startBrowsing()); }
    void SetUp() override { ASSERT_TRUE(qtRunsGLibEventLoop()) << "WebKit's signals need GLib's event loop"; }
};

TEST_F(ScriptContext, IsReleasedOnceTheViewsThatRanScriptsAreClosed)
{
    bool released = false;
    GObject* context = nullptr;
    {
        WebView first(WebStore::ephemeral(), allowEverything());
        WebView second(WebStore::ephemeral(), allowEverything());
        for (WebView* view : {&first, &second}) {
            ASSERT_TRUE(loadFixture(*view, QStringLiteral("<h1>page</h1>"), kBase));
            const ScriptResult read = callAndWait(*view, QStringLiteral("return document.querySelector('h1').textContent;"),
                                                  Json::object(), true);
            ASSERT_TRUE(read.ok) << read.error.toStdString();
            EXPECT_EQ(read.value, "page");
        }
        JSCValue* value = evaluatedValue(first, "1 + 1");
        ASSERT_NE(value, nullptr) << "no answer to a plain expression";
        EXPECT_EQ(jsc_value_to_int32(value), 2);
        // The context, not its machine's wrapper, which may go long before
        // the machine does.
        context = G_OBJECT(jsc_value_get_context(value));
        g_object_weak_ref(context, markReleased, &released);
        g_object_unref(value);
    }

    // WebKit looks for a context no answer holds every few seconds.
    const bool gone = QTest::qWaitFor([&] { return released; }, 120000);
    if (!gone)
        g_object_weak_unref(context, markReleased, &released);
    EXPECT_TRUE(gone) << "the script context outlived the views and every answer by two minutes";
    // The context's machine is torn down on a later turn of the loop, by a
    // timer of the script engine's own; nothing the program can see marks
    // its end, so the loop runs on long enough for it.
    QTest::qWait(15000);
}

} // namespace
