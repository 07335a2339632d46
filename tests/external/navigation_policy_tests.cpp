// What the browser lets a web view navigate to, over plain values: the
// official launch and the LTI form it posts, the assessment guard on the
// course page, sign-in redirects, foreign frames, platform writes and the
// background run's refusals, and the response checks of the launch chain.
#include "external/navigation_policy.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fw;

// Readable failures.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Source for actions that begin on the platform itself. A POST to the platform from kCourse can be
// held for the page check as an LTI form, which would hide the rules for platform writes.
const QString kPlatformPage = QStringLiteral("https://platform.test/courses/5");

// A fixed clock: context() hands it to the policy and the deadlines below are set relative to it,
// so no result depends on when the tests run.
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-03-05T14:00:00Z"), Qt::ISODate);
// View ids start at 1 because 0 means no view, both in a frame that names none and in the answers
// of officialSourceOwner and verifiedRelayView.
constexpr WebViewId kMain = 1;
constexpr WebViewId kPopup = 2;
// Matches genericConnection on both counts, the launch origin and course number 42. It is the page
// the main view shows and the default source of an action.
const QString kCourse = QStringLiteral("https://canvas.test/courses/42/modules/items/7");
const QString kLaunch = QStringLiteral("https://platform.test/lti/launch");

// The contract keeps two origins apart: canvas.test, where a launch starts, and platform.test,
// where it has to arrive. The course id is a number here, but the LTI page check receives it as
// the text "42".
Json genericConnection()
{
    return Json{{"id", "g-1"},
                {"reader_kind", "generic"},
                {"allowed_origin", "https://platform.test"},
                {"entry_url", kCourse.toStdString()},
                {"course_id", 42},
                {"official_launch_contract",
                 {{"launch_origin", "https://canvas.test"},
                  {"expected_platform_origin", "https://platform.test"},
                  {"requires_canvas_session", true},
                  {"automatic_launch_allowed", true}}}};
}

// A platform read by a fixed reader: the host of its Canvas tool.
Json toolConnection()
{
    // It has no reader_kind, so the rules for generic connections do not apply: even the Canvas
    // course page is refused to it in the background.
    return Json{{"id", "t-1"},
                {"source_platform", "WeBWorK"},
                {"entry_url", "https://tool.test/course"},
                {"source_references", {{{"external_tool_url", "https://tool.test/lti"}}}}};
}

// The popup starts without an address, so a frame that names no view can be matched to the main
// view only, until a test gives the popup a page. The navigating view is a separate input from the
// view named by an action's source frame.
NavigationPolicyContext context(const Json& connection, bool interactive, WebViewId navigating = kMain,
                                const QString& mainURL = kCourse)
{
    NavigationPolicyContext made;
    made.connection = connection;
    made.interactive = interactive;
    made.now = kNow;
    made.webViews = {PolicyWebView{kMain, QUrl(mainURL)}, PolicyWebView{kPopup, QUrl()}};
    made.navigatingView = navigating;
    return made;
}

// The sign-in origins known before the decision. Canvas is one of them for both kinds of
// connection, and tests add last accepted origins, approvals or proofs on top.
NavigationPolicyState baseState(const Json& connection)
{
    NavigationPolicyState state;
    state.authOrigins = {QStringLiteral("https://sso.school.test"), QStringLiteral("https://canvas.test")};
    // A generic connection's platform also counts as a known sign-in origin, while tool.test is
    // not added for the fixed reader.
    if (stringValue(connection, "reader_kind") == QLatin1String("generic"))
        state.authOrigins.insert(QStringLiteral("https://platform.test"));
    return state;
}

// targetMain has three states: true for the main frame, false for a subframe and nullopt for a new
// window. A method of nullopt is a request that carries none, which is not the same input as GET.
// The redirect cases pass -1 as type. The source is always the main frame of kMain, so a test that
// needs another source changes the frame afterwards.
PolicyNavigationAction action(const QString& url, std::optional<QString> method = QStringLiteral("GET"),
                              std::optional<bool> targetMain = true, const QString& source = kCourse,
                              int type = 0)
{
    PolicyNavigationAction made;
    // An empty text leaves the address unset, which is how the case without an address is built.
    if (!url.isEmpty())
        made.url = QUrl(url);
    made.method = std::move(method);
    made.targetIsMainFrame = targetMain;
    made.sourceFrame = PolicyFrame{QUrl(source), true, kMain};
    made.navigationType = type;
    return made;
}

// Puts the state where an official launch has just been approved: one target, one method, the main
// view as owner, and 30 seconds from kNow to use it. Tests that need an expired or already opened
// launch change single fields afterwards.
void approve(NavigationPolicyState& state, const QString& target, const QString& method)
{
    state.approvedOfficialTarget = QUrl(target);
    state.approvedOfficialOwner = kMain;
    state.approvedOfficialMethod = method;
    state.approvedOfficialUntil = kNow.addSecs(30);
}

// Keeps the order of the records and marks launch states with a prefix, so one list comparison
// checks names, order and kind together.
QStringList names(const std::vector<PolicyRecord>& records)
{
    QStringList made;
    for (const PolicyRecord& record : records)
        made << (record.launchState ? QStringLiteral("state:") : QString()) + record.name;
    return made;
}

using Answer = NavigationVerdict::Answer;

