#pragma once

// The loopback HTTPS pages standing in for the school's Canvas and the
// platforms, shared by the browser's end-to-end tests and the driven
// sign-in: a Canvas course entry with one tool launch control and its
// launch relays, platform course pages (some drawn in unusual ways),
// dialogs, a late list, the practice class page, WeBWorK's course pages and
// sign-in form, an access-code form and the pages that refuse, never
// answer, never finish, stay white, stay busy or draw nothing to read.
// Served by FixtureHttpsProxy.
#include "fixture_https_proxy.h"

#include <QByteArray>

#include <optional>
#include <utility>

namespace fw::test {

// One course row of the platform's assignment list, with the sign-out link
// a signed-in page shows.
inline QByteArray coursePage(const char* code, bool signedIn = true)
{
    return QByteArray("<title>") + code + " Calculus</title><main><h1>" + code
        + R"( Calculus</h1><h2>Assignments</h2>
        <p>Showing 1-2 of 2 assignments</p>
        <table><thead><tr><th>Name</th><th>Status</th><th>Due</th></tr></thead>
        <tr><td><a href="/courses/math101/a/1">Essay 1</a></td><td>Submitted</td><td>Jan 5</td></tr>
        <tr><td><a href="/courses/math101/a/2">Essay 2</a></td><td>Not submitted</td><td>Jan 9</td></tr>
        </table></main>)"
        + (signedIn ? QByteArray(R"(<p>Logged in as Ada</p><a href="/logout">Log out</a>)") : QByteArray());
}

// The Canvas course page with its one tool launch control, and the launch
// page the tool opens in its window, which posts itself to the platform.
const QByteArray kCanvasEntry = R"(<h1>Week 3 homework</h1>
    <a href="https://canvas.school.test/courses/42/external_tools/5" target="_blank">Load Platform in a new window</a>)";
// A course page of Canvas that asks to sign in again, beside the same
// launch control.
const QByteArray kCanvasEntrySignedOut = R"(<h1>Week 3 homework</h1><p>Please log in to Canvas to continue.</p>
    <a href="https://canvas.school.test/courses/42/external_tools/5" target="_blank">Load Platform in a new window</a>)";
const QByteArray kLtiRelay = R"(<p>Loading</p><form id="f" method="post" action="https://platform.test/lti">
    <input type="hidden" name="lti_message_type" value="basic-lti-launch-request"></form>
    <script>document.getElementById("f").submit();</script>)";

// The same entry with an LTI 1.3 tool: its launch page posts the signed
// token and state to the platform.
const QByteArray kCanvasEntry13 = R"(<h1>Week 4 homework</h1>
    <a href="https://canvas.school.test/courses/42/external_tools/6" target="_blank">Load Platform in a new window</a>)";
const QByteArray kLti13Relay = R"(<p>Loading</p><form id="f" method="post" action="https://platform.test/lti13">
    <input type="hidden" name="id_token" value="eyJ0eXAiOiJKV1QifQ.e30.sig">
    <input type="hidden" name="state" value="state-4711"></form>
    <script>document.getElementById("f").submit();</script>)";

// Canvas course pages that try to pass a visible answer off as the tool's
// launch, each beside a hidden launch form as a decoy: a submit button that
// posts its own form to the tool, a relative action that the page's base
// resolves to the tool, and a launch control that names the answer form
// with form=. The first two send themselves; the third waits for the
// official launch to click it. The plain launch page is the comparison.
inline QByteArray launchDecoyAt(const char* action)
{
    return QByteArray(R"(<form method="post" action=")") + action + R"(" hidden>
    <input type="hidden" name="lti_message_type" value="basic-lti-launch-request"></form>)";
}
const QByteArray kLaunchDecoy = launchDecoyAt("https://platform.test/lti");
const QByteArray kSubmitButtonPostsAnswer = R"(<h1>Week 3 homework</h1>)" + kLaunchDecoy
    + R"(<form action="/courses/42/search"><input name="answer" value="42">
    <button id="send" formmethod="post" formaction="https://platform.test/lti">Check</button></form>
    <script>document.getElementById("send").click();</script>)";
const QByteArray kBasePostsAnswer = R"(<base href="https://platform.test/"><h1>Week 3 homework</h1>)" + kLaunchDecoy
    + R"(<form id="f" method="post" action="lti"><input name="answer" value="42"></form>
    <script>document.getElementById("f").submit();</script>)";
const QByteArray kLaunchControlNamesAnswers = R"(<h1>Week 3 homework</h1>)" + kLaunchDecoy
    + R"(<form id="answers" action="/courses/42/search"><input name="answer" value="42"></form>
    <button form="answers" formmethod="post" formaction="https://platform.test/lti">Load Platform in a new window</button>)";
const QByteArray kPlainLaunch = R"(<h1>Week 3 homework</h1><form id="f" method="post" action="https://platform.test/lti">
    <input type="hidden" name="lti_message_type" value="basic-lti-launch-request"></form>
    <script>document.getElementById("f").submit();</script>)";

