// The pure rules the browser asks before it trusts an address, a cookie or
// a course page: sign-in origins, the connection's browser identity, the
// platform's own pages, official launch cookies and course-context proof.
#include "external/browser_identity.h"
#include "external/connection_rules.h"
#include "external/course_context.h"
#include "external/official_launch_receipt.h"
#include "external/platform_hosts.h"
#include "external/platform_rules.h"

#include "platform/clock.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fw;

namespace {

const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-03-05T14:00:00Z"), Qt::ISODate);

TEST(AllowedAuthenticationOrigins, KeepsOnlyNormalisedOriginsAndTheLaunchPage)
{
    struct Case {
        const char* what;
        Json connection;
        QSet<QString> expected;
    };
    const Case cases[] = {
        {"normalised entries stay, others are dropped",
         Json{{"browser_identity",
               {{"authentication_origins",
                 {"https://sso.school.example", "https://sso.school.example/", "https://SSO.school.example",
                  "https://idp.example:443", "http://idp.example", "https://idp.example:8443"}}}}},
         {QStringLiteral("https://sso.school.example"), QStringLiteral("https://idp.example:8443")}},
        {"a list holding a number counts as no list",
         Json{{"browser_identity", {{"authentication_origins", {"https://a.example", 7}}}}}, {}},
        {"allowed origin is normalised",
         Json{{"allowed_origin", "https://Platform.Example:443/x"}}, {QStringLiteral("https://platform.example")}},
        {"a tool launch adds its origin",
         Json{{"entry_url", "https://canvas.example/courses/12/external_tools/34"}},
         {QStringLiteral("https://canvas.example")}},
        {"a module item adds its origin",
         Json{{"entry_url", "https://canvas.example/courses/12/modules/items/34"}},
         {QStringLiteral("https://canvas.example")}},
        {"an assignment does not", Json{{"entry_url", "https://canvas.example/courses/12/assignments/34"}}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(allowedAuthenticationOrigins(c.connection), c.expected) << c.what;
}

TEST(AcademicProfileIdentifier, IsTheDigestPrefixUnchanged)
{
    // Computed independently: the first 16 bytes of SHA-256 of the identity text.
    EXPECT_EQ(academicProfileIdentifierText(Json{{"id", "g-1"}, {"allowed_origin", "https://platform.example"}}),
              QStringLiteral("F39881D2-CAE4-DE3D-2332-B3A701069C51"));
    EXPECT_NE(academicProfileIdentifier(Json{{"id", "g-1"}, {"allowed_origin", "https://platform.example"}}),
              academicProfileIdentifier(Json{{"id", "g-1"}, {"allowed_origin", "https://platform.example:8443"}}));
    EXPECT_EQ(academicProfileIdentifier(Json{{"id", 5}}), academicProfileIdentifier(Json{{"id", ""}}));
}

struct FixtureHosts : ::testing::Test {
    PlatformHosts hosts{{QStringLiteral("grades.test"), QStringLiteral("www.grades.test")},
                        {QStringLiteral("practice.test"), QStringLiteral("www.practice.test")}};
    void SetUp() override { setPlatformHostsForTesting(&hosts); }
    void TearDown() override { setPlatformHostsForTesting(nullptr); }
};

using PlatformRules = FixtureHosts;

TEST_F(PlatformRules, AllowedOriginAndConnectionPage)
{
    const Json generic{{"reader_kind", "generic"}, {"allowed_origin", "https://platform.example:8443"}};
    const Json gradescope{{"source_platform", "Gradescope"}, {"external_course", "123"}};
    const Json practice{{"source_platform", "Mathmatize"}, {"external_course", "abc"}};
    const Json webwork{{"source_platform", "WeBWorK"}, {"external_course", "MAT244"},
                       {"source_references", {{{"external_tool_url", "https://ww.school.example/webwork2/"}}}}};
    const Json anyCourse{{"source_platform", "Gradescope"}};
    struct Case {
        const char* url;
        const Json& connection;
        bool allowed;
        bool page;
    };
    const Case cases[] = {
        {"https://platform.example:8443/course/1", generic, true, true},
        {"https://platform.example/course/1", generic, false, false},
        {"https://user@platform.example:8443/course/1", generic, false, false},
        {"http://platform.example:8443/course/1", generic, false, false},
        {"https://platform.example:8443/course/123/quiz-start?x=1", generic, true, false},
        {"https://platform.example:8443/x?action=register", generic, true, false},
        {"https://platform.example:8443/restart", generic, true, true},
        {"https://platform.example:8443/starting-points", generic, true, true},
        {"https://www.grades.test/courses/123", gradescope, true, true},
        {"https://grades.test/courses/123/", gradescope, true, true},
        {"https://grades.test/courses/123/assignments/9", gradescope, true, false},
        {"https://evil.test/courses/123", gradescope, false, false},
        {"https://grades.test/anything", anyCourse, true, true},
        {"https://practice.test/c/abc", practice, true, true},
        {"https://practice.test/c/abc/task/1", practice, true, false},
        {"https://ww.school.example/webwork2/MAT244/hw1/", webwork, true, true},
        {"https://ww.school.example/webwork2/MAT2440", webwork, true, false},
        {"https://other.school.example/webwork2/MAT244", webwork, false, false},
    };
    for (const Case& c : cases) {
        const QUrl url(QString::fromLatin1(c.url));
        EXPECT_EQ(isAllowedPlatformOrigin(url, c.connection), c.allowed) << c.url;
        EXPECT_EQ(isConnectionPlatformPage(url, c.connection), c.page) << c.url;
    }
    EXPECT_FALSE(isAllowedPlatformOrigin(QUrl(QStringLiteral("https://ww.school.example/")),
                                         Json{{"source_platform", "WeBWorK"}}));
}

TEST(PopupAddresses, OnlyBlankOrPlainHttps)
{
    EXPECT_TRUE(isPermittedPopupURL(std::nullopt));
    EXPECT_TRUE(isPermittedPopupURL(QUrl()));
    EXPECT_TRUE(isPermittedPopupURL(QUrl(QStringLiteral("about:blank"))));
    EXPECT_TRUE(isPermittedPopupURL(QUrl(QStringLiteral("https://a.example/x"))));
    EXPECT_FALSE(isPermittedPopupURL(QUrl(QStringLiteral("data:text/html,hi"))));
    EXPECT_FALSE(isPermittedPopupURL(QUrl(QStringLiteral("http://a.example/"))));
    EXPECT_FALSE(isPermittedPopupURL(QUrl(QStringLiteral("https://u:p@a.example/"))));
}

TEST_F(PlatformRules, RestoreScriptOnlyForTheRecordsOwnHost)
{
    const Json practice{{"source_platform", "Mathmatize"}, {"external_course", "abc"}};
    const Json record{{"version", 1}, {"origin", "https://practice.test"}, {"key", "k"}, {"value", {{"uid", "u"}}}};
    const QUrl bare(QStringLiteral("https://practice.test/c/abc"));
    const QUrl www(QStringLiteral("https://www.practice.test/c/abc"));

    const auto first = sessionRestoreScript(record, bare, practice);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->contains(QLatin1String("PAYLOAD")));
    EXPECT_FALSE(first->contains(QLatin1String("SANITIZE")));
    EXPECT_TRUE(first->contains(QLatin1String("function sanitize")));
    EXPECT_NE(sessionRestoreScript(record, bare, practice), first) << "every script has its own nonce";

    EXPECT_FALSE(sessionRestoreScript(record, www, practice));
    Json wwwRecord = record;
    wwwRecord["origin"] = "https://www.practice.test";
    EXPECT_FALSE(sessionRestoreScript(wwwRecord, bare, practice));
    Json version2 = record;
    version2["version"] = 2;
    EXPECT_FALSE(sessionRestoreScript(version2, bare, practice));
    Json huge = record;
    huge["value"]["uid"] = std::string(65536, 'x');
    EXPECT_FALSE(sessionRestoreScript(huge, bare, practice));
    EXPECT_FALSE(sessionRestoreScript(record, bare, Json{{"source_platform", "Gradescope"}}));
}

Json launchedCourse()
{
    return Json{{"id", "abc"},
                {"reader_kind", "generic"},
                {"course_id", 101},
                {"entry_url", "https://canvas.school.example/courses/101/external_tools/9"},
                {"official_launch_contract",
                 {{"launch_origin", "https://canvas.school.example"},
                  {"requires_canvas_session", true},
                  {"automatic_launch_allowed", true}}}};
}

BrowserCookie launchCookie(const QString& name, const QString& domain = QStringLiteral("canvas.school.example"))
{
    return BrowserCookie{name, QStringLiteral("v"), domain, QStringLiteral("/"), true, true, std::nullopt};
}

TEST(LaunchSessionCookies, OnlyTheLaunchHostsSecureHttpOnlyCookiesAreSaved)
{
    struct Case {
        const char* what;
        std::function<void(BrowserCookie&)> change;
        bool kept;
    };
    const Case cases[] = {
        {"the launch host", [](BrowserCookie&) {}, true},
        {"with a leading dot", [](BrowserCookie& c) { c.domain = QStringLiteral(".canvas.school.example"); }, true},
        {"the parent domain", [](BrowserCookie& c) { c.domain = QStringLiteral("school.example"); }, false},
        {"a subdomain", [](BrowserCookie& c) { c.domain = QStringLiteral("a.canvas.school.example"); }, false},
        {"not secure", [](BrowserCookie& c) { c.secure = false; }, false},
        {"script-readable", [](BrowserCookie& c) { c.httpOnly = false; }, false},
        {"expired", [](BrowserCookie& c) { c.expires = kNow.addSecs(-1); }, false},
        {"expiring later", [](BrowserCookie& c) { c.expires = kNow.addSecs(60); }, true},
    };
    for (const Case& c : cases) {
        BrowserCookie cookie = launchCookie(QStringLiteral("s"));
        c.change(cookie);
        EXPECT_EQ(isLaunchSessionCookie(cookie, launchedCourse(), kNow), c.kept) << c.what;
    }

    std::vector<BrowserCookie> forty;
    for (int i = 0; i < 40; ++i)
        forty.push_back(launchCookie(QStringLiteral("c%1").arg(i)));
    const auto record = buildLaunchSessionRecord(forty, launchedCourse(), kNow);
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["cookies"].size(), 32u);
    EXPECT_EQ((*record)["cookies"][31]["name"], "c31");
    EXPECT_EQ((*record)["kind"], "official_launch_session_v1");
    EXPECT_EQ((*record)["origin"], "https://canvas.school.example");
    EXPECT_FALSE(buildLaunchSessionRecord({launchCookie(QStringLiteral("x"), QStringLiteral("school.example"))},
                                          launchedCourse(), kNow));
}

TEST(LaunchSessionCookies, RestoresOnlyAFreshRecordOfThisConnection)
{
    const auto saved = [](double secondsAgo) {
        Json record = *buildLaunchSessionRecord({launchCookie(QStringLiteral("a"))}, launchedCourse(), kNow);
        record["saved_at"] = static_cast<double>(kNow.toSecsSinceEpoch()) - secondsAgo;
        return record;
    };
    EXPECT_EQ(restorableLaunchCookies(saved(86400), launchedCourse(), kNow).size(), 1u);
    EXPECT_TRUE(restorableLaunchCookies(saved(86401), launchedCourse(), kNow).empty());
    EXPECT_TRUE(restorableLaunchCookies(saved(-61), launchedCourse(), kNow).empty());
    Json foreign = saved(0);
    foreign["source_id"] = "other";
    EXPECT_TRUE(restorableLaunchCookies(foreign, launchedCourse(), kNow).empty());
    Json cookies = saved(0);
    cookies["cookies"] = Json::array({{{"name", "a"}, {"value", "1"}, {"domain", "canvas.school.example"},
                                       {"httpOnly", true}, {"secure", true},
                                       {"expires", static_cast<double>(kNow.toSecsSinceEpoch()) - 1}},
                                      {{"name", "b"}, {"value", "1"}, {"domain", ".canvas.school.example"},
                                       {"httpOnly", true}, {"secure", true}},
                                      {{"name", "c"}, {"value", "1"}, {"domain", "canvas.school.example"},
                                       {"httpOnly", "true"}, {"secure", true}},
                                      "not a cookie"});
    const JsonList kept = restorableLaunchCookies(cookies, launchedCourse(), kNow);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]["name"], "b");
}