// One decision and its full expected outcome. The same struct serves both tables, each of which
// runs its cases from a fresh state.
struct Case {
    std::string what;
    Json connection;
    bool interactive;
    PolicyNavigationAction action;
    // Changes the state from baseState just before the decision, for what the action alone cannot
    // express, such as an approval or the origin last accepted.
    std::function<void(NavigationPolicyState&)> prepare;
    Answer answer;
    // Empty stands for no failure, because the loops compare against value_or of an empty text.
    // The message works the same way.
    QString failure;
    QString message;
    QStringList records;
    WebViewId navigating = kMain;
};

// The order of the rules is part of what is tested: an action may fit several of them, and the
// first that applies answers. New cases belong next to the rule that decides them.
TEST(DecideNavigationPolicy, AnswersEachActionByTheDecisionOrder)
{
    const Json generic = genericConnection();
    const Json tool = toolConnection();
    const auto none = [](NavigationPolicyState&) {};
    const QString unproven = kUnprovenOfficialPostMessage;
    const QString write = kPlatformWriteMessage;
    const QString redirect = kUntrustedSignInRedirectMessage;
    // The policy writes this record only once the early rules have passed. Cases settled by the
    // launch approval, the LTI form, the course page, the ordinary sign-in proof or a subframe
    // refusal do not list it, so its presence or absence shows how far a decision got.
    const QStringList policy{QStringLiteral("navigation_policy")};
    // Many entries are pairs that differ in one input. The POST to /answers gives only a message
    // in the window, while the background run adds the failure unsupported_page. Letter case also
    // matters by rule: /LOGIN is no sign-in path for a platform POST, yet /SAML/post at a known
    // sign-in origin and /Login for a fixed reader are recognised.
    const Case cases[] = {
        {"an action without address", generic, true, action(QString()), none, Answer::Cancel, {}, {}, {}},
        {"the approved launch in its frame", generic, false, action(kLaunch, QStringLiteral("POST")),
         [](auto& s) { approve(s, kLaunch, QStringLiteral("POST")); }, Answer::Allow, {}, {},
         {QStringLiteral("official_launch_policy_allowed"), QStringLiteral("state:OFFICIAL_LAUNCH")}},
        {"an approval past its time is not used", generic, false, action(kLaunch, QStringLiteral("POST")),
         [](auto& s) {
             // The approval ends one second before kNow. The POST is then not refused outright but
             // treated like any LTI form from the course page, so it waits for the page check.
             approve(s, kLaunch, QStringLiteral("POST"));
             s.approvedOfficialUntil = kNow.addSecs(-1);
         },
         Answer::AfterLtiPostCheck, {}, {}, {}},
        {"a second window of the approved launch", generic, true, action(kLaunch, QStringLiteral("GET"), std::nullopt),
         [](auto& s) {
             // With a window already started, another new-window action for the same target is
             // refused although the approval itself is still in time.
             approve(s, kLaunch, QStringLiteral("GET"));
             s.approvedOfficialPopupStarted = true;
         },
         Answer::Cancel, {}, unproven, {QStringLiteral("unproven_post_blocked")}},
        {"the LTI form from the course page waits for the page check", generic, false,
         action(kLaunch, QStringLiteral("POST")), none, Answer::AfterLtiPostCheck, {}, {}, {}},
        {"an LTI form whose source frame has no owner", generic, true,
         [] {
             // action() always names kMain as the source view, so the frame is replaced here. The
             // main view shows item 7 and this frame claims item 8, so no view can be found to run
             // the page check in, and the form is refused at once instead of waiting.
             auto a = action(kLaunch, QStringLiteral("POST"));
             // Names no view, and no view shows that course page.
             a.sourceFrame = PolicyFrame{QUrl(QStringLiteral("https://canvas.test/courses/42/modules/items/8")), true, 0};
             return a;
         }(),
         none, Answer::Cancel, {}, unproven, {QStringLiteral("unproven_post_blocked")}},
        {"the blank launch window from the course page", generic, false,
         action(QStringLiteral("about:blank"), QStringLiteral("GET"), std::nullopt), none, Answer::Allow, {}, {}, {}},
        {"an assessment launch on the course page, any case", generic, true,
         action(kCourse + QStringLiteral("?Launch_Type=ASSESSMENT")), none, Answer::Cancel, {}, {},
         {QStringLiteral("assessment_launch_blocked")}},
        {"an attempt anywhere in the course page's query", generic, false,
         action(kCourse + QStringLiteral("?x=reattempted")), none, Answer::Cancel, {}, {},
         {QStringLiteral("assessment_launch_blocked")}},
        {"the course page without query", generic, false, action(kCourse), none, Answer::Allow, {}, {}, {}},
        {"a course page with no method counts as GET", generic, false, action(kCourse, std::nullopt), none,
         Answer::Allow, {}, {}, {}},
        {"an ordinary sign-in form of the platform", generic, true,
         action(QStringLiteral("https://platform.test/session"), QStringLiteral("POST"), true, kPlatformPage),
         [](auto& s) {
             // The proof names the very address being posted. The form is let through before the
             // navigation_policy record is written, and so before the rules that refuse platform
             // writes.
             s.loginProof = Json{{"kind", "ordinary_login"}, {"action_url", "https://platform.test/session"}};
         },
         Answer::Allow, {}, {}, {}},
        {"a foreign subframe changes nothing, silently", generic, false,
         action(QStringLiteral("https://ads.test/frame"), QStringLiteral("GET"), false), none, Answer::Cancel, {}, {},
         {}},
        {"a background subframe off the platform, every reader", tool, false,
         action(QStringLiteral("https://sso.school.test/frame"), QStringLiteral("GET"), false), none, Answer::Cancel,
         {}, {}, {}},
        {"about:blank in the login window", tool, true, action(QStringLiteral("about:blank")), none, Answer::Allow, {},
         {}, policy},
        {"plain http", generic, true, action(QStringLiteral("http://platform.test/x")), none, Answer::Cancel, {}, {},
         policy},
        {"a data address", generic, false, action(QStringLiteral("data:text/html,hi")), none, Answer::Cancel, {}, {},
         policy},
        {"the saved sign-in form is posted once", generic, false,
         action(QStringLiteral("https://sso.school.test/login"), QStringLiteral("POST")),
         [](auto& s) { s.approvedLoginTarget = QUrl(QStringLiteral("https://sso.school.test/login")); },
         Answer::Allow, {}, {}, policy},
        {"an untrusted sign-in redirect in the login window", generic, true,
         action(QStringLiteral("https://evil.test/page"), QStringLiteral("GET"), true, kCourse, 0),
         [](auto& s) { s.lastAcceptedOrigins.insert(kMain, QStringLiteral("https://platform.test")); },
         Answer::Cancel, {}, redirect, policy + QStringList{QStringLiteral("untrusted_interactive_redirect")}},
        {"a redirect from a sign-in origin is trusted", generic, true,
         action(QStringLiteral("https://idp.test/anything"), std::nullopt, true, kCourse, -1),
         [](auto& s) { s.lastAcceptedOrigins.insert(kMain, QStringLiteral("https://sso.school.test")); },
         Answer::Allow, {}, {}, policy},
        {"a background main frame to an unknown origin", generic, false,
         action(QStringLiteral("https://evil.test/login")), none, Answer::Cancel,
         QStringLiteral("untrusted_auth_origin"), {}, policy},
        {"a background sign-in POST to a known origin, any case", generic, false,
         action(QStringLiteral("https://sso.school.test/SAML/post"), QStringLiteral("POST")), none, Answer::Allow,
         {}, {}, policy},
        {"a background POST to a known origin off a sign-in path", generic, false,
         action(QStringLiteral("https://sso.school.test/profile"), QStringLiteral("POST")), none, Answer::Cancel,
         QStringLiteral("untrusted_auth_origin"), {}, policy},
        {"the access-code form is posted once", generic, false,
         action(QStringLiteral("https://platform.test/access"), QStringLiteral("POST"), true, kPlatformPage),
         [](auto& s) { s.approvedAccessTarget = QUrl(QStringLiteral("https://platform.test/access")); },
         Answer::Allow, {}, {}, policy},
        {"a platform POST in the login window", generic, true,
         action(QStringLiteral("https://platform.test/answers"), QStringLiteral("POST"), true, kPlatformPage), none, Answer::Cancel, {},
         write, policy + QStringList{QStringLiteral("platform_mutation_blocked")}},
        {"a platform POST in the background", generic, false,
         action(QStringLiteral("https://platform.test/answers"), QStringLiteral("POST"), true, kPlatformPage), none, Answer::Cancel,
         QStringLiteral("unsupported_page"), write, policy + QStringList{QStringLiteral("platform_mutation_blocked")}},
        {"the platform's sign-in POST in the login window", generic, true,
         action(QStringLiteral("https://platform.test/login"), QStringLiteral("POST"), true, kPlatformPage), none, Answer::Allow, {}, {},
         policy},
        {"a capitalised sign-in path is no sign-in path", generic, true,
         action(QStringLiteral("https://platform.test/LOGIN"), QStringLiteral("POST"), true, kPlatformPage), none, Answer::Cancel, {},
         write, policy + QStringList{QStringLiteral("platform_mutation_blocked")}},
        {"the platform's sign-in POST in the background", generic, false,
         action(QStringLiteral("https://platform.test/login"), QStringLiteral("POST"), true, kPlatformPage), none, Answer::Cancel,
         QStringLiteral("unsupported_page"), write, policy + QStringList{QStringLiteral("platform_mutation_blocked")}},
        {"a regrade page in the login window", generic, true, action(QStringLiteral("https://platform.test/a/regrade")),
         none, Answer::Cancel, {}, {}, policy},
        {"a regrade page for a fixed reader", tool, false, action(QStringLiteral("https://tool.test/a/regrade")), none,
         Answer::Cancel, {}, {}, policy},
        {"a safe platform GET in the background", generic, false,
         action(QStringLiteral("https://platform.test/courses/5/grades")), none, Answer::Allow, {}, {}, policy},
        {"a fixed reader's sign-in POST in the background", tool, false,
         action(QStringLiteral("https://tool.test/login"), QStringLiteral("POST")), none, Answer::Cancel,
         QStringLiteral("authentication_required"), {},
         policy + QStringList{QStringLiteral("background_auth_navigation")}},
        {"a fixed reader's sign-in page in the background", tool, false, action(QStringLiteral("https://tool.test/Login")),
         none, Answer::Cancel, QStringLiteral("authentication_required"), {},
         policy + QStringList{QStringLiteral("background_auth_navigation")}},
        {"a fixed reader's logout page in the background", tool, false,
         action(QStringLiteral("https://tool.test/logout")), none, Answer::Cancel, QStringLiteral("unsupported_page"),
         {}, policy},
        {"a fixed reader's page in the background", tool, false, action(QStringLiteral("https://tool.test/course/3")),
         none, Answer::Allow, {}, {}, policy},
        {"without a reader kind the Canvas course page is no platform page", tool, false, action(kCourse), none,
         Answer::Cancel, QStringLiteral("authentication_required"), {},
         policy + QStringList{QStringLiteral("background_auth_navigation")}},
    };
    // The decision changes the state it is given, for instance by using up an approval, so each
    // case starts from its own copy.
    for (const Case& c : cases) {
        NavigationPolicyState state = baseState(c.connection);
        c.prepare(state);
        const NavigationVerdict verdict = decideNavigationPolicy(c.action, context(c.connection, c.interactive), state);
        EXPECT_EQ(verdict.answer, c.answer) << c.what;
        EXPECT_EQ(verdict.accessFailure.value_or(QString()), c.failure) << c.what;
        EXPECT_EQ(verdict.message.value_or(QString()), c.message) << c.what;
        EXPECT_EQ(names(verdict.records), c.records) << c.what;
    }
}