// The answer sent to the tool's address in another spelling than the
// decoy's (an escaped letter, a lower-case escape of "~" or of "/"), with
// the decoy and alone; the answer sent from a frame of the page and from a
// shadow root of it, beside the decoy; and a real launch whose address
// holds a lower-case escape.
inline QByteArray answerPostedTo(const char* action, const char* decoyAction)
{
    return R"(<h1>Week 3 homework</h1>)" + (decoyAction ? launchDecoyAt(decoyAction) : QByteArray())
        + R"(<form id="f" method="post" action=")" + action + R"("><input name="answer" value="42"></form>
    <script>document.getElementById("f").submit();</script>)";
}
const QByteArray kAnswerSentFromAFrame = R"(<h1>Week 3 homework</h1>)" + kLaunchDecoy
    + R"(<iframe src="/courses/42/modules/items/41/answers"></iframe>)";
const QByteArray kAnswerFrame = answerPostedTo("https://platform.test/lti", nullptr);
const QByteArray kAnswerSentFromAShadowRoot = R"(<h1>Week 3 homework</h1>)" + kLaunchDecoy
    + R"(<div id="host"></div><script>
    const root = document.getElementById("host").attachShadow({mode: "open"});
    root.innerHTML = `<form method="post" action="https://platform.test/lti"><input name="answer" value="42"></form>`;
    root.querySelector("form").submit();</script>)";
const QByteArray kLaunchWithAnEscape = R"(<h1>Week 3 homework</h1>
    <form id="f" method="post" action="https://platform.test/%7eada/lti">
    <input type="hidden" name="lti_message_type" value="basic-lti-launch-request"></form>
    <script>document.getElementById("f").submit();</script>)";

// The answer sent to the tool's host at an address that carries a user
// name, or a user name and a password, with and without the decoy.
const QByteArray kAnswerWithUserName = answerPostedTo("https://ada@platform.test/lti", "https://platform.test/lti");
const QByteArray kAnswerWithUserNameAlone = answerPostedTo("https://ada@platform.test/lti", nullptr);
const QByteArray kAnswerWithPassword = answerPostedTo("https://ada:pw@platform.test/lti", "https://platform.test/lti");
const QByteArray kAnswerWithPasswordAlone = answerPostedTo("https://ada:pw@platform.test/lti", nullptr);

// Real launch pages hold more than the launch: a video of the tool, an SVG
// clip, a sandboxed transcript, a page of the tool in an object, a video of
// another site, one of the school's sign-in site. Each page posts its
// launch once the frame has loaded (its load event, with a document the
// page can no longer read or an SVG it can), or at once while the server
// still holds the frame's own address back, so that it has not loaded.
// The browser loads no frame of a third site and no srcdoc frame at all:
// those pages post at once beside a frame that stays empty.
inline QByteArray launchBeside(const char* frame, bool afterFrameLoads)
{
    const QByteArray launch = R"(<h1>Week 3 homework</h1><script>
    function launchOnceLoaded(e) {
      let svg = null;
      try { svg = e.getSVGDocument(); } catch (x) {}
      if (svg || e.contentDocument === null) document.getElementById("f").submit();
    }</script><form id="f" method="post" action="https://platform.test/lti">
    <input type="hidden" name="lti_message_type" value="basic-lti-launch-request"></form>)";
    QByteArray markup = frame;
    markup.replace("LOADED", afterFrameLoads ? R"html(onload="launchOnceLoaded(this)")html" : "");
    return launch + markup
        + (afterFrameLoads ? QByteArray() : QByteArray(R"(<script>document.getElementById("f").submit();</script>)"));
}
// The frames, each at an address whose "/held/" twin the server holds.
inline constexpr const char* kToolVideoFrame = R"(<iframe src="https://platform.test/ADDRESSembed/video" LOADED></iframe>)";
inline constexpr const char* kSvgClipEmbed = R"(<embed src="/ADDRESSmedia/clip.svg" type="image/svg+xml" LOADED>)";
inline constexpr const char* kSandboxedTranscript
    = R"(<iframe sandbox="allow-scripts" src="/ADDRESSmedia/transcript" LOADED></iframe>)";
inline constexpr const char* kSandboxedSrcdoc = R"(<iframe sandbox srcdoc="<p>Transcript</p>" LOADED></iframe>)";
inline constexpr const char* kToolPageObject
    = R"(<object data="https://platform.test/ADDRESSembed/page" type="text/html" LOADED></object>)";
inline constexpr const char* kForeignVideoFrame = R"(<iframe src="https://video.test/ADDRESSembed/1" LOADED></iframe>)";
inline constexpr const char* kSignInSiteVideoFrame
    = R"(<iframe src="https://sso.school.test/ADDRESSembed/1" LOADED></iframe>)";
inline QByteArray loadedFrameLaunch(const char* frame)
{
    return launchBeside(QByteArray(frame).replace("ADDRESS", "").constData(), true);
}
inline QByteArray emptyFrameLaunch(const char* frame)
{
    return launchBeside(QByteArray(frame).replace("ADDRESS", "").constData(), false);
}
inline QByteArray heldFrameLaunch(const char* frame)
{
    return launchBeside(QByteArray(frame).replace("ADDRESS", "held/").constData(), false);
}
// What the frames show once let through.
const QByteArray kSvgClip = R"(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="40">)"
                            R"(<rect width="80" height="40" fill="#369"/></svg>)";