Json contextConnection()
{
    return Json{{"id", "g-1"},
                {"reader_kind", "generic"},
                {"course_code", "MATH 101 Calculus"},
                {"course_id", 77},
                {"allowed_origin", "https://platform.example"},
                {"official_launch_contract", {{"id", "contract-1"}}},
                {"course_context_scope",
                 {{"institution", "School"}, {"academic_term", "Fall 2025"}, {"course_id", 77}}}};
}

Json coursePage()
{
    return Json{{"auth", "UNKNOWN"},
                {"page_kind", "COURSE"},
                {"reference", "https://platform.example/courses/9"},
                {"course_labels", {"MATH101 Calculus (Fall 2025)"}},
                {"visible_course_codes", {"MATH101"}}};
}

TEST(CourseContextResolution, CoursePages)
{
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        bool launched;
        const char* expected;
    };
    const Case cases[] = {
        {"unproved session", [](Json&) {}, false, "OFFICIAL_RELAUNCH_REQUIRED"},
        {"valid session", [](Json& p) { p["auth"] = "VALID"; }, false, "VERIFIED_COURSE_CONTEXT"},
        {"observed launch", [](Json&) {}, true, "VERIFIED_COURSE_CONTEXT"},
        {"auth verdict first", [](Json& p) { p["auth"] = "MFA_REQUIRED"; p["unsafe_context"] = true; }, true,
         "MFA_REQUIRED"},
        {"unsafe", [](Json& p) { p["unsafe_context"] = true; }, true, "UNSAFE"},
        {"transient reference", [](Json& p) { p["reference_has_transient"] = true; }, true, "FAILED"},
        {"two codes", [](Json& p) { p["visible_course_codes"] = {"MATH101", "PHYS200"}; }, true, "AMBIGUOUS"},
        {"another code", [](Json& p) { p["visible_course_codes"] = {"PHYS200"}; }, true, "COURSE_MISMATCH"},
        {"no code", [](Json& p) { p["visible_course_codes"] = Json::array(); }, true, "FAILED"},
        {"term conflict", [](Json& p) { p["course_labels"] = {"MATH101 Winter 2025"}; }, true, "FAILED"},
        {"no matching label", [](Json& p) { p["course_labels"] = {"PHYS200"}; }, true, "FAILED"},
        {"unstable reference", [](Json& p) { p["reference"] = "https://platform.example/login"; }, true, "FAILED"},
        {"codes of wrong type", [](Json& p) { p["visible_course_codes"] = "MATH101"; }, true, "FAILED"},
    };
    for (const Case& c : cases) {
        Json probe = coursePage();
        c.change(probe);
        const Json answer = resolveCourseContext(probe, contextConnection(), Json::object(), c.launched);
        EXPECT_EQ(answer["result"], c.expected) << c.what;
    }
    const Json verified = resolveCourseContext(coursePage(), contextConnection(), Json::object(), true);
    EXPECT_EQ(verified["label"], "MATH101 Calculus (Fall 2025)");
    EXPECT_EQ(verified["reference"], "https://platform.example/courses/9");
}