// An https address with a user name or password, or without a host, has
// no origin to compare, and WebKit sends it to the host it names all the
// same: every rule that would let a request through refuses it, in the
// window as in a background run, for every reader.
TEST(DecideNavigationPolicy, AnAddressWithoutAnOriginIsLetThroughByNoRule)
{
    // The loops build 28 cases: twelve for each of the two addresses and two more for each mode.
    // Each sets up a rule that would otherwise allow the request or hold it for a check, leaving
    // the address as the reason for refusal.
    const Json generic = genericConnection();
    const Json tool = toolConnection();
    const auto none = [](NavigationPolicyState&) {};
    const QString unproven = kUnprovenOfficialPostMessage;
    const QString redirect = kUntrustedSignInRedirectMessage;
    const QStringList policy{QStringLiteral("navigation_policy")};
    const QStringList blocked{QStringLiteral("unproven_post_blocked")};
    const QString relayURL = QStringLiteral("https://canvas.test/api/lti/authorize_redirect");
    std::vector<Case> cases;
    // A user name alone and a user name with a password are both tried, since either one leaves
    // the address without an origin to compare.
    for (const char* written : {"https://ada@platform.test/lti/launch", "https://ada:pw@platform.test/lti/launch"}) {
        const QString address = QString::fromLatin1(written);
        const std::string at = std::string(" to ") + written;
        for (const bool interactive : {true, false}) {
            const std::string mode = interactive ? ", in the window" : ", in the background";
            cases.push_back({"an answer form of the course page" + at + mode, generic, interactive,
                             action(address, QStringLiteral("POST")), none, Answer::Cancel, {}, unproven, blocked});
            // The source is the authorization return document, which can vouch for a POST while
            // the launch chain is open.
            cases.push_back({"a POST from the authorization return document" + at + mode, generic, interactive,
                             action(address, QStringLiteral("POST"), true, relayURL),
                             [relayURL](auto& s) {
                                 // Both steps are needed for the document to vouch: the chain must
                                 // be open for this view and the document's address must be noted
                                 // as its relay. Without them the case would be refused for the
                                 // wrong reason.
                                 extendOfficialChain(s, kMain, kNow);
                                 s.observedLaunchRelay.insert(kMain, QUrl(relayURL));
                             },
                             Answer::Cancel, {}, unproven, blocked});
            // The approval names exactly the address requested, user name included, so this shows
            // that a matching target is not enough.
            cases.push_back({"an approved launch target" + at + mode, generic, interactive,
                             action(address, QStringLiteral("POST")),
                             [address](auto& s) { approve(s, address, QStringLiteral("POST")); }, Answer::Cancel, {},
                             unproven, blocked});
        }
        // The last accepted origin is the platform itself, so a GET to platform.test looks like an
        // ordinary step within the site. The user name turns it into an untrusted redirect.
        cases.push_back({"a platform page's GET" + at + ", in the window", generic, true,
                         action(address, QStringLiteral("GET"), true, kPlatformPage),
                         [](auto& s) { s.lastAcceptedOrigins.insert(kMain, QStringLiteral("https://platform.test")); },
                         Answer::Cancel, {}, redirect,
                         policy + QStringList{QStringLiteral("untrusted_interactive_redirect")}});
        // The counterpart of the earlier case in which a redirect from a sign-in origin to
        // idp.test is allowed: the same trusted origin and type, refused because of the address
        // alone.
        cases.push_back({"a redirect from a sign-in origin" + at + ", in the window", generic, true,
                         action(address, std::nullopt, true, kPlatformPage, -1),
                         [](auto& s) { s.lastAcceptedOrigins.insert(kMain, QStringLiteral("https://sso.school.test")); },
                         Answer::Cancel, {}, redirect,
                         policy + QStringList{QStringLiteral("untrusted_interactive_redirect")}});
        // In the background the refusal is reported as an access failure for the run to act on, in
        // place of the message used in the window.
        cases.push_back({"a platform page's GET" + at + ", in the background", generic, false,
                         action(address, QStringLiteral("GET"), true, kPlatformPage), none, Answer::Cancel,
                         QStringLiteral("untrusted_auth_origin"), {}, policy});
        // For a fixed reader in the window the refusal is quiet, with neither a failure nor a
        // message.
        cases.push_back({"a fixed reader's page" + at + ", in the window", tool, true,
                         action(address, QStringLiteral("GET"), true, QStringLiteral("https://tool.test/course")), none,
                         Answer::Cancel, {}, {}, policy});
        // The same request in the background ends the run with authentication_required, as other
        // addresses off the tool's host do.
        cases.push_back({"a fixed reader's page" + at + ", in the background", tool, false,
                         action(address, QStringLiteral("GET"), true, QStringLiteral("https://tool.test/course")), none,
                         Answer::Cancel, QStringLiteral("authentication_required"), {},
                         policy + QStringList{QStringLiteral("background_auth_navigation")}});
        // A nullopt target asks for a new window, which must not become a way round the check on
        // the main frame.
        cases.push_back({"a new window" + at + ", in the window", tool, true,
                         action(address, QStringLiteral("GET"), std::nullopt, QStringLiteral("https://tool.test/course")),
                         none, Answer::Cancel, {}, {}, policy});
    }
    for (const bool interactive : {true, false}) {
        const std::string mode = interactive ? ", in the window" : ", in the background";
        // The saved form's target equals the posted address, which allows the post once for a
        // plain address. Here both modes refuse it, the window with a message and an extra record,
        // the background run with an access failure.
        cases.push_back({"the saved sign-in form posted to an address with a user name" + mode, generic, interactive,
                         action(QStringLiteral("https://ada@sso.school.test/login"), QStringLiteral("POST"), true,
                                kPlatformPage),
                         [](auto& s) { s.approvedLoginTarget = QUrl(QStringLiteral("https://ada@sso.school.test/login")); },
                         Answer::Cancel, interactive ? QString() : QStringLiteral("untrusted_auth_origin"),
                         interactive ? redirect : QString(),
                         interactive ? policy + QStringList{QStringLiteral("untrusted_interactive_redirect")} : policy});
        // With three slashes the host is empty, so there is nothing to compare with tool.test
        // although the scheme is https.
        cases.push_back({"an https address without a host" + mode, tool, interactive,
                         action(QStringLiteral("https:///lti/launch"), QStringLiteral("GET"), true,
                                QStringLiteral("https://tool.test/course")),
                         none, Answer::Cancel, interactive ? QString() : QStringLiteral("authentication_required"), {},
                         interactive ? policy
                                     : policy + QStringList{QStringLiteral("background_auth_navigation")}});
    }
    for (const Case& c : cases) {
        NavigationPolicyState state = baseState(c.connection);
        c.prepare(state);
        const NavigationVerdict verdict = decideNavigationPolicy(c.action, context(c.connection, c.interactive), state);
        EXPECT_EQ(verdict.answer, c.answer) << c.what;
        // A cancelled verdict must not carry a page check as well, or a caller could go on to ask
        // the page about a form already refused.
        EXPECT_FALSE(verdict.ltiPostCheck) << c.what;
        EXPECT_EQ(verdict.accessFailure.value_or(QString()), c.failure) << c.what;
        EXPECT_EQ(verdict.message.value_or(QString()), c.message) << c.what;
        EXPECT_EQ(names(verdict.records), c.records) << c.what;
        // A trusted redirect adds its origin to this set, so an entry here would mean that the
        // address had gained trust for later navigations even though this one was cancelled.
        EXPECT_TRUE(state.pendingAuthOrigins.isEmpty()) << c.what << ": taken for a sign-in origin";
    }
}

