// The page classification and navigation scripts in real views on small
// HTML fixtures: per script, a table of page, address and arguments to the
// expected answer; the scripts that act are checked in the page afterwards.
#include "browser_test_support.h"

#include "external/browser/web_store.h"
#include "external/script_templates.h"

#include <gtest/gtest.h>

using namespace fw;
using namespace fw::test;

namespace {

// One table row: what labels failures, page is the HTML, address is where it claims to be loaded
// from, and arguments go to the script. expected is the whole answer, or a single member of it
// when runTable is given a key; a nullptr here is JSON null, the scripts' way of saying that there
// is no target.
struct PageCase {
    std::string what;
    QString page;
    QString address;
    Json arguments;
    Json expected;
};

class PageControlScripts : public ::testing::Test {
protected:
    // Without a browser this suite fails, where the login window tests skip.
    static void SetUpTestSuite() { ASSERT_TRUE(startBrowsing()); }

    // One view per table: a web process per case would make it slow. Each
    // page is read again with named elements that shadow what the script
    // reads of the document and its forms: the answer must not change.
    void runTable(ScriptTemplate script, const std::vector<PageCase>& cases, const char* only = nullptr)
    {
        // The view is shared by all rows of the table, so a row must not depend on what an earlier
        // page left in it; each row loads its own document. The ephemeral store starts without
        // saved site data.
        WebView view(WebStore::ephemeral(), allowEverything());
        for (const PageCase& c : cases) {
            // Each row runs twice, first as written and then through withNamedElements, against
            // the same expected answer. A new expected value must therefore hold for both loads;
            // the suffix in the label tells which of them failed.
            for (const bool named : {false, true}) {
                const std::string what = c.what + (named ? " (named elements)" : "");
                // A page that fails to load ends the table, as the rows after it would say little.
                // A wrong answer further down is merely recorded, so one run reports the
                // mismatches of the whole table.
                ASSERT_TRUE(loadFixture(view, named ? withNamedElements(c.page) : c.page, QUrl(c.address))) << what;
                const ScriptResult result = callAndWait(view, scriptTemplate(script), c.arguments, true);
                EXPECT_TRUE(result.ok) << what << ": " << result.error.toStdString();
                // With a key given, that one member is compared and the others go unchecked,
                // though the failure message dumps the whole answer. Without it the answer must
                // match exactly, so a member the script adds breaks such rows.
                if (only)
                    EXPECT_EQ(result.value[only], c.expected) << what << ": " << result.value.dump();
                else
                    EXPECT_EQ(result.value, c.expected) << what << ": " << result.value.dump();
            }
        }
    }
};

// Course 42 here agrees with the courseID in the launch arguments; the rows about another course
// or origin replace this address and leave the arguments alone.
const QString kCanvasCourse = QStringLiteral("https://canvas.example/courses/42/modules");

// Starts from an explicit array, so that a single code is still a one-element array and never a
// bare string, which is the shape the expected answers compare with.
Json codes(std::initializer_list<const char*> list)
{
    Json out = Json::array();
    for (const char* c : list)
        out.push_back(c);
    return out;
}

TEST_F(PageControlScripts, ClassifierVerdictsAndCourseProof)
{
    const Json mat{{"courseCode", "MAT244"}};
    const QString password = QStringLiteral("<form><input type=password></form>");
    // Fixes the address and the course argument, so the rows of the first table differ in page
    // text alone. Its verdict is compared with the auth member and not with the whole answer.
    const auto auth = [&](const char* what, const QString& page, const char* verdict) {
        return PageCase{what, page, QStringLiteral("https://platform.example/home"), mat, verdict};
    };
    // Rows to keep in mind when changing a rule: expiry wins over a Log out link on the same page;
    // an Accept button without consent wording proves nothing; a hidden one-time-code field still
    // means MFA_REQUIRED, while a hidden password field does not mean AUTH_REQUIRED; and the words
    // "Access code required" beside a visible password field turn that verdict back to UNKNOWN.
    runTable(ScriptTemplate::AuthContextClassifier,
             {
                 auth("nothing said", QStringLiteral("<p>Hello</p>"), "UNKNOWN"),
                 auth("rules in order: expired before logged out",
                      QStringLiteral("<p>Your session has expired.</p><a href=/out>Log out</a>"), "LAUNCH_EXPIRED"),
                 auth("invalid nonce", QStringLiteral("<p>Invalid nonce</p>"), "LAUNCH_EXPIRED"),
                 auth("relaunch from Canvas", QStringLiteral("<p>Please relaunch this tool from Canvas.</p>"),
                      "LAUNCH_EXPIRED"),
                 auth("consent", QStringLiteral("<p>This app wants permission</p><button>Authorize</button>"),
                      "CONSENT_REQUIRED"),
                 auth("accept without consent words", QStringLiteral("<p>Hi</p><button>Accept</button>"), "UNKNOWN"),
                 auth("hidden one-time code field",
                      QStringLiteral("<input autocomplete=one-time-code hidden><p>Welcome</p>"), "MFA_REQUIRED"),
                 auth("Duo", QStringLiteral("<p>Sent a Duo Push</p>"), "MFA_REQUIRED"),
                 auth("captcha frame", QStringLiteral("<iframe src=\"about:blank#captcha\"></iframe>"),
                      "CAPTCHA_REQUIRED"),
                 auth("password", password, "AUTH_REQUIRED"),
                 auth("hidden password", QStringLiteral("<div hidden>") + password + "</div>", "UNKNOWN"),
                 auth("password with access code required", password + "<p>Access code required</p>", "UNKNOWN"),
                 auth("sign in with your school", QStringLiteral("<p>Sign in with your school</p>"), "AUTH_REQUIRED"),
                 auth("signed in", QStringLiteral("<p>Logged in as Ada</p>"), "VALID"),
             },
             "auth");

    // Spells the two codes differently on purpose: "MAT 244" with a space and "csc108" in lower
    // case must come out as MAT244 and CSC108.
    const QString directory = QStringLiteral("<title>Dashboard</title><h1>Courses</h1><h2>MAT 244 Differential "
                                             "equations</h2><h2>csc108 Intro</h2><h3>Assignments</h3><iframe></iframe>");
    // The one row here that compares the complete answer. body_size counts the visible text with
    // one separator between blocks and without the title: 7 for "Courses", 30 and 12 for the
    // course headings, 11 for "Assignments" and 3 separators make 63. Four headings are h1, two h2
    // and h3. A second course in the list does not make a mismatch, since MAT244 is among the
    // codes found.
    runTable(ScriptTemplate::AuthContextClassifier,
             {
                 {"two codes under Courses", directory, QStringLiteral("https://platform.example/"), mat,
                  Json{{"auth", "UNKNOWN"},
                       {"page_kind", "COURSE_DIRECTORY"},
                       {"course_codes", codes({"MAT244", "CSC108"})},
                       {"course_match", true},
                       {"course_mismatch", false},
                       {"ready", "complete"},
                       {"body_size", 63},
                       {"heading_count", 4},
                       {"frame_count", 1},
                       {"has_task_heading", true}}},
             });
    // The counterpart of the directory row: a Courses heading over a single code is not enough for
    // COURSE_DIRECTORY, where the same heading over two codes was.
    runTable(ScriptTemplate::AuthContextClassifier,
             {
                 {"one code under Courses", QStringLiteral("<h1>Courses</h1><h2>MAT244</h2>"),
                  QStringLiteral("https://platform.example/"), mat, "COURSE_OR_OTHER"},
                 {"course code only in the address", QStringLiteral("<h1>Course home</h1>"),
                  QStringLiteral("https://platform.example/mat244/"), mat, "COURSE_OR_OTHER"},
             },
             "page_kind");
    // A code in the path is no proof of the course: /mat244/ yields an empty list although it
    // matches the courseCode argument, whereas a code in the title counts.
    runTable(ScriptTemplate::AuthContextClassifier,
             {
                 {"course code only in the address", QStringLiteral("<h1>Course home</h1>"),
                  QStringLiteral("https://platform.example/mat244/"), mat, Json::array()},
                 {"another course", QStringLiteral("<title>CSC108</title>"),
                  QStringLiteral("https://platform.example/"), mat, codes({"CSC108"})},
             },
             "course_codes");
    // A mismatch needs a different code that was actually read. With the empty list of the row
    // above, the course stays unproved but is not reported as wrong; CSC108 in the title against
    // MAT244 is reported.
    runTable(ScriptTemplate::AuthContextClassifier,
             {
                 {"no code: no mismatch", QStringLiteral("<h1>Course home</h1>"),
                  QStringLiteral("https://platform.example/mat244/"), mat, false},
                 {"another course: mismatch", QStringLiteral("<title>CSC108</title>"),
                  QStringLiteral("https://platform.example/"), mat, true},
             },
             "course_mismatch");
}

// The arguments of the launch script for course 42. In the tests "probe" describes the control
// found and "launch" clicks it, provided its target is the approved one; the empty default for
// approved is right for probing and lets no launch through.
Json launchArguments(const char* mode, const char* approved = "")
{
    return Json{{"canvasOrigin", "https://canvas.example"}, {"courseID", "42"}, {"launchAllowed", true},
                {"platformOrigin", "https://platform.example"}, {"mode", mode}, {"approvedTarget", approved}};
}

TEST_F(PageControlScripts, OfficialLaunchFindsTheOneControl)
{
    // The link and the form below are the two accepted shapes. Refused rows are derived from them
    // by a small replacement, so the change named in a row is what turns a target into null.
    const QString link = QStringLiteral("<h1>Module</h1><a href=\"https://platform.example/lti/course\">Go to tool</a>");
    const QString form = QStringLiteral("<h1>Module</h1><form method=post action=\"/courses/42/external_tools/7\">"
                                        "<input type=hidden name=x value=1><button>Load Homework in a new window</button>"
                                        "</form>");
    // A copy with a text input put in front of the button. The form's hidden input is allowed, so
    // this shows that it is the visible field which disqualifies it.
    QString formWithField = form;
    formWithField.replace(QLatin1String("<button"), QLatin1String("<input type=text name=t><button"));
    // Equal to the usual probe arguments but for the flag, so the refusal cannot come from the
    // page or the address.
    Json notAllowed = launchArguments("probe");
    notAllowed["launchAllowed"] = false;
    // Null means that nothing is offered. Two equal links are refused even though both lead to the
    // same place, because the script wants exactly one control. Course 420 checks that 42 is
    // compared as a whole and not as a prefix, and %73tart decodes to "start", so the words in a
    // target path are judged after decoding. The form's relative action is reported as an absolute
    // target on the Canvas origin.
    runTable(ScriptTemplate::OfficialLaunch,
             {
                 {"a tool link", link, kCanvasCourse, launchArguments("probe"),
                  Json{{"target", "https://platform.example/lti/course"}, {"method", "GET"}, {"label", "Go to tool"}}},
                 {"a launch form", form, kCanvasCourse, launchArguments("probe"),
                  Json{{"target", "https://canvas.example/courses/42/external_tools/7"},
                       {"method", "POST"},
                       {"label", "Load Homework in a new window"}}},
                 {"launch not allowed", link, kCanvasCourse, notAllowed, nullptr},
                 {"another course", link, QStringLiteral("https://canvas.example/courses/420/modules"),
                  launchArguments("probe"), nullptr},
                 {"two launch buttons", link + link, kCanvasCourse, launchArguments("probe"), nullptr},
                 {"a quiz heading", QString(link).replace("Module", "Quiz 3"), kCanvasCourse,
                  launchArguments("probe"), nullptr},
                 {"a visible field in the launch form", formWithField, kCanvasCourse, launchArguments("probe"),
                  nullptr},
                 {"submit in the target path", QString(link).replace("/lti/course", "/lti/submit_work"),
                  kCanvasCourse, launchArguments("probe"), nullptr},
                 {"start, percent-encoded", QString(link).replace("/lti/course", "/lti/%73tart"), kCanvasCourse,
                  launchArguments("probe"), nullptr},
                 {"a foreign target", QString(link).replace("platform.example", "elsewhere.example"), kCanvasCourse,
                  launchArguments("probe"), nullptr},
                 {"a target with a user name", QString(link).replace("//platform", "//ada@platform"), kCanvasCourse,
                  launchArguments("probe"), nullptr},
                 {"a target with a user name and password", QString(link).replace("//platform", "//ada:pw@platform"),
                  kCanvasCourse, launchArguments("probe"), nullptr},
                 {"launch of another target", link, kCanvasCourse,
                  launchArguments("launch", "https://platform.example/lti/other"), nullptr},
             });
}

// The control's own form is the one its click sends, wherever it stands:
// a form it names with form=, at the address its own formaction gives,
// resolved against the page's base.
TEST_F(PageControlScripts, OfficialLaunchReadsTheFormTheControlSends)
{
    // Stands outside the form and is tied to it by the form attribute alone, so a script that
    // looked for an enclosing form would find none.
    const char* button = "<button form=launch>Load Homework in a new window</button>";
    const QString hiddenLaunch = QStringLiteral("<h1>Module</h1><form id=launch method=post "
                                                "action=\"/courses/42/external_tools/7\"><input type=hidden name=x "
                                                "value=1></form>");
    // An input without a type is a text field, so the form this control names holds something a
    // student could have typed. It shares the id launch with the hidden form, so the same button
    // markup serves both rows.
    const QString answers = QStringLiteral("<h1>Module</h1><form id=launch method=post "
                                           "action=\"https://platform.example/lti/launch\"><input name=answer "
                                           "value=42></form>");
    // The form itself has a Canvas action and no method, which means GET. The button's own
    // formaction and formmethod override both, so what is sent is a POST to the platform, and that
    // is what the answer has to report.
    const QString ownTarget = QStringLiteral(
        "<h1>Module</h1><form action=\"/courses/42/external_tools/7\"><input type=hidden name=x value=1>"
        "<button formmethod=post formaction=\"https://platform.example/lti/launch\">Load Homework in a new "
        "window</button></form>");
    // The action "launch" gives /lti/launch on the platform through the base element. Resolved
    // against the page's own address it would be /courses/42/launch on Canvas, a different origin
    // altogether.
    const QString based = QStringLiteral("<base href=\"https://platform.example/lti/\"><h1>Module</h1><form "
                                         "method=post action=launch><input type=hidden name=x value=1><button>Load "
                                         "Homework in a new window</button></form>");
    // Shared by the last two rows: overriding the form and resolving through the base are two
    // routes to one and the same request.
    const Json toTool{{"target", "https://platform.example/lti/launch"},
                      {"method", "POST"},
                      {"label", "Load Homework in a new window"}};
    runTable(ScriptTemplate::OfficialLaunch,
             {
                 {"a control that names a hidden launch form", hiddenLaunch + button, kCanvasCourse,
                  launchArguments("probe"),
                  Json{{"target", "https://canvas.example/courses/42/external_tools/7"},
                       {"method", "POST"},
                       {"label", "Load Homework in a new window"}}},
                 {"a control that names a form with a visible field", answers + button, kCanvasCourse,
                  launchArguments("probe"), nullptr},
                 {"the control's own formaction and formmethod", ownTarget, kCanvasCourse, launchArguments("probe"),
                  toTool},
                 {"a relative action resolved by the page's base", based, kCanvasCourse, launchArguments("probe"),
                  toTool},
             });
}

// The control is clicked when its target is the approved one, however
// either spells it, and only then.
TEST_F(PageControlScripts, OfficialLaunchClicksOnlyTheApprovedTarget)
{
    struct Case {
        const char* href;
        const char* approved;
        bool clicks;
    };
    // Addresses match when they differ merely in how an unreserved character is written: %7e is
    // "~" and %74 is "t", whichever side has the encoded form. An encoded slash is not a slash, so
    // a%2flti and a/lti stay apart. An empty approval matches nothing.
    const Case cases[] = {
        {"https://platform.example/lti/course", "https://platform.example/lti/course", true},
        {"https://platform.example/%7eada/lti", "https://platform.example/~ada/lti", true},
        {"https://platform.example/~ada/lti", "https://platform.example/%7eada/lti", true},
        {"https://platform.example/l%74i/course", "https://platform.example/lti/course", true},
        {"https://platform.example/lti/course", "https://platform.example/lti/other", false},
        {"https://platform.example/a%2flti", "https://platform.example/a/lti", false},
        {"https://platform.example/lti/course", "", false},
    };
    WebView view(WebStore::ephemeral(), allowEverything());
    for (const Case& c : cases) {
        const std::string what = std::string(c.href) + " approved as " + c.approved;
        // The page's listener cancels the navigation, so the document is still there to be asked
        // afterwards, and it counts the clicks in a data attribute. The address is inserted by
        // arg(), which does not rescan inserted text, so a %7e or %74 in it arrives unchanged.
        ASSERT_TRUE(loadFixture(view, QStringLiteral(R"(<h1>Module</h1>
            <a id=go href="%1">Go to tool</a>
            <script>go.addEventListener("click", (e) => { e.preventDefault(); document.body.dataset.clicks = (+(document.body.dataset.clicks || 0)) + 1; });</script>)")
                                              .arg(QLatin1String(c.href)),
                                QUrl(kCanvasCourse)))
            << what;
        const ScriptResult result = callAndWait(view, scriptTemplate(ScriptTemplate::OfficialLaunch),
                                                launchArguments("launch", c.approved), true);
        ASSERT_TRUE(result.ok) << what << ": " << result.error.toStdString();
        // A refusal is a null answer with ok still true, not a script error; that is why ok is
        // asserted for both kinds of case.
        EXPECT_EQ(result.value, (c.clicks ? Json{{"state", "OFFICIAL_LAUNCH_REQUESTED"}} : Json())) << what;
        // Asks the page and not the script whether a click happened. The attribute is missing
        // before the first click, hence the fallback to '0'; a second click would read "2" and
        // fail as well.
        EXPECT_EQ(evaluateAndWait(view, QStringLiteral("document.body.dataset.clicks || '0'")).value,
                  Json(c.clicks ? "1" : "0"))
            << what;
    }
}

TEST_F(PageControlScripts, LtiPostCheckAcceptsOnlyTheApprovedLaunch)
{
    // relay stands for the caller's word that a relay page was reached in a verified way. It
    // defaults to false, so a row has to ask for it.
    const auto args = [](const char* target, bool relay = false) {
        return Json{{"canvasOrigin", "https://canvas.example"}, {"launchAllowed", true}, {"courseID", "42"},
                    {"verifiedRelay", relay}, {"target", target}};
    };
    const char* tool = "https://platform.example/lti/launch";
    // The two launch shapes told apart by their hidden fields: LTI 1.1 by lti_message_type, LTI
    // 1.3 by id_token together with state.
    const QString lti11 = QStringLiteral("<form method=post action=\"https://platform.example/lti/launch\">"
                                         "<input type=hidden name=lti_message_type value=basic></form>");
    const QString lti13 = QStringLiteral("<form method=post action=\"https://platform.example/lti/launch\">"
                                         "<input type=hidden name=id_token value=t><input type=hidden name=state "
                                         "value=s></form>");
    // Renaming the state field keeps the number of fields and the action as they were, so the
    // refusal comes from the missing name alone.
    QString tokenOnly = lti13;
    tokenOnly.replace(QLatin1String("name=state"), QLatin1String("name=other"));
    // A Canvas address without a course path. There the course cannot be read from the page's
    // address, so the same form is accepted with verifiedRelay and refused without it.
    const QString relay = QStringLiteral("https://canvas.example/api/lti/authorize_redirect");
    // Accepted rows have one hidden POST form to the target on a page of the course. A second
    // equal form already spoils it, as do an exam heading or an Authorize button elsewhere on the
    // page. The relay proof replaces the course path but not the Canvas origin: the row on the
    // platform's origin fails in spite of it. A submit button inside the launch form is no visible
    // field, so it does no harm, while an input outside that joins by its form attribute counts as
    // one of the form's own.
    runTable(ScriptTemplate::LtiPostCheck,
             {
                 {"LTI 1.1 launch", lti11, kCanvasCourse, args(tool), true},
                 {"LTI 1.3 launch", lti13, kCanvasCourse, args(tool), true},
                 {"id_token without state", tokenOnly, kCanvasCourse, args(tool), false},
                 {"another action", lti11, kCanvasCourse, args("https://platform.example/lti/other"), false},
                 {"two matching forms", lti11 + lti11, kCanvasCourse, args(tool), false},
                 {"a GET form", QString(lti11).replace("method=post", "method=get"), kCanvasCourse, args(tool), false},
                 {"a visible field", QString(lti11).replace("</form>", "<input name=q></form>"), kCanvasCourse,
                  args(tool), false},
                 {"an authorize button", lti11 + QStringLiteral("<button>Authorize</button>"), kCanvasCourse,
                  args(tool), false},
                 {"an exam heading", QStringLiteral("<h2>Final exam</h2>") + lti11, kCanvasCourse, args(tool), false},
                 {"relay page without proof", lti13, relay, args(tool), false},
                 {"relay page proved", lti13, relay, args(tool, true), true},
                 {"outside Canvas even with proof", lti13, QStringLiteral("https://platform.example/courses/42/x"),
                  args(tool, true), false},
                 // A decoy form named "forms" stands in for document.forms;
                 // its fieldset carries the launch's method, action and
                 // field name, while the real form sends a typed answer.
                 {"a decoy named forms", QStringLiteral("<form name=forms><fieldset method=post "
                                                        "action=\"https://platform.example/lti/launch\">"
                                                        "<input type=hidden name=lti_message_type value=basic>"
                                                        "</fieldset></form>")
                                             + QString(lti11).replace("</form>", "<input name=answer value=42></form>"),
                  kCanvasCourse, args(tool), false},
                 {"a field that joins the form from outside",
                  QString(lti11).replace("<form ", "<form id=launch ") + QStringLiteral("<input form=launch name=answer>"),
                  kCanvasCourse, args(tool), false},
                 {"the launch form's own submit button", QString(lti11).replace("</form>", "<button>Go</button></form>"),
                  kCanvasCourse, args(tool), true},
             });
}

// Every way the page can POST to the tool counts: a submit button's own
// formmethod and formaction, a button that names its form with form=, and
// an action that the page's base, not its address, resolves. Beside a
// hidden launch form as a decoy, and without it.
TEST_F(PageControlScripts, LtiPostCheckCountsEveryWayToPostToTheTool)
{
    const Json args{{"canvasOrigin", "https://canvas.example"}, {"launchAllowed", true}, {"courseID", "42"},
                    {"verifiedRelay", false}, {"target", "https://platform.example/lti/launch"}};
    // A complete launch by itself, as the seventh row confirms with true. When a row adds another
    // form and expects false, the refusal must therefore come from that other form having been
    // counted as a sender.
    const QString decoy = QStringLiteral("<form method=post action=\"https://platform.example/lti/launch\" hidden>"
                                         "<input type=hidden name=lti_message_type value=basic></form>");
    // Read by its form element alone this would be a GET search on Canvas. The button turns it
    // into a POST of the typed answer to the tool, so the check has to look at the submit buttons
    // and not just at form actions.
    const QString ownButton = QStringLiteral("<form action=/courses/42/search><input name=answer value=42>"
                                             "<button formmethod=post formaction=\"https://platform.example/lti/launch\">"
                                             "Check</button></form>");
    // The same override with the button placed after the form, connected by the form attribute;
    // looking at the form's descendants would miss it.
    const QString namingButton = QStringLiteral("<form id=answers action=/courses/42/search><input name=answer "
                                                "value=42></form><button form=answers formmethod=post "
                                                "formaction=\"https://platform.example/lti/launch\">Check</button>");
    // An input of type image submits its form like a button does and may carry its own formaction
    // and formmethod, so it belongs among the submit controls.
    const QString imageButton = QStringLiteral("<form action=/courses/42/search><input name=answer value=42>"
                                               "<input type=image alt=Check formmethod=post "
                                               "formaction=\"https://platform.example/lti/launch\"></form>");
    // The action resolves to /lti/launch on the platform because of the base element; by the
    // page's address alone it would look like a request to Canvas.
    const QString based = QStringLiteral("<base href=\"https://platform.example/lti/\"><form method=post "
                                         "action=launch><input name=answer value=42></form>");
    // Rows with the decoy show that a sender was counted; rows without it show that such a sender
    // is not itself mistaken for the launch. The last two rows are the positive side: the decoy
    // alone passes, and a hidden launch whose action needs the base to reach the tool passes too,
    // so resolving through the base works in both directions.
    runTable(ScriptTemplate::LtiPostCheck,
             {
                 {"a submit button's own target, with the decoy", decoy + ownButton, kCanvasCourse, args, false},
                 {"a submit button's own target alone", ownButton, kCanvasCourse, args, false},
                 {"a button naming its form, with the decoy", decoy + namingButton, kCanvasCourse, args, false},
                 {"an image button's own target, with the decoy", decoy + imageButton, kCanvasCourse, args, false},
                 {"an action the base resolves, with the decoy", decoy + based, kCanvasCourse, args, false},
                 {"an action the base resolves, alone", based, kCanvasCourse, args, false},
                 {"the decoy alone is the launch", decoy, kCanvasCourse, args, true},
                 {"a hidden launch reached through its base",
                  QStringLiteral("<base href=\"https://platform.example/lti/\"><form method=post action=launch>"
                                 "<input type=hidden name=lti_message_type value=basic></form>"),
                  kCanvasCourse, args, true},
             });
}

// The arguments of the check with no relay proof, leaving the target's spelling exactly as given;
// the spelling test depends on its not being normalised on the way.
Json ltiArguments(const QString& target)
{
    return Json{{"canvasOrigin", "https://canvas.example"}, {"launchAllowed", true}, {"courseID", "42"},
                {"verifiedRelay", false}, {"target", target.toStdString()}};
}

// The smallest form the check accepts as a launch. The action is inserted in a single arg() call,
// so percent escapes in an address are copied literally and not taken for place markers.
QString hiddenLaunchTo(const QString& action)
{
    return QStringLiteral("<form method=post action=\"%1\" hidden><input type=hidden name=lti_message_type "
                          "value=basic></form>")
        .arg(action);
}

// The opposite of hiddenLaunchTo: same method and action, but the input has no type and so is a
// visible text field. It can never be the launch, yet it sends to the tool when its action
// matches, and then it spoils a launch beside it.
QString answerTo(const QString& action)
{
    return QStringLiteral("<form method=post action=\"%1\"><input name=answer value=42></form>").arg(action);
}

// The tool's address reaches the check as the request spells it, which
// need not be how the page wrote it. Each pair is one address: written in
// the page one way and requested the other, the launch is still the
// sender, and an answer form so written beside a launch spelled like the
// request is a second sender. Each pair of different addresses stays
// apart: an answer form at the one is no sender to the other.
TEST_F(PageControlScripts, LtiPostCheckKnowsTheToolsAddressInEverySpelling)
{
    struct Spellings {
        const char* written;
        const char* requested;
    };
    // Differences that leave the address the same: an escaped unreserved letter or tilde, the case
    // of the hex digits (%2f and %2F), an escaped caret in the query, the case of the host, the
    // default port 443, an escaped ".." that climbs out of /x, and a fragment, which is not sent
    // with a request.
    const Spellings sameAddress[] = {
        {"https://platform.example/l%74i", "https://platform.example/lti"},
        {"https://platform.example/lti", "https://platform.example/l%74i"},
        {"https://platform.example/%7eada/lti", "https://platform.example/~ada/lti"},
        {"https://platform.example/~ada/lti", "https://platform.example/%7eada/lti"},
        {"https://platform.example/a%2flti", "https://platform.example/a%2Flti"},
        {"https://platform.example/lti?x=%5e", "https://platform.example/lti?x=^"},
        {"https://PLATFORM.example:443/lti", "https://platform.example/lti"},
        {"https://platform.example/x/%2e%2e/lti", "https://platform.example/lti"},
        {"https://platform.example/lti#launch", "https://platform.example/lti"},
    };
    // Differences that do matter: a real slash against an escaped one, the case of the path, a
    // port other than the default, an empty query against none, and %26 against "&", where one is
    // data and the other a separator.
    const Spellings differentAddresses[] = {
        {"https://platform.example/a/lti", "https://platform.example/a%2Flti"},
        {"https://platform.example/LTI", "https://platform.example/lti"},
        {"https://platform.example:8443/lti", "https://platform.example/lti"},
        {"https://platform.example/lti?", "https://platform.example/lti"},
        {"https://platform.example/lti?x=%26", "https://platform.example/lti?x=&"},
    };
    // Nine equal pairs with three rows each and five different pairs with two make 37 rows;
    // runTable loads each twice, so 74 pages go through one view. Adding a pair costs four or six
    // loads.
    std::vector<PageCase> cases;
    for (const Spellings& s : sameAddress) {
        const QString written = QString::fromLatin1(s.written);
        const QString requested = QString::fromLatin1(s.requested);
        const std::string pair = std::string(s.written) + " requested as " + s.requested;
        // The direct question: is a launch recognised when the page spells the tool's address
        // differently from the request.
        cases.push_back({"the launch written " + pair, hiddenLaunchTo(written), kCanvasCourse,
                         ltiArguments(requested), true});
        // Here the launch is spelled like the request and the answer form is not. Comparing raw
        // text would find the launch alone and say true, so the expected false proves that the
        // answer was recognised as a second sender.
        cases.push_back({"an answer written " + pair + ", beside the launch", hiddenLaunchTo(requested) + answerTo(written),
                         kCanvasCourse, ltiArguments(requested), false});
        // Matching addresses do not make an answer form a launch; without this row, a check that
        // accepted any form sending to the tool could go unnoticed for these spellings.
        cases.push_back({"an answer written " + pair + ", alone", answerTo(written), kCanvasCourse,
                         ltiArguments(requested), false});
    }
    for (const Spellings& s : differentAddresses) {
        const QString written = QString::fromLatin1(s.written);
        const QString requested = QString::fromLatin1(s.requested);
        const std::string pair = std::string(s.written) + " and " + s.requested;
        // A launch to a merely similar address is not the one requested, so no sender is found and
        // the answer is false.
        cases.push_back({"the launch at another address: " + pair, hiddenLaunchTo(written), kCanvasCourse,
                         ltiArguments(requested), false});
        // The mirror of the equal pairs: this launch is at the requested address and the answer
        // form at the other, so the answer is no sender to the tool and must not spoil the launch.
        // Treating the two addresses as one would turn this into false.
        cases.push_back({"an answer at another address: " + pair, hiddenLaunchTo(requested) + answerTo(written),
                         kCanvasCourse, ltiArguments(requested), true});
    }
    runTable(ScriptTemplate::LtiPostCheck, cases);
}

// A form in a frame of the page's own origin or in an open shadow root
// sends as well as one of the document's. What the page cannot read (a
// frame of another origin or in a sandbox of its own, an embed that shows
// no page of the page's own origin, an object that shows a picture) counts
// for nothing, whatever it holds: what it sends is its own origin's
// request, never the page's launch. An embed in a shadow root could show
// a page of the page's own that no window lists, and a page that nests
// more trees than the check reads is not read to its end: neither proves
// the launch.
TEST_F(PageControlScripts, LtiPostCheckCountsFormsInFramesAndShadowRoots)
{
    const QString tool = QStringLiteral("https://platform.example/lti");
    const QString launch = hiddenLaunchTo(tool);
    const QString answer = answerTo(tool);
    // A srcdoc page takes over the origin of the page around it, so the check can read it. The
    // attribute is in single quotes because the forms inside use double ones; markup that contains
    // a single quote would end it early, which is why scriptedShadow is never put in a frame here.
    const auto frame = [](const QString& inside) {
        return QStringLiteral("<iframe srcdoc='%1'></iframe>").arg(inside);
    };
    // The HTML parser turns such a template into an open shadow root while the page loads, with no
    // script involved.
    const auto shadow = [](const QString& inside) {
        return QStringLiteral("<div><template shadowrootmode=open>%1</template></div>").arg(inside);
    };
    // The same kind of root, attached by a script instead. The host has to stand directly before
    // the script element, which finds it as its previous sibling, and the content is a backtick
    // string so that the quotes in the markup survive.
    const auto scriptedShadow = [](const QString& inside) {
        return QStringLiteral("<div class=host></div><script>document.currentScript.previousElementSibling"
                              ".attachShadow({mode: 'open'}).innerHTML = `%1`;</script>")
            .arg(inside);
    };
    // Harmless filler: every host adds one shadow tree holding a numbered paragraph and no form,
    // so the count of trees is the only thing that grows.
    const auto shadowHosts = [](int count) {
        QString hosts;
        for (int i = 0; i < count; ++i)
            hosts += QStringLiteral("<div><template shadowrootmode=open><p>%1</p></template></div>").arg(i);
        return hosts;
    };
    // A readable tree counts just like the document: an answer or an Authorize button in it spoils
    // the launch, and the launch may itself stand in one. A sandbox gives the frame an origin of
    // its own, so its content is left out until allow-same-origin makes it readable again. The
    // same empty embed is tolerated in the document and refused in a shadow root. For the limit,
    // 63 hosts and the document are 64 trees and pass; with 64 hosts the launch is unchanged, yet
    // the answer is false.
    runTable(ScriptTemplate::LtiPostCheck,
             {
                 {"an answer in a frame, beside the launch", launch + frame(answer), kCanvasCourse, ltiArguments(tool),
                  false},
                 {"an answer in a shadow root, beside the launch", launch + shadow(answer), kCanvasCourse,
                  ltiArguments(tool), false},
                 {"an answer in a scripted shadow root, beside the launch", launch + scriptedShadow(answer),
                  kCanvasCourse, ltiArguments(tool), false},
                 {"an answer in a shadow root inside a frame", launch + frame(shadow(answer)), kCanvasCourse,
                  ltiArguments(tool), false},
                 {"an answer in a frame inside a shadow root", launch + shadow(frame(answer)), kCanvasCourse,
                  ltiArguments(tool), false},
                 {"a frame's submit button that posts to the tool",
                  launch
                      + frame(QStringLiteral("<form action=/courses/42/search><input name=answer value=42><button "
                                             "formmethod=post formaction=\"%1\">Check</button></form>")
                                  .arg(tool)),
                  kCanvasCourse, ltiArguments(tool), false},
                 {"an authorize button in a frame", launch + frame(QStringLiteral("<button>Authorize</button>")),
                  kCanvasCourse, ltiArguments(tool), false},
                 {"the launch in a frame", frame(launch), kCanvasCourse, ltiArguments(tool), true},
                 {"the launch in a shadow root", shadow(launch), kCanvasCourse, ltiArguments(tool), true},
                 {"a sandboxed frame", launch + QStringLiteral("<iframe sandbox srcdoc='<p>Hi</p>'></iframe>"),
                  kCanvasCourse, ltiArguments(tool), true},
                 {"an answer in a sandboxed frame that may run scripts and send forms",
                  launch + QStringLiteral("<iframe sandbox='allow-scripts allow-forms' srcdoc='%1'></iframe>").arg(answer),
                  kCanvasCourse, ltiArguments(tool), true},
                 {"an answer in a sandboxed frame the page may read",
                  launch + QStringLiteral("<iframe sandbox='allow-same-origin' srcdoc='%1'></iframe>").arg(answer),
                  kCanvasCourse, ltiArguments(tool), false},
                 {"an answer in a frame of another origin",
                  launch + QStringLiteral("<iframe src='data:text/html,%1'></iframe>").arg(answer), kCanvasCourse,
                  ltiArguments(tool), true},
                 {"an embed that shows nothing", launch + QStringLiteral("<embed src=/page.html>"), kCanvasCourse,
                  ltiArguments(tool), true},
                 {"an embed in a shadow root that shows nothing", launch + shadow(QStringLiteral("<embed src=/page.html>")),
                  kCanvasCourse, ltiArguments(tool), false},
                 {"a picture in an embed",
                  launch + QStringLiteral("<embed src=\"data:image/gif;base64,R0lGODlhAQABAAAAACw=\" type=image/gif>"),
                  kCanvasCourse, ltiArguments(tool), true},
                 {"a picture in an object holds no document",
                  launch + QStringLiteral("<object data=\"data:image/gif;base64,R0lGODlhAQABAAAAACw=\" "
                                          "type=image/gif></object>"),
                  kCanvasCourse, ltiArguments(tool), true},
                 {"as many trees as the check reads", launch + shadowHosts(63), kCanvasCourse, ltiArguments(tool),
                  true},
                 {"one tree more", launch + shadowHosts(64), kCanvasCourse, ltiArguments(tool), false},
             });
}

TEST_F(PageControlScripts, LmsOnlyNoticeIsRecognised)
{
    // This script takes no arguments and is evaluated as an expression, so the test loads its
    // pages itself and repeats by hand the named-elements load that runTable would make.
    WebView view(WebStore::ephemeral(), allowEverything());
    const QUrl address(QStringLiteral("https://platform.example/courses/1"));
    const QString notice = QStringLiteral("<p>This page can only be accessed by logging in through your "
                                          "LMS or Single Sign-On.</p>");
    ASSERT_TRUE(loadFixture(view, notice, address));
    EXPECT_EQ(evaluateAndWait(view, scriptTemplate(ScriptTemplate::LmsOnlyTest), true).value, true);
    ASSERT_TRUE(loadFixture(view, withNamedElements(notice), address));
    EXPECT_EQ(evaluateAndWait(view, scriptTemplate(ScriptTemplate::LmsOnlyTest), true).value, true)
        << "an image named body is not the body";
    // The negative case: ordinary login wording must not be taken for the notice, otherwise a true
    // above would prove little.
    ASSERT_TRUE(loadFixture(view, QStringLiteral("<p>Log in</p>"), address));
    EXPECT_EQ(evaluateAndWait(view, scriptTemplate(ScriptTemplate::LmsOnlyTest), true).value, false);
}

TEST_F(PageControlScripts, DialogStates)
{
    // The base for several rows. Its text is counted as 27 characters for the sentence, a
    // separator and 5 for "Close", which makes the 33 in unsafeShape.
    const QString welcome = QStringLiteral("<div role=dialog><p>Welcome to the course tools</p>"
                                           "<button>Close</button></div>");
    // The same arithmetic gives 32 + 1 + 5 = 38. The close button looks as harmless as the one
    // above, so the wording alone has to decide.
    const QString terms = QStringLiteral("<div role=dialog><p>We updated our terms of service.</p>"
                                         "<button>Close</button></div>");
    const QString address = QStringLiteral("https://platform.example/c/1");
    const Json none = Json::object();
    // A text input adds no characters, so the count stays at 33 and has_inputs is the single flag
    // that separates this dialog from the welcome one.
    Json unsafeShape{{"characters", 33}, {"has_inputs", true}, {"has_form", false},
                     {"assessment", false}, {"mutation", false}, {"access_code", false}};
    // Expected answers are complete, so it matters that shape accompanies CONSENT_REQUIRED and
    // UNSAFE but not NONE or UNKNOWN. The terms row has assessment set and still answers
    // CONSENT_REQUIRED, so that flag does not displace the consent verdict. UNKNOWN covers
    // whatever is not clear enough to act on: two dialogs, text that is not informational, two
    // close choices, or a close link that leads to another page. An OK button outside a dialog is
    // not considered.
    runTable(ScriptTemplate::DialogDismissal,
             {
                 {"no dialog, a bare OK button", QStringLiteral("<p>Welcome</p><button>OK</button>"), address, none,
                  Json{{"state", "NONE"}}},
                 {"two dialogs", welcome + welcome, address, none, Json{{"state", "UNKNOWN"}}},
                 {"updated terms with a Close button", terms, address, none,
                  Json{{"state", "CONSENT_REQUIRED"},
                       {"shape",
                        {{"characters", 38}, {"has_inputs", false}, {"has_form", false}, {"assessment", true},
                         {"mutation", false}, {"access_code", false}}}}},
                 {"welcome with a text field", QString(welcome).replace("<button", "<input type=text><button"),
                  address, none, Json{{"state", "UNSAFE"}, {"shape", unsafeShape}}},
                 {"a quiz starting", QStringLiteral("<dialog open>Help: your quiz timer will begin. <button>OK</button>"
                                                    "</dialog>"),
                  address, none, Json{{"state", "UNSAFE"},
                                      {"shape",
                                       {{"characters", 36}, {"has_inputs", false}, {"has_form", false},
                                        {"assessment", true}, {"mutation", true}, {"access_code", false}}}}},
                 {"not informational", QStringLiteral("<div role=alertdialog><p>Heads up</p><button>Close</button>"
                                                      "</div>"),
                  address, none, Json{{"state", "UNKNOWN"}}},
                 {"two close choices", QString(welcome).replace("</div>", "<a href=#x>Dismiss</a></div>"), address,
                  none, Json{{"state", "UNKNOWN"}}},
                 {"a close link that leaves", QString(welcome).replace("<button>Close</button>",
                                                                       "<a href=/away>Close</a>"),
                  address, none, Json{{"state", "UNKNOWN"}}},
             });
}

TEST_F(PageControlScripts, WelcomeDialogIsHiddenAndItsButtonNotClicked)
{
    // Separate from the table because this row has an effect on the page, which is inspected after
    // the answer.
    WebView view(WebStore::ephemeral(), allowEverything());
    ASSERT_TRUE(loadFixture(view, QStringLiteral(R"(<div id=d role=dialog><p>Welcome! A quick tutorial.</p>
        <button id=b>Got it</button></div>
        <script>b.addEventListener("click", () => { document.body.dataset.clicked = "yes"; });</script>)"),
                            QUrl(QStringLiteral("https://platform.example/c/1"))));
    const ScriptResult result = callAndWait(view, scriptTemplate(ScriptTemplate::DialogDismissal), Json::object(), true);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // The label names the button that was found, not one that was pressed; the proof entries are
    // compared in order, so rearranging them in the script breaks this.
    EXPECT_EQ(result.value,
              (Json{{"state", "SAFE_DISMISS"},
                    {"label", "Got it"},
                    {"proof",
                     {"dialog", "informational", "no_inputs", "no_assessment_or_mutation", "local_presentation_only",
                      "no_site_action_invoked"}}}));
    // The dialog must be hidden both for display and for assistive technology, and the listener
    // must have left no mark. An unset data attribute would be undefined, so it is turned into
    // null to have a definite JSON value to compare.
    EXPECT_EQ(evaluateAndWait(view, QStringLiteral("[d.hidden, d.getAttribute('aria-hidden'), "
                                                   "document.body.dataset.clicked || null]")).value,
              (Json{true, "true", nullptr}));
}

TEST_F(PageControlScripts, SettleWaitsForQuietButNotForever)
{
    // The settle script's timers run on a fake clock and the page changes
    // only when the test changes it, so no step races the machine's time.
    WebView view(WebStore::ephemeral(), allowEverything());
    const QUrl address(QStringLiteral("https://platform.example/c/1"));
    // Empty while the script is still waiting; the callback fills it through the captured
    // reference. Testing it for false therefore means "not finished yet", which is a different
    // thing from a failed result.
    std::optional<ScriptResult> settled;
    // Order matters here: loading gives a fresh document, the fake timers go into that document,
    // and only then is the settle script called, so that the timers it sets are fake ones. An
    // assertion that fails in here returns from the lambda and not from the test.
    const auto startSettling = [&] {
        ASSERT_TRUE(loadFixture(view, QStringLiteral("<p id=t>0</p>"), address));
        ASSERT_TRUE(installFakeTimers(view));
        settled.reset();
        view.callFunction(scriptTemplate(ScriptTemplate::DomSettle), Json::object(), true,
                          [&](ScriptResult r) { settled = std::move(r); });
        // A second evaluation, waited for to its end, gives the settle call its turn in the page
        // before a test moves the clock.
        ASSERT_TRUE(evaluateAndWait(view, QStringLiteral("true"), true).ok);
    };
    const auto advance = [&](int milliseconds) { ASSERT_TRUE(advanceFakeTimers(view, milliseconds)); };
    // Alters the text of one element, which is enough to count as a change of the document. Adding
    // 1 makes the new text differ from the old one each time. The trailing true gives the
    // evaluation a plain value to return.
    const auto changePage = [&] {
        ASSERT_TRUE(evaluateAndWait(view, QStringLiteral("t.textContent = String(+t.textContent + 1); true")).ok);
    };
    // Used after the last millisecond of each scenario. The presence of a result is asserted
    // first, since the lines after it dereference the optional.
    const auto expectSettled = [&](const char* what) {
        ASSERT_TRUE(settled) << what;
        EXPECT_TRUE(settled->ok) << what << ": " << settled->error.toStdString();
        EXPECT_EQ(settled->value, (Json{{"ready", "complete"}})) << what;
    };

    // Checks the boundary from both sides: still waiting at 349 ms, finished at 350.
    startSettling();
    advance(349);
    EXPECT_FALSE(settled) << "a quiet page is waited for 350 ms";
    advance(1);
    expectSettled("quiet for 350 ms");

    startSettling();
    advance(200);
    // The change comes at 200 ms, so the wait ends at 200 + 350 = 550. At 549 the page has been
    // loaded for longer than 350 ms and must still be waited for, which it would not be if the
    // change were ignored.
    changePage();
    advance(349);
    EXPECT_FALSE(settled) << "a change starts the quiet wait again";
    advance(1);
    expectSettled("quiet for 350 ms after the change");

    startSettling();
    // Fifteen rounds put changes at 100, 200 and so on up to 1500 ms, and no gap reaches 350. The
    // last change alone would allow an end at 1850, so the finish at 1600 can come from the upper
    // limit and nothing else: 1500 + 99 is still waiting, one more millisecond ends it.
    for (int elapsed = 0; elapsed < 1500; elapsed += 100) {
        advance(100);
        changePage();
    }
    advance(99);
    EXPECT_FALSE(settled) << "a page changing every 100 ms is waited for up to 1600 ms";
    advance(1);
    expectSettled("a page that never settles still ends the wait");
}

TEST_F(PageControlScripts, CourseListProbe)
{
    // Each link exercises one rule: a mail address in the label, a query in the address, a label
    // that starts something, a number in a harmless label, and a link without a course code. The
    // navigation heading carries a code of its own to show that it is left out of the labels and
    // codes.
    const QString list = QStringLiteral(R"(<title>Platform</title><main><h1>My courses</h1>
        <h3>MAT244 Winter</h3>
        <a href="/courses/1">MAT244 Differential equations (ada@school.example)</a>
        <a href="/courses/2?tab=1">CSC108 Programming</a>
        <a href="/courses/3">PHY131 Start quiz</a>
        <a href="/courses/4">STA247 12 assessments</a>
        <a href="/about">About</a>
        <nav><h2>CHM135 menu</h2></nav></main><p>Log out</p>)");
    const QString address = QStringLiteral("https://platform.example/courses");
    // About is missing from course_links because its label has no code. The link with a query
    // loses its reference and safe_link, the "Start quiz" link keeps its reference but not
    // safe_link, and the mail address is replaced by [email]. The codes of links stay with the
    // links: visible_course_codes has just the one from the h3 heading. body_size does count the
    // navigation and the unreplaced mail address: 152 characters in nine pieces and 8 separators
    // give 160.
    runTable(ScriptTemplate::CourseListProbe,
             {
                 {"a directory", list, address, Json::object(),
                  Json{{"page_kind", "COURSE_DIRECTORY"},
                       {"reference", "https://platform.example/courses"},
                       {"reference_has_transient", false},
                       {"course_labels", {"MAT244 Winter"}},
                       {"visible_course_codes", codes({"MAT244"})},
                       {"course_links",
                        {{{"label", "MAT244 Differential equations ([email])"},
                          {"course_codes", codes({"MAT244"})},
                          {"reference", "https://platform.example/courses/1"},
                          {"safe_link", true}},
                         {{"label", "CSC108 Programming"},
                          {"course_codes", codes({"CSC108"})},
                          {"reference", ""},
                          {"safe_link", false}},
                         {{"label", "PHY131 Start quiz"},
                          {"course_codes", codes({"PHY131"})},
                          {"reference", "https://platform.example/courses/3"},
                          {"safe_link", false}},
                         {{"label", "STA247 12 assessments"},
                          {"course_codes", codes({"STA247"})},
                          {"reference", "https://platform.example/courses/4"},
                          {"safe_link", true}}}},
                       {"list_complete", true},
                       {"unsafe_context", false},
                       {"auth", "VALID"},
                       {"ready", "complete"},
                       {"body_size", 160}}},
             });
    // Signs that more courses may exist make the list incomplete: an enabled Load more button,
    // even outside main, or a search box. A disabled Next button means the end has been reached
    // and leaves it complete. Without the directory heading the links are the same, but
    // completeness is not claimed.
    runTable(ScriptTemplate::CourseListProbe,
             {
                 {"a Load more button", list + QStringLiteral("<button>Load more</button>"), address, Json::object(),
                  false},
                 {"a disabled Next button", list + QStringLiteral("<button disabled>Next</button>"), address,
                  Json::object(), true},
                 {"a search box", QString(list).replace("</main>", "<input type=search></main>"), address,
                  Json::object(), false},
                 {"not a directory", QString(list).replace("My courses", "Welcome"), address, Json::object(), false},
             },
             "list_complete");
    // Same page and path as the first table, where the flag is false; the query in the page's own
    // address is what sets it.
    runTable(ScriptTemplate::CourseListProbe,
             {
                 {"an address with a query", list, address + QStringLiteral("?page=2"), Json::object(), true},
             },
             "reference_has_transient");
    // An attempt heading marks the page by its wording alone; the page has no form, button or link
    // that could have caused the flag.
    runTable(ScriptTemplate::CourseListProbe,
             {
                 {"an attempt to start", QStringLiteral("<h1>Start attempt: MAT244 quiz</h1>"), address,
                  Json::object(), true},
             },
             "unsafe_context");
}

// Builds an expected target, which also serves as the expected argument of a replay. The url
// member is left out when not given, since answers are compared exactly and a null member would
// not equal an absent one.
Json target(const char* kind, const char* label, const char* role, const char* url = nullptr)
{
    Json t{{"kind", kind}, {"label", label}, {"role", role}};
    if (url)
        t["url"] = url;
    return t;
}

// With both defaults this is a first search with nothing visited. A non-empty expected makes it a
// replay, where the script has to find that very target again instead of ranking what is there.
Json discovery(Json expected = Json::object(), Json visited = Json::array())
{
    return Json{{"expected", std::move(expected)}, {"visited", std::move(visited)}};
}

TEST_F(PageControlScripts, NavigationTargetsAreRankedAndNeverGuessed)
{
    const QString address = QStringLiteral("https://platform.example/c/1");
    // Lessons comes first in the document, so choosing Assignments shows ranking at work and not
    // mere document order.
    const QString tabs = QStringLiteral("<div role=tablist><button role=tab>Lessons</button>"
                                        "<button role=tab>Assignments</button></div>");
    // Skipping a visited or an already selected tab moves on to the next candidate, whereas a
    // replay gives null when two tabs carry the label, as there is no telling which was meant. A
    // pointer-styled wrapper around its own button is not such a doubt and counts as one control.
    // Links are answered with an absolute url for the caller to open; a query, an attempt path or
    // remainingLinks of 0 leaves none. Digits and words such as Submit in a label rule a control
    // out.
    runTable(ScriptTemplate::NavigationDiscovery,
             {
                 {"the work tab ranks first", tabs, address, discovery(),
                  target("SELECT_TAB", "Assignments", "tab")},
                 {"a visited label is skipped", tabs, address, discovery(Json::object(), Json{"assignments"}),
                  target("SELECT_TAB", "Lessons", "tab")},
                 {"an already selected tab is skipped",
                  QString(tabs).replace("role=tab>Assignments", "role=tab aria-selected=true>Assignments"), address,
                  discovery(), target("SELECT_TAB", "Lessons", "tab")},
                 {"a link is followed, not clicked", QStringLiteral("<a href=/c/1/tasks>Upcoming work</a>"),
                  address, discovery(), target("FOLLOW_LINK", "Upcoming work", "link", "https://platform.example/c/1/tasks")},
                 {"a link with a query is no target", QStringLiteral("<a href=/c/1/tasks?x=1>Homework</a>"),
                  address, discovery(), nullptr},
                 {"a link toward an attempt is no target",
                  QStringLiteral("<a href=/c/1/attempt>Homework</a>"), address, discovery(), nullptr},
                 {"no links left",
                  QStringLiteral("<a href=/c/1/tasks>Homework</a>"), address,
                  Json{{"expected", Json::object()}, {"visited", Json::array()}, {"remainingLinks", 0}}, nullptr},
                 {"a label with a digit or an unsafe word",
                  QStringLiteral("<button>Assignments 3</button><button>Submit assignments</button>"), address,
                  discovery(), nullptr},
                 {"a plain div without a pointer is no control", QStringLiteral("<div>Assignments</div>"), address,
                  discovery(), nullptr},
                 {"a disclosure", QStringLiteral("<div aria-expanded=false>Problem sets</div>"), address, discovery(),
                  target("EXPAND_LIST", "Problem sets", "disclosure")},
                 {"replay: two sibling tabs with the label", tabs + tabs, address,
                  discovery(target("SELECT_TAB", "assignments", "tab")), nullptr},
                 {"replay: a wrapper and its button are one control",
                  QStringLiteral("<div style=cursor:pointer aria-label=Assignments><button>Assignments</button>"
                                 "</div>"),
                  address, discovery(target("SELECT_TAB", "Assignments", "navigation")),
                  target("SELECT_TAB", "Assignments", "navigation")},
             });
}

TEST_F(PageControlScripts, NavigationClicksTheChosenTab)
{
    WebView view(WebStore::ephemeral(), allowEverything());
    // Both tabs log three event types under their own id, so an event that went to Lessons, a
    // missing mouse step or a repeated click would all change the string that is read back.
    ASSERT_TRUE(loadFixture(view, QStringLiteral(R"(<div role=tablist><button role=tab id=l>Lessons</button>
        <button role=tab id=a>Assignments</button></div>
        <script>for (const t of [l, a]) for (const type of ["mousedown", "mouseup", "click"])
          t.addEventListener(type, () => { document.body.dataset.events = (document.body.dataset.events || "") + t.id + ":" + type + " "; });</script>)"),
                            QUrl(QStringLiteral("https://platform.example/c/1"))));
    const ScriptResult result =
        callAndWait(view, scriptTemplate(ScriptTemplate::NavigationDiscovery), discovery(), true);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // The answer alone would not show that the tab was operated, and the event log alone would not
    // show what the caller was told, so both are checked.
    EXPECT_EQ(result.value, target("SELECT_TAB", "Assignments", "tab"));
    // mousedown, mouseup and click on the Assignments tab only, in that order.
    EXPECT_EQ(evaluateAndWait(view, QStringLiteral("document.body.dataset.events")).value, "a:mousedown a:mouseup a:click ");
}

} // namespace