const QByteArray kVideoPage = R"(<p>Video</p><video width="320" height="180"></video>)";

// The answer form of a Canvas page again, shown by the launch page in an
// object and in an embed.
const QByteArray kAnswerSentFromAnObject = R"(<h1>Week 3 homework</h1>)" + kLaunchDecoy
    + R"(<object data="/courses/42/modules/items/41/answers" type="text/html"></object>)";
const QByteArray kAnswerSentFromAnEmbed = R"(<h1>Week 3 homework</h1>)" + kLaunchDecoy
    + R"(<embed src="/courses/42/modules/items/41/answers" type="text/html">)";

// Those pages as the tests walk them: where each stands, whether its POST
// to the tool is the launch, and whether the page itself tries one (the
// third is sent only if the official launch clicks its control); and the
// frame address the server holds back until the case is over, if any.
struct LaunchPostCase {
    const char* what;
    const char* entry;
    bool launches;
    bool pageTriesPost;
    const char* heldFrame = nullptr;
};
inline constexpr LaunchPostCase kLaunchPostCases[] = {
    {"a submit button's own target", "https://canvas.school.test/courses/42/modules/items/30", false, true},
    {"an action the page's base resolves", "https://canvas.school.test/courses/42/modules/items/31", false, true},
    {"a launch control naming the answer form", "https://canvas.school.test/courses/42/modules/items/32", false,
     false},
    {"the plain launch", "https://canvas.school.test/courses/42/modules/items/33", true, true},
    {"an answer to l%74i beside a launch to lti", "https://canvas.school.test/courses/42/modules/items/34", false,
     true},
    {"an answer to l%74i alone", "https://canvas.school.test/courses/42/modules/items/35", false, true},
    {"an answer to %7eada beside a launch to ~ada", "https://canvas.school.test/courses/42/modules/items/36", false,
     true},
    {"an answer to %7eada alone", "https://canvas.school.test/courses/42/modules/items/37", false, true},
    {"an answer to a%2flti beside a launch to a%2Flti", "https://canvas.school.test/courses/42/modules/items/38",
     false, true},
    {"an answer to a%2flti alone", "https://canvas.school.test/courses/42/modules/items/39", false, true},
    {"a launch to %7eada", "https://canvas.school.test/courses/42/modules/items/40", true, true},
    {"an answer from a frame of the page", "https://canvas.school.test/courses/42/modules/items/41", false, true},
    {"an answer from a shadow root of the page", "https://canvas.school.test/courses/42/modules/items/42", false,
     true},
    {"an answer to ada@ beside a launch", "https://canvas.school.test/courses/42/modules/items/43", false, true},
    {"an answer to ada@ alone", "https://canvas.school.test/courses/42/modules/items/44", false, true},
    {"an answer to ada:pw@ beside a launch", "https://canvas.school.test/courses/42/modules/items/45", false, true},
    {"an answer to ada:pw@ alone", "https://canvas.school.test/courses/42/modules/items/46", false, true},
};
// Launch pages with a frame, an object or an embed beside the launch,
// loaded or not, and the answer form sent from an object and from an embed
// of Canvas's own.
inline constexpr LaunchPostCase kFramedLaunchCases[] = {
    {"a launch beside the tool's video, loaded", "https://canvas.school.test/courses/42/modules/items/50", true, true},
    {"a launch beside the tool's video, not loaded", "https://canvas.school.test/courses/42/modules/items/51", true,
     true, "/held/embed/video"},
    {"a launch beside an SVG clip, loaded", "https://canvas.school.test/courses/42/modules/items/52", true, true},
    {"a launch beside an SVG clip, not loaded", "https://canvas.school.test/courses/42/modules/items/53", true, true,
     "/held/media/clip.svg"},
    {"a launch beside a sandboxed transcript, loaded", "https://canvas.school.test/courses/42/modules/items/54", true,
     true},
    {"a launch beside a sandboxed transcript, not loaded", "https://canvas.school.test/courses/42/modules/items/55",
     true, true, "/held/media/transcript"},
    {"a launch beside a sandboxed srcdoc frame, kept empty", "https://canvas.school.test/courses/42/modules/items/56",
     true, true},
    {"a launch beside a page of the tool in an object, loaded", "https://canvas.school.test/courses/42/modules/items/57",
     true, true},
    {"a launch beside a page of the tool in an object, not loaded",
     "https://canvas.school.test/courses/42/modules/items/58", true, true, "/held/embed/page"},
    {"a launch beside another site's video, kept empty", "https://canvas.school.test/courses/42/modules/items/59", true,
     true},
    {"a launch beside a video of the school's sign-in site, loaded",
     "https://canvas.school.test/courses/42/modules/items/60", true, true},
    {"a launch beside a video of the school's sign-in site, not loaded",
     "https://canvas.school.test/courses/42/modules/items/63", true, true, "/held/embed/1"},
    {"an answer from an object of the page", "https://canvas.school.test/courses/42/modules/items/61", false, true},
    {"an answer from an embed of the page", "https://canvas.school.test/courses/42/modules/items/62", false, true},
};