// A launch can open a window and then navigate in it, so one approval has to last for two actions
// and no more. The same state is therefore carried through the steps, and their order matters.
TEST(DecideNavigationPolicy, AnApprovedLaunchIsUsedUpByItsFrameAndOpensOneWindow)
{
    const Json generic = genericConnection();
    NavigationPolicyState state = baseState(generic);
    approve(state, kLaunch, QStringLiteral("POST"));
    const auto ctx = context(generic, true);

    // The new window keeps the approval for its own first navigation.
    auto window = action(kLaunch, QStringLiteral("POST"), std::nullopt);
    // Allowing the window only notes that it was started and leaves the target in place. It also
    // opens the launch chain, which ends 120 seconds after kNow.
    EXPECT_EQ(decideNavigationPolicy(window, ctx, state).answer, Answer::Allow);
    EXPECT_TRUE(state.approvedOfficialPopupStarted);
    EXPECT_TRUE(state.approvedOfficialTarget.has_value());
    EXPECT_EQ(state.officialChainUntil, kNow.addSecs(120));

    const auto framed = action(kLaunch, QStringLiteral("POST"));
    // The navigation in a frame is what uses the approval up: the target is cleared, and the
    // identical third request falls back to the page check.
    EXPECT_EQ(decideNavigationPolicy(framed, ctx, state).answer, Answer::Allow);
    EXPECT_FALSE(state.approvedOfficialTarget.has_value());
    // Reached again, the target is an ordinary LTI POST that the page must prove.
    EXPECT_EQ(decideNavigationPolicy(framed, ctx, state).answer, Answer::AfterLtiPostCheck);

    // A second window of the same launch is refused and the course page shown again.
    NavigationPolicyState again = baseState(generic);
    approve(again, kLaunch, QStringLiteral("POST"));
    again.approvedOfficialPopupStarted = true;
    // The request comes from the popup, but showView names the main view, the owner of the
    // approval, so that the course page is what comes back to the front.
    const NavigationVerdict duplicate = decideNavigationPolicy(window, context(generic, true, kPopup), again);
    EXPECT_EQ(duplicate.answer, Answer::Cancel);
    EXPECT_TRUE(duplicate.requiresCanvasEntry);
    EXPECT_EQ(duplicate.showView, std::optional<WebViewId>(kMain));
    EXPECT_EQ(duplicate.records.at(0).details, (Json{{"failure_layer", "duplicate_popup"}}));
    // The message is kept in the state as well as in the verdict, so it can still be found after
    // the verdict has been handled.
    EXPECT_EQ(again.blockedNavigationMessage, std::optional<QString>(kUnprovenOfficialPostMessage));
}