TEST(CourseContextResolution, TermsAndStableReferences)
{
    EXPECT_TRUE(academicTermsConflict(QStringLiteral("Winter 2025"), QStringLiteral("Fall 2025")));
    EXPECT_FALSE(academicTermsConflict(QStringLiteral("2025"), QStringLiteral("Fall")));
    EXPECT_TRUE(academicTermsConflict(QStringLiteral("Fall 2024"), QStringLiteral("Fall 2025")));
    EXPECT_FALSE(academicTermsConflict(QStringLiteral("MATH101"), QStringLiteral("Fall 2025")));

    const Json connection = contextConnection();
    const QString base = QStringLiteral("https://platform.example/");
    EXPECT_TRUE(stableReferenceURL(base + QStringLiteral("courses/9"), connection));
    EXPECT_FALSE(stableReferenceURL(base + QStringLiteral("c/") + QString(601 - 27, QLatin1Char('a')), connection));
    EXPECT_TRUE(stableReferenceURL(base + QStringLiteral("c/") + QString(600 - 27, QLatin1Char('/')), connection));
    EXPECT_FALSE(stableReferenceURL(base + QStringLiteral("courses/9/login"), connection));
    EXPECT_FALSE(stableReferenceURL(base + QStringLiteral("x/") + QString(90, QLatin1Char('A')), connection));
    EXPECT_FALSE(stableReferenceURL(base, connection));
    EXPECT_FALSE(stableReferenceURL(base + QStringLiteral("courses/9?x=1"), connection));
    EXPECT_FALSE(stableReferenceURL(QStringLiteral("https://other.example/courses/9"), connection));
}