// The pages above by the path they stand at on Canvas.
inline std::optional<QByteArray> launchPostPage(const QByteArray& path)
{
    const std::pair<const char*, QByteArray> pages[] = {
        {"/courses/42/modules/items/30", kSubmitButtonPostsAnswer},
        {"/courses/42/modules/items/31", kBasePostsAnswer},
        {"/courses/42/modules/items/32", kLaunchControlNamesAnswers},
        {"/courses/42/modules/items/33", kPlainLaunch},
        {"/courses/42/modules/items/34", answerPostedTo("https://platform.test/l%74i", "https://platform.test/lti")},
        {"/courses/42/modules/items/35", answerPostedTo("https://platform.test/l%74i", nullptr)},
        {"/courses/42/modules/items/36",
         answerPostedTo("https://platform.test/%7eada/lti", "https://platform.test/~ada/lti")},
        {"/courses/42/modules/items/37", answerPostedTo("https://platform.test/%7eada/lti", nullptr)},
        {"/courses/42/modules/items/38",
         answerPostedTo("https://platform.test/a%2flti", "https://platform.test/a%2Flti")},
        {"/courses/42/modules/items/39", answerPostedTo("https://platform.test/a%2flti", nullptr)},
        {"/courses/42/modules/items/40", kLaunchWithAnEscape},
        {"/courses/42/modules/items/41", kAnswerSentFromAFrame},
        {"/courses/42/modules/items/41/answers", kAnswerFrame},
        {"/courses/42/modules/items/42", kAnswerSentFromAShadowRoot},
        {"/courses/42/modules/items/43", kAnswerWithUserName},
        {"/courses/42/modules/items/44", kAnswerWithUserNameAlone},
        {"/courses/42/modules/items/45", kAnswerWithPassword},
        {"/courses/42/modules/items/46", kAnswerWithPasswordAlone},
        {"/courses/42/modules/items/50", loadedFrameLaunch(kToolVideoFrame)},
        {"/courses/42/modules/items/51", heldFrameLaunch(kToolVideoFrame)},
        {"/courses/42/modules/items/52", loadedFrameLaunch(kSvgClipEmbed)},
        {"/courses/42/modules/items/53", heldFrameLaunch(kSvgClipEmbed)},
        {"/courses/42/modules/items/54", loadedFrameLaunch(kSandboxedTranscript)},
        {"/courses/42/modules/items/55", heldFrameLaunch(kSandboxedTranscript)},
        {"/courses/42/modules/items/56", emptyFrameLaunch(kSandboxedSrcdoc)},
        {"/courses/42/modules/items/57", loadedFrameLaunch(kToolPageObject)},
        {"/courses/42/modules/items/58", heldFrameLaunch(kToolPageObject)},
        {"/courses/42/modules/items/59", emptyFrameLaunch(kForeignVideoFrame)},
        {"/courses/42/modules/items/60", loadedFrameLaunch(kSignInSiteVideoFrame)},
        {"/courses/42/modules/items/63", heldFrameLaunch(kSignInSiteVideoFrame)},
        {"/courses/42/modules/items/61", kAnswerSentFromAnObject},
        {"/courses/42/modules/items/62", kAnswerSentFromAnEmbed},
    };
    for (const auto& [at, page] : pages) {
        if (path == at)
            return page;
    }
    return std::nullopt;
}

// A page that shows itself by fetching a marker image once it renders:
// a request for the marker means the page was drawn.
inline QByteArray renderedMarkerPage(const char* marker)
{
    return QByteArray("<h1>Not for you</h1><img src=\"/rendered/") + marker + "\">";
}

// The course's home page: the course heading and a link to its work list,
// but no task rows of its own.
const QByteArray kCourseHome = R"(<title>MATH 101 Calculus</title><main><h1>MATH 101 Calculus</h1>
    <nav><a href="/courses/math101">Assignments</a> <a href="/courses/home/people">People</a></nav>
    <p>Welcome to the course.</p></main><p>Logged in as Ada</p><a href="/logout">Log out</a>)";

// The assessment page an assessment entry would lead to.
const QByteArray kAssessmentPage = R"(<h1>Quiz 7</h1><form method="post" action="/quiz/7/attempt">
    <button type="submit">Start quiz</button></form>)";

// WeBWorK: the course's problem-set overview with its Grades link, and the
// grades list that links back to the overview.
const QByteArray kWebworkOverview = R"(<title>MAT244</title><table class=problem_set_table>
    <tr><th>Set</th><th>Status</th></tr>
    <tr><td><a href="/webwork2/MAT244/HW1/">HW1</a></td><td>Open, due on Friday</td></tr>
    <tr><td><a href="/webwork2/MAT244/HW2/">HW2</a></td><td>Closed</td></tr></table>
    <a href="/webwork2/MAT244/grades/">Grades</a>)";