// The decision has two halves. decideNavigationPolicy returns a check with arguments for a script
// in the page, and completeLtiPostCheck turns the script's result into the final answer. The test
// plays the page by supplying that result.
TEST(DecideNavigationPolicy, TheLtiFormGoesOnlyOnABooleanTrue)
{
    const Json generic = genericConnection();
    const auto post = action(kLaunch, QStringLiteral("POST"));
    struct Outcome {
        const char* what;
        bool succeeded;
        Json value;
        Answer answer;
    };
    // Only a JSON boolean true counts as proof. The text "true" and the number 1 are refused, and
    // so is a null value, whether it comes from a script that failed or from one that returned
    // nothing.
    const Outcome outcomes[] = {
        {"true", true, true, Answer::Allow},
        {"false: a visible text field", true, false, Answer::Cancel},
        {"a script error", false, Json(), Answer::Cancel},
        {"the text true", true, "true", Answer::Cancel},
        {"the number 1", true, 1, Answer::Cancel},
        {"nothing", true, Json(), Answer::Cancel},
    };
    for (const Outcome& o : outcomes) {
        NavigationPolicyState state = baseState(generic);
        const auto ctx = context(generic, true);
        const NavigationVerdict waiting = decideNavigationPolicy(post, ctx, state);
        // Asserted and not just expected, because the lines below read the optional's content.
        ASSERT_TRUE(waiting.ltiPostCheck) << o.what;
        EXPECT_EQ(waiting.ltiPostCheck->owner, kMain);
        // The arguments are compared whole. courseID arrives as text although the connection holds
        // the number 42, and verifiedRelay is false because the form comes from the course page
        // and not from a return document.
        EXPECT_EQ(waiting.ltiPostCheck->arguments,
                  (Json{{"canvasOrigin", "https://canvas.test"},
                        {"courseID", "42"},
                        {"launchAllowed", true},
                        {"target", kLaunch.toStdString()},
                        {"verifiedRelay", false}}));
        // The second half takes the same action, context and state as the first, together with the
        // check it produced.
        const NavigationVerdict done
            = completeLtiPostCheck(post, ctx, state, *waiting.ltiPostCheck, o.succeeded, o.value);
        EXPECT_EQ(done.answer, o.answer) << o.what;
        if (o.answer == Answer::Allow) {
            EXPECT_EQ(names(done.records),
                      (QStringList{QStringLiteral("state:OFFICIAL_LAUNCH"), QStringLiteral("observed_lti_form_allowed")}));
            // Only a proven form makes the view part of the launch chain and records the platform
            // as its last accepted origin. The refused outcomes below must leave that record
            // empty, or a failed check would affect how later redirects are judged.
            EXPECT_TRUE(state.officialChainViews.contains(kMain));
            EXPECT_EQ(state.lastAcceptedOrigins.value(kMain), QStringLiteral("https://platform.test"));
        } else {
            EXPECT_EQ(done.records.at(0).details, (Json{{"failure_layer", "observed_form_not_proven"}})) << o.what;
            EXPECT_EQ(done.message, std::optional<QString>(kUnprovenOfficialPostMessage)) << o.what;
            EXPECT_TRUE(state.lastAcceptedOrigins.isEmpty()) << o.what;
        }
    }
}

