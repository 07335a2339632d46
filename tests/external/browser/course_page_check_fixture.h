#pragma once

// The browser session around the loopback platform pages (platform_pages.h),
// shared by the browser's end-to-end reading tests. The program's own waits
// run on the fake clock, moved only by the tests.
#include "browser_test_support.h"
#include "fixture_https_proxy.h"
#include "platform_pages.h"

#include "external/browser/external_browser.h"
#include "external/browser/web_store.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <span>
#include <QTest>

namespace fw::test {

inline Json launchedConnection(const char* id, bool automatic = true)
{
    return Json{{"id", id},
                {"reader_kind", "generic"},
                {"allowed_origin", "https://platform.test"},
                {"entry_url", "https://canvas.school.test/courses/42/modules/items/9"},
                {"course_id", 42},
                {"course_code", "MATH 101"},
                {"course_context_scope", {{"institution", "School"}, {"academic_term", "Fall 2026"}, {"course_id", 42}}},
                {"official_launch_contract",
                 {{"id", "contract-1"},
                  {"launch_origin", "https://canvas.school.test"},
                  {"expected_platform_origin", "https://platform.test"},
                  {"requires_canvas_session", true},
                  {"automatic_launch_allowed", automatic}}}};
}

// The connection knows the school's sign-in site as a place to sign in, so
// a course page's frame of that site loads (platform_pages.h).
inline Json withSchoolSignInSite(Json connection)
{
    connection["browser_identity"] = Json{{"authentication_origins", {"https://sso.school.test"}}};
    return connection;
}

class PageInspectionFlows : public ::testing::Test, protected PlatformPages {
protected:
    static void SetUpTestSuite() { browsing = startBrowsing(); }

    void SetUp() override
    {
        if (!browsing)
            GTEST_SKIP() << "no X display or WebKitGTK runtime to browse with here";
        oldHome = qgetenv("HOME");
        oldData = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
        clock.setNow(QDateTime::currentDateTimeUtc());
        clock.install();
        ASSERT_TRUE(browseThrough(server));
    }

    void TearDown() override
    {
        if (!browsing)
            return;
        WebStore::setTestNetworkForTesting(std::nullopt);
        qputenv("HOME", oldHome);
        qputenv("XDG_DATA_HOME", oldData);
    }

    std::unique_ptr<ExternalBrowser> browser(const Json& connection, bool interactive = false)
    {
        ExternalBrowserServices services = ExternalBrowserServices::real();
        services.readVaultItem = [](const QString&) -> Json { throw std::runtime_error("none"); };
        services.saveVaultItem = [](const Json&, const QString&) {};
        return recordingBrowser(connection, interactive, std::move(services), clock, outcome);
    }

    int requestsFor(const QByteArray& method, const QByteArray& path) const
    {
        return server.requestCount(method, path);
    }

    // The bodies of the POSTs that reached the tool, at any address, in order.
    QByteArrayList toolPostBodies() const
    {
        QByteArrayList bodies;
        for (const FixtureRequest& request : server.requests) {
            if (request.method == "POST" && request.host == QLatin1String("platform.test"))
                bodies << request.body;
        }
        return bodies;
    }

    static int eventCount(const std::vector<Json>& records, const char* event)
    {
        return static_cast<int>(std::count_if(records.begin(), records.end(),
                                              [&](const Json& r) { return r.value("event", "") == event; }));
    }
    static int eventCount(const ExternalBrowser& made, const char* event) { return eventCount(made.diagnostics(), event); }

    // Waits until the browser has answered a POST to the tool, or `ended`
    // holds; when the POST was let through, also until it reached the tool,
    // so that it is counted with its own page.
    bool waitForToolPostAnswer(const std::vector<Json>& diagnostics, int postsBefore, const std::function<bool()>& ended)
    {
        const auto allowed = [&] { return eventCount(diagnostics, "observed_lti_form_allowed") > 0; };
        if (!QTest::qWaitFor([&] { return allowed() || eventCount(diagnostics, "unproven_post_blocked") > 0 || ended(); },
                             90000))
            return false;
        return !allowed() || QTest::qWaitFor([&] { return toolPostBodies().size() > postsBefore; }, 60000);
    }

    // Background runs of Canvas launch pages (platform_pages.h).
    void backgroundRunsPostOnlyTheLaunch(std::span<const LaunchPostCase> cases);

    // Waits until done() holds, moving the fake clock past each course
    // context confirmation that comes before the page check starts.
    bool confirmCourseContextUntil(ExternalBrowser& made, const std::function<bool()>& done)
    {
        int confirmations = 0;
        return QTest::qWaitFor(
            [&] {
                const int resolved = eventCount(made, "course_context_resolution");
                if (!made.checking() && resolved > confirmations) {
                    confirmations = resolved;
                    clock.advance(std::chrono::milliseconds(1200));
                }
                return done();
            },
            90000);
    }

    // Runs the session, moving the fake clock past each confirmation wait,
    // until it ends.
    bool runUntilFinished(ExternalBrowser& made)
    {
        int confirmations = 0;
        return QTest::qWaitFor(
            [&] {
                const int resolved = eventCount(made, "course_context_resolution");
                if (resolved > confirmations) {
                    confirmations = resolved;
                    clock.advance(std::chrono::milliseconds(1200));
                }
                return outcome.calls > 0;
            },
            90000);
    }

    QTemporaryDir home;
    QByteArray oldHome;
    QByteArray oldData;
    FakeClock clock;
    FixtureHttpsProxy server{platformPageHosts(), [this](const FixtureRequest& request) { return answer(request); }};
    BrowserOutcome outcome;
    static inline bool browsing = false;
};

} // namespace fw::test