const QByteArray kWebworkGrades = R"(<a href="/webwork2/MAT244/">Course</a>
    <table id=grades_table><tr><th>Set</th><th>Percent</th><th>Score</th><th>Out Of</th></tr>
    <tr><td><a href="/webwork2/MAT244/HW1/">HW1</a></td><td>0%</td><td>0</td><td>10</td><td>open</td></tr>
    <tr><td><a href="/webwork2/MAT244/HW2/">HW2</a></td><td>80%</td><td>8</td><td>10</td><td>Final score</td></tr>
    </table>)";

// A course list that renders three seconds after load, on a clock of the
// page's own that only the test moves.
const QByteArray kLateCourseList = R"(<main id="m"></main><script>
    let now = 0;
    const due = [];
    window.__pageAdvance = (ms) => {
      now += ms;
      for (const t of due.filter((t) => t.at <= now)) { due.splice(due.indexOf(t), 1); t.run(); }
      return now;
    };
    due.push({at: 3000, run: () => { document.getElementById("m").innerHTML = )"
                                    R"(`<h1>MATH 101 Calculus</h1><h2>Assignments</h2><table><tr><th>Name</th><th>Due</th></tr>`
        + `<tr><td>Essay 1</td><td>Jan 5</td></tr></table><a href="/logout">Log out</a>`; }});
    </script>)";

// The course's assignment list; the test holds back one of the program's
// script answers on it (holdScriptAnswer, browser_test_support.h).
inline QByteArray heldAnswerPage() { return coursePage("MATH 101"); }

// The platform's own sign-in form, and a page that opens a tool window.
const QByteArray kPlatformSignIn = R"(<title>Sign in</title><h1>Platform sign in</h1>
    <form method="post" action="/session"><label for="u">Username</label><input id="u" name="username" type="text">
    <label for="p">Password</label><input id="p" name="password" type="password">
    <button type="submit">Log in</button></form>)";
const QByteArray kToolOpener = R"(<h1>MATH 101 tools</h1><script>window.open("/courses/tool-window");</script>)";

// A sign-in page whose one link, covering the page, leads to a school
// sign-in server that never answers; and a course page that arrives at once
// but one of whose pictures never does.
const QByteArray kStallingSignInLink = R"(<title>Sign in</title><a href="/hanging"
    style="position: fixed; inset: 0; display: block; font-size: 40px">Sign in with your school</a>)";
inline QByteArray pageWithMissingPicture() { return coursePage("MATH 101") + R"(<img src="/never.png">)"; }

// Course pages that stay white: the style sheet or the script their head
// waits for never answers. And a blank page whose script moves on to a
// server that never answers.
inline QByteArray pageWithStyleSheetThatNeverArrives()
{
    return R"(<head><link rel="stylesheet" href="/never.css"></head><body>)" + coursePage("MATH 101");
}
inline QByteArray pageWithScriptThatNeverArrives()
{
    return R"(<head><script src="/never.js"></script></head><body>)" + coursePage("MATH 101");
}
const QByteArray kBlankPageThatMovesOn = R"(<script>location.replace("/hanging");</script>)";

// Course pages whose head style sheet does not come: its host refuses the
// connection, it is on a port or an insecure address WebKit refuses to
// load from, it is missing, or it
// is held until the test releases "/slow.css". Each link unmarks itself
// (data-wait) when its load ends, for the test to wait on.
inline QByteArray pageWithStyleSheet(const char* address)
{
    return QByteArray(R"(<head><link data-wait rel="stylesheet" href=")") + address
        + R"html(" onload="this.removeAttribute('data-wait')" onerror="this.removeAttribute('data-wait')"></head>)html"
        + coursePage("MATH 101");
}
// The course page in one frame of a frameset, beside an empty one.
const QByteArray kCourseFrameset = R"(<title>MATH 101</title><frameset cols="30%,70%">)"
                                   R"(<frame src="/courses/empty"><frame src="/courses/math101"></frameset>)";
// Pages that draw nothing the student can see: one empty frame over the
// whole window, a bare canvas, and the course in white on white.
const QByteArray kEmptyFramePage = R"(<body style="margin:0"><iframe src="/courses/empty")"
                                   R"( style="position:fixed;inset:0;width:100%;height:100%;border:0"></iframe>)";
const QByteArray kCanvasOnlyPage = R"(<body style="margin:0"><canvas width="1000" height="800"></canvas>)";
inline QByteArray whiteOnWhitePage()
{
    return R"(<head><style>body { background: #fff; color: #fff } a { color: inherit }</style></head><body>)"
        + coursePage("MATH 101");
}

// Course pages the student sees however they are made: the course in a
// closed shadow root, in white over a box laid beneath it (not around it),
// in boxes that are pictures set by the style sheet, and an SVG document.
inline QByteArray pageInShadowRoot()
{
    return "<div id=host></div><script>document.getElementById('host').attachShadow({mode: 'closed'}).innerHTML = `"
        + coursePage("MATH 101") + "`;</script>";
}
inline QByteArray whiteOverPositionedBox()
{
    return R"(<div style="position:absolute;left:0;top:0;width:900px;height:420px;background:#14233d"></div>)"
           R"(<div style="position:relative;color:#fff">)"
        + coursePage("MATH 101") + "</div>";
}
const QByteArray kPictureBox = R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="60">)"
                               R"(<rect width="300" height="60" rx="8" fill="#294cae"/>)"
                               R"(<text x="16" y="40" font-size="26" fill="#fff">MATH 101</text></svg>)";