// The page's forms are compared with the address as the request spells it:
// QUrl's text decodes some escapes and upper-cases the rest, and so names
// another form than the one the page sent.
TEST(DecideNavigationPolicy, TheLtiFormIsCheckedAgainstTheRequestsOwnSpelling)
{
    const Json generic = genericConnection();
    // Three escapes that QUrl would respell: %74 is a plain t, so l%74i would turn into lti, and
    // the other two use lower-case hex digits.
    for (const char* spelled : {"https://platform.test/l%74i", "https://platform.test/%7eada/lti",
                                "https://platform.test/a%2flti"}) {
        // action() goes through QUrl, which loses the spelling, so the raw text is passed beside
        // it in urlText. Without urlText, as in the test before, the target is taken from the url.
        auto post = action(QString::fromLatin1(spelled), QStringLiteral("POST"));
        post.urlText = QString::fromLatin1(spelled);
        NavigationPolicyState state = baseState(generic);
        const NavigationVerdict waiting = decideNavigationPolicy(post, context(generic, true), state);
        ASSERT_TRUE(waiting.ltiPostCheck) << spelled;
        EXPECT_EQ(stdStringValue(waiting.ltiPostCheck->arguments, "target"), spelled);
    }
}

TEST(DecideNavigationPolicy, AnAuthorizationReturnDocumentVouchesForFourRelayPostsAtMost)
{
    const Json generic = genericConnection();
    const QString relayURL = QStringLiteral("https://canvas.test/api/lti/authorize_redirect");
    NavigationPolicyState state = baseState(generic);
    // The popup is the view that went through the return document, so the chain and the relay are
    // both registered for it and not for the main view.
    extendOfficialChain(state, kPopup, kNow);
    state.observedLaunchRelay.insert(kPopup, QUrl(relayURL));
    auto post = action(kLaunch, QStringLiteral("POST"), true, relayURL);
    // The frame must name the view that holds the relay; action() would leave it at kMain, for
    // which no document was noted.
    post.sourceFrame.webView = kPopup;
    const auto ctx = context(generic, false, kPopup);

    // Rounds 1 to 4 each pass both halves of the decision and raise the count by one. In round 5
    // the count is 4, so the relay no longer vouches, and the background run reports
    // unsupported_page.
    for (int round = 1; round <= 5; ++round) {
        const NavigationVerdict waiting = decideNavigationPolicy(post, ctx, state);
        if (round == 5) {
            // Four relay posts were counted: the document no longer vouches,
            // and the relay page is no course page.
            EXPECT_EQ(waiting.answer, Answer::Cancel);
            EXPECT_EQ(waiting.accessFailure, std::optional<QString>(QStringLiteral("unsupported_page")));
            break;
        }
        ASSERT_TRUE(waiting.ltiPostCheck) << round;
        EXPECT_TRUE(waiting.ltiPostCheck->relay);
        EXPECT_EQ(completeLtiPostCheck(post, ctx, state, *waiting.ltiPostCheck, true, true).answer, Answer::Allow);
    }
    // The refused fifth round is not counted.
    EXPECT_EQ(state.officialRelayPosts, 4);
}