TEST(CourseContextResolution, KeyNeedsCodeTermAndMatchingCourse)
{
    const auto key = courseContextReceiptKey(contextConnection());
    ASSERT_TRUE(key);
    EXPECT_EQ(*key, sha256Hex(QStringLiteral("g-1|77|School|Fall 2025|contract-1|https://platform.example|")
                                  .append(academicProfileIdentifierText(contextConnection()))
                                  .toUtf8()));
    const std::function<void(Json&)> changes[] = {
        [](Json& c) { c.erase("course_code"); },
        [](Json& c) { c["course_context_scope"].erase("academic_term"); },
        [](Json& c) { c["course_context_scope"]["course_id"] = 78; },
        [](Json& c) { c["course_context_scope"]["course_id"] = "77"; },
        [](Json& c) { c["official_launch_contract"].erase("id"); },
        [](Json& c) { c["reader_kind"] = "gradescope"; },
    };
    for (const auto& change : changes) {
        Json connection = contextConnection();
        change(connection);
        EXPECT_FALSE(courseContextReceiptKey(connection)) << connection.dump();
    }
}

Json usableReceipt()
{
    return Json{{"scope_key", courseContextReceiptKey(contextConnection())->toStdString()},
                {"schema_version", 1},
                {"state", "VERIFIED"},
                {"source_id", "g-1"},
                {"verified_course_code", "MATH101"},
                {"context_reference", "https://platform.example/courses/9"},
                {"last_verified_at", "2026-03-05T13:00:00Z"},
                {"stable_observation_count", 2}};
}