const QByteArray kPictureBoxesPage
    = R"(<style>.row { width: 300px; height: 60px; margin: 8px; background: url("/pictures/box.svg") }</style>)"
      R"(<div class=row></div><div class=row></div><div class=row></div>)"
      R"html(<img data-wait src="/pictures/box.svg" style="display:none" onload="this.removeAttribute('data-wait')">)html";
const QByteArray kCourseSvgDocument = R"(<svg xmlns="http://www.w3.org/2000/svg" width="900" height="300">)"
                                      R"(<text x="20" y="50" font-size="32" fill="#14233d">MATH 101 Calculus</text>)"
                                      R"(<text x="20" y="100" font-size="20" fill="#222">Essay 1 due Jan 5</text></svg>)";
// Pages the student cannot read: grey print on a grey picture of nearly
// the same lightness, and only a visually hidden text (a one-pixel box
// clipped to nothing, as skip links are made) on a white page.
const QByteArray kGreyPicture = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40">)"
                                R"(<rect width="40" height="40" fill="#888"/></svg>)";
inline QByteArray greyOnGreyPage()
{
    return R"(<head><style>body { color: #999; background: url("/pictures/grey.svg") } a { color: inherit }</style>)"
           R"(</head><body>)"
        + coursePage("MATH 101")
        + R"html(<img data-wait src="/pictures/grey.svg" style="display:none" onload="this.removeAttribute('data-wait')">)html";
}
inline QByteArray visuallyHiddenPage()
{
    const QByteArray hidden = "position:absolute;width:1px;height:1px;margin:-1px;padding:0;border:0;overflow:hidden;"
                              "clip:rect(0 0 0 0);white-space:nowrap";
    return "<body style='background:#fff'><a href='#m' style='" + hidden + "'>Skip to MATH 101</a><main id=m style='"
        + hidden + "'>" + coursePage("MATH 101") + "</main>";
}
// A course page whose script waits, before the page goes on, on a request
// the test holds ("/busy"): the page is busy until the test releases it.
inline QByteArray busyPage()
{
    return R"(<script>const x = new XMLHttpRequest(); x.open("GET", "/busy", false); x.send();</script>)"
        + coursePage("MATH 101");
}

// The practice platform's class page; the first visit signs in by
// keeping the sign-in record in the page's storage, as the platform does.
inline QByteArray practicePage(bool signsIn)
{
    QByteArray page = R"(<title>Classroom</title><nav class=crumbs><span>Home</span><span>MAT244 Calculus</span></nav>
        <button id=topic-accordion-1-header aria-expanded=true>Week 1</button>
        <div data-testid=classroom-task-tile id=t1><h3 id=task-tile-button-t1>Limits</h3>
        <p id=task-tile-description-t1>Completed · Due Jan 5, 2027 at 11:59 PM EST</p></div>)";
    if (signsIn)
        page += R"(<script>localStorage.setItem("firebase:authUser:K:[DEFAULT]", JSON.stringify({uid: "u",
            emailVerified: true, isAnonymous: false, apiKey: "K", appName: "[DEFAULT]",
            stsTokenManager: {refreshToken: "refresh-7", accessToken: "a", expirationTime: 1}}));</script>)";
    return page;
}

// A page that asks to confirm, asks for the camera and offers a download.
const QByteArray kGadgetsPage = R"(<h1>Course tools</h1><a id="d" href="/report.csv" download>Report</a><script>
    document.body.dataset.confirmed = String(confirm("Leave this page?"));
    if (navigator.mediaDevices && navigator.mediaDevices.getUserMedia)
      navigator.mediaDevices.getUserMedia({video: true}).then(() => { document.body.dataset.camera = "granted"; },
                                                           () => { document.body.dataset.camera = "refused"; });
    else document.body.dataset.camera = "unavailable";
    </script>)";

const QByteArray kAccessPage = R"(<p>Access code required</p><form method="post" action="/access/redeem">
    <label for="c">Access code</label><input id="c" name="code" type="text"><button type="submit">Submit</button>
    </form>)";

// WeBWorK's sign-in form for one course, posted back to the course.
const QByteArray kWebworkSignIn = R"(<title>MAT244</title><form method="post" action="/webwork2/MAT244/">
    <label for="user">Username</label><input id="user" name="user" type="text">
    <label for="passwd">Password</label><input id="passwd" name="passwd" type="password">
    <button type="submit">Continue</button></form>)";

// The hosts the pages answer for.
inline QStringList platformPageHosts()
{
    return {QStringLiteral("platform.test"), QStringLiteral("canvas.school.test"), QStringLiteral("evil.test"),
            QStringLiteral("video.test"), QStringLiteral("sso.school.test")};
}