TEST(OfficialChain, OpensOnceAndVouchesOnlyForMainFramesInTime)
{
    const Json generic = genericConnection();
    NavigationPolicyState state;
    // The first call fixes the end at kNow plus 120 seconds. The second, made at 100 seconds, adds
    // the popup but does not move the end to 220, so a chain cannot be kept alive by opening more
    // views.
    extendOfficialChain(state, kMain, kNow);
    extendOfficialChain(state, kPopup, kNow.addSecs(100));
    EXPECT_EQ(state.officialChainUntil, kNow.addSecs(120));
    EXPECT_EQ(state.officialChainViews, (QSet<WebViewId>{kMain, kPopup}));

    const QUrl relay(QStringLiteral("https://canvas.test/relay"));
    state.observedLaunchRelay.insert(kMain, relay);
    const PolicyFrame main{relay, true, kMain};
    auto ctx = context(generic, true);
    // The baseline in which everything fits: a main frame, the noted address, a view in the chain,
    // fewer than four relay posts and time left. The checks after it break one of these at a time
    // and expect 0.
    EXPECT_EQ(verifiedRelayView(main, ctx, state), kMain);
    EXPECT_EQ(verifiedRelayView(PolicyFrame{relay, false, kMain}, ctx, state), 0u);
    EXPECT_EQ(verifiedRelayView(PolicyFrame{QUrl(QStringLiteral("https://canvas.test/other")), true, kMain}, ctx, state),
              0u);
    state.officialRelayPosts = 4;
    EXPECT_EQ(verifiedRelayView(main, ctx, state), 0u);
    // Put back so that the next check fails because of the time and not because of the count.
    state.officialRelayPosts = 0;
    // Exactly 120 seconds after the start already counts as too late, so the end itself lies
    // outside the chain.
    ctx.now = kNow.addSecs(120);
    EXPECT_EQ(verifiedRelayView(main, ctx, state), 0u);

    // A run-out chain opens no new one.
    extendOfficialChain(state, 3, kNow.addSecs(300));
    // The late call still adds view 3 to the set although the end stays in the past. Being in the
    // set is therefore no proof of a live chain, and the time has to be checked too.
    EXPECT_EQ(state.officialChainUntil, kNow.addSecs(120));
    EXPECT_TRUE(state.officialChainViews.contains(3));
}

TEST(OfficialSourceOwner, IsTheViewShowingTheCoursePage)
{
    const Json generic = genericConnection();
    auto ctx = context(generic, true, kPopup);
    // When the frame names a view, its own address is what is judged: the popup is accepted
    // although the context lists it without a page.
    EXPECT_EQ(officialSourceOwner(PolicyFrame{QUrl(kCourse), true, kPopup}, ctx), kPopup);
    // A named view is not enough either. The main view shows the course page, but the frame's
    // address is no course page, so there is no owner.
    EXPECT_EQ(officialSourceOwner(PolicyFrame{QUrl(QStringLiteral("https://canvas.test/profile")), true, kMain}, ctx),
              0u);
    // A frame naming no view: the one view showing that page, query aside.
    EXPECT_EQ(officialSourceOwner(PolicyFrame{QUrl(kCourse + QStringLiteral("?a=1")), true, 0}, ctx), kMain);
    // Now two views show the same page, and a frame that names neither could belong to either one,
    // so the answer is 0 rather than a guess.
    ctx.webViews[1].currentURL = QUrl(kCourse);
    EXPECT_EQ(officialSourceOwner(PolicyFrame{QUrl(kCourse), true, 0}, ctx), 0u);
    // A subframe: the navigating view when it shows a course page.
    EXPECT_EQ(officialSourceOwner(PolicyFrame{QUrl(kCourse), false, 0}, ctx), kPopup);
}

TEST(DecideNavigationPolicy, RemembersOriginsOfAllowedMainFramesOnly)
{
    const Json generic = genericConnection();
    NavigationPolicyState state = baseState(generic);
    const auto ctx = context(generic, true);
    // A subframe may load from a sign-in origin, but it must not count as the place the view has
    // reached, since later redirects are judged by that origin.
    decideNavigationPolicy(action(QStringLiteral("https://sso.school.test/frame"), QStringLiteral("GET"), false), ctx,
                           state);
    EXPECT_TRUE(state.lastAcceptedOrigins.isEmpty());
    decideNavigationPolicy(action(QStringLiteral("https://sso.school.test/login")), ctx, state);
    EXPECT_EQ(state.lastAcceptedOrigins.value(kMain), QStringLiteral("https://sso.school.test"));

    // A trusted redirect adds its origin to the pending sign-in origins.
    decideNavigationPolicy(action(QStringLiteral("https://idp.test:8443/start"), QStringLiteral("GET"), true, kCourse,
                                  -1),
                           ctx, state);
    // The port is part of the origin, so idp.test on another port would not be covered by this
    // entry.
    EXPECT_TRUE(state.pendingAuthOrigins.contains(QStringLiteral("https://idp.test:8443")));
    EXPECT_EQ(state.lastAcceptedOrigins.value(kMain), QStringLiteral("https://idp.test:8443"));

    // The captured sign-in's form counts as posted, a missing method does not.
    state.pendingPassword = Json{{"action_url", "https://platform.test/session"}};
    decideNavigationPolicy(action(QStringLiteral("https://platform.test/session"), std::nullopt), ctx, state);
    EXPECT_FALSE(state.pendingPasswordSubmitted);
    // This time the address equals the captured form's action_url and the method is POST, and both
    // are needed for the flag.
    decideNavigationPolicy(
        action(QStringLiteral("https://platform.test/session"), QStringLiteral("POST"), true, kPlatformPage), ctx, state);
    EXPECT_TRUE(state.pendingPasswordSubmitted);
}