TEST(CourseContextResolution, ReceiptUsability)
{
    EXPECT_TRUE(isUsableCourseContextReceipt(usableReceipt(), contextConnection(), kNow));
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
    };
    const Case cases[] = {
        {"30 days and a second", [](Json& r) { r["last_verified_at"] = "2026-02-03T13:59:59Z"; }},
        {"two minutes ahead", [](Json& r) { r["last_verified_at"] = "2026-03-05T14:02:00Z"; }},
        {"one observation", [](Json& r) { r["stable_observation_count"] = 1; }},
        {"another identity", [](Json& r) { r["scope_key"] = std::string(64, 'a'); }},
        {"invalidated", [](Json& r) { r["state"] = "INVALIDATED"; }},
        {"schema as text", [](Json& r) { r["schema_version"] = "1"; }},
        {"unparseable date", [](Json& r) { r["last_verified_at"] = "yesterday"; }},
    };
    for (const Case& c : cases) {
        Json receipt = usableReceipt();
        c.change(receipt);
        EXPECT_FALSE(isUsableCourseContextReceipt(receipt, contextConnection(), kNow)) << c.what;
    }
}

// The receipt lasts at most 30 days, to the millisecond.
TEST(CourseContextResolution, ReceiptAgeCountsMilliseconds)
{
    const struct {
        const char* verified;
        bool usable;
    } cases[] = {
        {"2026-02-03T14:00:00.001Z", true},  // a millisecond inside
        {"2026-02-03T14:00:00Z", true},      // exactly 30 days
        {"2026-02-03T13:59:59.999Z", false}, // a millisecond past
        {"2026-02-03T13:59:59.500Z", false}, // half a second past
    };
    for (const auto& c : cases) {
        Json receipt = usableReceipt();
        receipt["last_verified_at"] = c.verified;
        EXPECT_EQ(isUsableCourseContextReceipt(receipt, contextConnection(), kNow), c.usable) << c.verified;
    }
}

class FixedClock final : public Clock {
public:
    QDateTime now() const override { return kNow; }
    QTimeZone timeZone() const override { return QTimeZone::utc(); }
    std::unique_ptr<ClockTimer> schedule(std::chrono::milliseconds, bool, std::function<void()>) override
    {
        return nullptr;
    }
};

TEST(CourseContextResolution, CourseListsNeedAUsableReceipt)
{
    FixedClock clock;
    Clock::setCurrentForTesting(&clock);
    const auto link = [](const char* reference, const char* label = "MATH101 Fall 2025") {
        return Json{{"label", label}, {"course_codes", {"MATH101"}}, {"reference", reference}, {"safe_link", true}};
    };
    Json list{{"auth", "VALID"}, {"page_kind", "COURSE_DIRECTORY"},
              {"course_links", {link("https://platform.example/courses/9")}}};
    EXPECT_EQ(resolveCourseContext(list, contextConnection(), Json::object(), true)["result"], "COURSE_LIST");
    const Json selected = resolveCourseContext(list, contextConnection(), usableReceipt(), true);
    EXPECT_EQ(selected["result"], "SELECT_VERIFIED_COURSE");
    EXPECT_EQ(selected["reference"], "https://platform.example/courses/9");

    Json moved = list;
    moved["course_links"] = Json::array({link("https://platform.example/courses/10")});
    const Json probeAgain = resolveCourseContext(moved, contextConnection(), usableReceipt(), true);
    EXPECT_EQ(probeAgain["result"], "PROBE_VERIFIED_REFERENCE");
    EXPECT_EQ(probeAgain["reference"], "https://platform.example/courses/9");

    Json two = list;
    two["course_links"] = {link("https://platform.example/courses/9"), link("https://platform.example/courses/10")};
    EXPECT_EQ(resolveCourseContext(two, contextConnection(), usableReceipt(), true)["result"], "AMBIGUOUS");

    Json none{{"page_kind", "COURSE_DIRECTORY"}, {"course_links", Json::array()}, {"list_complete", true}};
    EXPECT_EQ(resolveCourseContext(none, contextConnection(), Json::object(), true)["result"], "COURSE_NOT_FOUND");
    Clock::setCurrentForTesting(nullptr);
}

} // namespace