// The answers, with the few switches the tests turn.
struct PlatformPages {
    FixtureResponse answer(const FixtureRequest& request)
    {
        const auto page = [](QByteArray body, QList<QByteArray> headers = {}) {
            return FixtureResponse{200, "text/html; charset=utf-8", std::move(headers), std::move(body)};
        };
        if (request.host == QLatin1String("canvas.school.test")) {
            if (request.path == "/courses/42/modules/items/9")
                return page(kCanvasEntry, canvasSession ? QList<QByteArray>{kCanvasSessionCookie} : QList<QByteArray>{});
            if (request.path == "/courses/42/modules/items/12")
                return page(kCanvasEntrySignedOut);
            if (request.path == "/courses/42/modules/items/10")
                return page(R"(<h1>Week 3 homework</h1><iframe src="https://platform.test/courses/math101"
                    width="900" height="600"></iframe>)");
            if (request.path == "/courses/42/external_tools/5")
                return page(kLtiRelay);
            if (request.path == "/courses/42/modules/items/11")
                return page(kCanvasEntry13);
            if (request.path == "/courses/42/external_tools/6")
                return page(kLti13Relay);
            if (const auto launchPost = launchPostPage(request.path))
                return page(*launchPost);
            if (request.path == "/media/clip.svg")
                return FixtureResponse{200, "image/svg+xml", {}, kSvgClip};
            if (request.path == "/media/transcript")
                return page("<p>Transcript</p>");
        }
        // A frame of a launch page that must not load before the launch.
        if (request.path.startsWith("/held/")) {
            FixtureResponse held;
            held.held = true;
            return held;
        }
        if (request.path == "/embed/video" || request.path == "/embed/1")
            return page(kVideoPage);
        if (request.path == "/embed/page")
            return page("<h1>Tool page</h1>");
        // The tool reads its launch address however the request spells it.
        const QByteArray decodedPath = QByteArray::fromPercentEncoding(request.path);
        if ((decodedPath == "/lti" || decodedPath == "/~ada/lti") && request.method == "POST")
            return FixtureResponse{303, "text/html", {"Location: https://platform.test/courses/math101",
                                                      "Set-Cookie: platform_session=s1; Secure; HttpOnly; Path=/"}, {}};
        if (request.path == "/lti13" && request.method == "POST")
            return FixtureResponse{303, "text/html", {"Location: https://platform.test/courses/math101",
                                                      "Set-Cookie: platform_session=s13; Secure; HttpOnly; Path=/"}, {}};
        if (request.path == "/unauthorized")
            return FixtureResponse{401, "text/html; charset=utf-8", {}, renderedMarkerPage("401")};
        if (request.path == "/forbidden")
            return FixtureResponse{403, "text/html; charset=utf-8", {}, renderedMarkerPage("403")};
        if (request.path == "/hanging" || request.path.startsWith("/never.")) {
            FixtureResponse never;
            never.answer = false;
            return never;
        }
        // A Canvas entry that first asks for a sign-in and then takes the
        // connection of every later request without answering.
        if (request.host == QLatin1String("canvas.school.test") && request.path == "/courses/42/refuses-then-hangs") {
            if (refusedEntries++ == 0)
                return FixtureResponse{401, "text/html; charset=utf-8", {}, "<h1>Sign in</h1>"};
            FixtureResponse never;
            never.answer = false;
            return never;
        }
        if (request.path == "/courses/home")
            return page(kCourseHome);
        // The student page reader's answer, or the text inventory's.
        if (request.path == "/courses/held")
            return page(heldAnswerPage());
        if (request.path == "/courses/held-inventory")
            return page(heldAnswerPage());
        if (request.path == "/signin")
            return page(kPlatformSignIn);
        if (request.path == "/signin/school")
            return page(kStallingSignInLink);
        if (request.path == "/courses/picture")
            return page(pageWithMissingPicture());
        if (request.path == "/courses/unstyled")
            return page(pageWithStyleSheetThatNeverArrives());
        if (request.path == "/courses/unscripted")
            return page(pageWithScriptThatNeverArrives());
        if (request.path == "/courses/moves-on")
            return page(kBlankPageThatMovesOn);
        if (request.path == "/courses/sheet-refused")
            return page(pageWithStyleSheet("https://refused.test/site.css"));
        if (request.path == "/courses/sheet-port-refused")
            return page(pageWithStyleSheet("https://platform.test:1/site.css"));
        if (request.path == "/courses/sheet-insecure")
            return page(pageWithStyleSheet("http://platform.test/site.css"));
        if (request.path == "/courses/sheet-missing")
            return page(pageWithStyleSheet("/missing.css"));
        if (request.path == "/courses/sheet-slow")
            return page(pageWithStyleSheet("/slow.css"));
        if (request.path == "/missing.css")
            return FixtureResponse{404, "text/html; charset=utf-8", {}, "<h1>Not found</h1>"};
        if (request.path == "/slow.css") {
            FixtureResponse slow;
            slow.held = true;
            return slow;
        }
        if (request.path.startsWith("http:"))
            return FixtureResponse{200, "text/css", {}, "h1 { color: #123456; }"};
        if (request.path == "/courses/frameset")
            return page(kCourseFrameset);
        if (request.path == "/courses/empty")
            return page("<body></body>");
        if (request.path == "/courses/empty-frame")
            return page(kEmptyFramePage);
        if (request.path == "/courses/canvas-only")
            return page(kCanvasOnlyPage);
        if (request.path == "/courses/white-on-white")
            return page(whiteOnWhitePage());
        if (request.path == "/courses/shadow")
            return page(pageInShadowRoot());
        if (request.path == "/courses/positioned-box")
            return page(whiteOverPositionedBox());
        if (request.path == "/courses/picture-boxes")
            return page(kPictureBoxesPage);
        if (request.path == "/courses/course.svg")
            return FixtureResponse{200, "image/svg+xml", {}, kCourseSvgDocument};
        if (request.path == "/courses/grey-on-grey")
            return page(greyOnGreyPage());
        if (request.path == "/courses/visually-hidden")
            return page(visuallyHiddenPage());
        if (request.path == "/courses/busy")
            return page(busyPage());
        if (request.path == "/busy") {
            FixtureResponse busy;
            busy.held = true;
            return busy;
        }
        if (request.path == "/pictures/box.svg")
            return FixtureResponse{200, "image/svg+xml", {}, kPictureBox};
        if (request.path == "/pictures/grey.svg")
            return FixtureResponse{200, "image/svg+xml", {}, kGreyPicture};
        if (request.path == "/courses/tools")
            return page(kToolOpener);
        if (request.path == "/courses/tool-window")
            return page("<h1>Tool window</h1>");
        if (request.path.startsWith("/quiz/"))
            return page(kAssessmentPage);
        if (request.path == "/webwork2/MAT244/" && webworkAsksSignIn) {
            // The course's own sign-in: the form until it is posted, then
            // the overview for the session cookie it set.
            if (request.method == "POST")
                return FixtureResponse{303, "text/html", {"Location: https://platform.test/webwork2/MAT244/",
                                                          "Set-Cookie: webwork_session=w1; Secure; HttpOnly; Path=/"}, {}};
            if (!request.headers.value("cookie").contains("webwork_session="))
                return page(kWebworkSignIn);
            return page(kWebworkOverview);
        }
        if (request.path == "/webwork2/MAT244/")
            return page(kWebworkOverview, {"Set-Cookie: webwork_session=w1; Secure; HttpOnly; Path=/"});
        if (request.path == "/webwork2/MAT244/grades/")
            return page(kWebworkGrades);
        if (request.path == "/webwork2/MAT244/lms")
            return page("<p>This course can only be accessed by logging in through your LMS or Single Sign-On.</p>");
        if (request.path == "/courses/math101")
            return page(coursePage(courseShown, courseSignedIn));
        if (request.path == "/dialog/welcome")
            return page(R"(<div role="dialog"><p>Welcome to the course tools! A quick tip.</p><button>Got it</button>
                </div>)" + coursePage("MATH 101"));
        if (request.path == "/dialog/consent")
            return page(R"(<div role="dialog"><p>We have updated our terms of service.</p><button>Accept</button>
                </div>)" + coursePage("MATH 101"));
        if (request.path == "/dialog/double")
            return page(R"(<div role="dialog"><p>Welcome!</p><button>OK</button></div>
                <div role="dialog"><p>Tip</p><button>OK</button></div>)" + coursePage("MATH 101"));
        if (request.path == "/courses/late")
            return page(kLateCourseList);
        if (request.path == "/bounce")
            return FixtureResponse{302, "text/html", {"Location: https://evil.test/login"}, {}};
        if (request.path == "/c/abc")
            return page(practicePage(practiceSignsIn), {"Set-Cookie: practice_session=p1; Secure; Path=/"});
        if (request.path == "/gadgets")
            return page(kGadgetsPage);
        if (request.path == "/report.csv")
            return FixtureResponse{200, "text/csv", {"Content-Disposition: attachment; filename=report.csv"},
                                   "a,b\n1,2\n"};
        if (request.path == "/access")
            return page(kAccessPage);
        // The access form, whose load ends once its held picture comes.
        if (request.path == "/access/held-badge")
            return page(kAccessPage + R"(<img src="/held/access-badge.png" alt="">)");
        if (request.path == "/access/redeem")
            return FixtureResponse{303, "text/html", {"Location: https://platform.test/access"}, {}};
        return page("<h1>Nothing here</h1>");
    }

    // The course entry signs the student in to Canvas (a secure,
    // HTTP-only session cookie of Canvas's own host), which the official
    // launch keeps before its click.
    bool canvasSession = false;
    static constexpr const char* kCanvasSessionCookie = "Set-Cookie: canvas_session=c-1; Secure; HttpOnly; Path=/";
    const char* courseShown = "MATH 101";
    bool courseSignedIn = true;
    bool practiceSignsIn = true;
    // WeBWorK's course asks for its own sign-in until one was posted.
    bool webworkAsksSignIn = false;
    int refusedEntries = 0;
};

} // namespace fw::test