// The record must describe the request without giving away its address: only the scheme is kept,
// and PUT is reduced to "other".
TEST(DecideNavigationPolicy, DiagnosticNamesFrameSchemeTypeAndMethod)
{
    const Json generic = genericConnection();
    NavigationPolicyState state = baseState(generic);
    const NavigationVerdict verdict = decideNavigationPolicy(
        action(QStringLiteral("https://platform.test/x"), QStringLiteral("PUT"), std::nullopt, kCourse, 4),
        context(generic, true, kPopup), state);
    // Asserted first, because front() on an empty list is undefined.
    ASSERT_FALSE(verdict.records.empty());
    // The record names the navigating view, the popup, and not the main view named by the source
    // frame.
    EXPECT_EQ(verdict.records.front().view, std::optional<WebViewId>(kPopup));
    EXPECT_EQ(verdict.records.front().details,
              (Json{{"frame", "new_window"}, {"scheme", "https"}, {"navigation_type", 4}, {"method", "other"}}));
}

// The responses share one state and follow the course of a launch: return document, platform page,
// then refusals. Moving a step changes what the later ones find.
TEST(DecideResponsePolicy, RecordsTheChainAndStopsBackgroundRefusals)
{
    const Json generic = genericConnection();
    NavigationPolicyState state = baseState(generic);
    auto ctx = context(generic, false);
    const PolicyResponse relay{QUrl(QStringLiteral("https://canvas.test/relay")), 200, true, true};

    // Outside the chain nothing is recorded beyond the response itself.
    ResponseVerdict verdict = decideResponsePolicy(relay, ctx, state);
    EXPECT_TRUE(verdict.allow);
    EXPECT_EQ(names(verdict.records), QStringList{QStringLiteral("main_document_response")});
    EXPECT_EQ(verdict.records.front().details, (Json{{"status", 200}, {"origin_class", "authentication_or_other"}}));
    EXPECT_TRUE(state.observedLaunchRelay.isEmpty());

    extendOfficialChain(state, kMain, kNow);
    verdict = decideResponsePolicy(relay, ctx, state);
    EXPECT_EQ(names(verdict.records),
              (QStringList{QStringLiteral("main_document_response"),
                           QStringLiteral("observed_official_auth_return_document")}));
    EXPECT_EQ(state.observedLaunchRelay.value(kMain), relay.url);

    const PolicyResponse platform{QUrl(QStringLiteral("https://platform.test/c/1")), 200, true, true};
    // A platform page with status 200 does not show by itself that the launch signed the student
    // in. The view counts as authenticated only once a relay post has been made, which is why the
    // same response is repeated with the count at 1.
    decideResponsePolicy(platform, ctx, state);
    EXPECT_TRUE(state.authenticatedPlatformViews.isEmpty()); // no relay POST yet
    state.officialRelayPosts = 1;
    decideResponsePolicy(platform, ctx, state);
    EXPECT_TRUE(state.authenticatedPlatformViews.contains(kMain));

    // Both the relay and the noted platform responses belong to one view's navigation and have to
    // go with it, or an old document could still vouch for a post.
    forgetViewNavigation(state, kMain);
    EXPECT_TRUE(state.observedLaunchRelay.isEmpty());
    EXPECT_TRUE(state.verifiedPlatformResponses.isEmpty());

    const PolicyResponse forbidden{QUrl(QStringLiteral("https://platform.test/c/1")), 403, true, true};
    // A 403 from the platform and a 401 from the tool stop a background run with different
    // reasons: no access to the course, or a sign-in that is needed.
    verdict = decideResponsePolicy(forbidden, ctx, state);
    EXPECT_FALSE(verdict.allow);
    EXPECT_EQ(verdict.accessFailure, std::optional<QString>(QStringLiteral("course_access_required")));
    const PolicyResponse unauthorised{QUrl(QStringLiteral("https://tool.test/c/1")), 401, true, true};
    verdict = decideResponsePolicy(unauthorised, context(toolConnection(), false), state);
    EXPECT_EQ(verdict.accessFailure, std::optional<QString>(QStringLiteral("authentication_required")));
    // In the window the same 403 is let through, so the refusal page itself can be shown.
    EXPECT_TRUE(decideResponsePolicy(forbidden, context(generic, true), state).allow);
    // Even in the background a 403 is let through when the first of the response's two flags is
    // false, so a refusal stops the run only with that flag set.
    EXPECT_TRUE(decideResponsePolicy(PolicyResponse{forbidden.url, 403, false, true}, ctx, state).allow);
}

} // namespace
