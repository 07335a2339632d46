// The page reader scripts in real views on small HTML fixtures.
#include "browser_test_support.h"

#include "fixture_https_proxy.h"

#include "external/browser/web_store.h"
#include "external/platform_hosts.h"
#include "external/platform_rules.h"
#include "external/script_templates.h"

#include <QTest>

#include <functional>

#include <gtest/gtest.h>

using namespace fw;
using namespace fw::test;

namespace {

class PageReaderScripts : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(startBrowsing()); }
    void SetUp() override { setPlatformHostsForTesting(&hosts); }
    void TearDown() override { setPlatformHostsForTesting(nullptr); }

    PlatformHosts hosts{{QStringLiteral("gradescope.example")},
                        {QStringLiteral("practice.example"), QStringLiteral("www.practice.example")}};
};

const QUrl kTasks(QStringLiteral("https://platform.example/course/tasks"));

Json inventoryArguments(int offset)
{
    return Json{{"offset", offset}, {"taskTitles", {"Lab report"}}};
}

TEST_F(PageReaderScripts, TextInventoryReadsRedactedSlicesFromTheOffset)
{
    WebView view(WebStore::ephemeral(), allowEverything());
    const QString page = QStringLiteral(R"(<main>
        <h1>Assignment list</h1>
        <p>Due Friday: mail ada@school.example, password: hunter2, see https://platform.example/x?y=1 now</p>
        <p>Lab report</p>
        <p>Nothing here</p>
        <p hidden>Due hidden</p>
        <div role=tablist><span role=tab aria-selected=false>Past</span></div>
        <select aria-label="Term"></select>
        <button aria-expanded=false>Week 2</button>
        <button>Load more</button>
        </main>)");
    // As written and with named elements shadowing the document's own.
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named elements" : "as written");
        ASSERT_TRUE(loadFixture(view, named ? withNamedElements(page) : page, kTasks));
        const ScriptResult first = callAndWait(view, scriptTemplate(ScriptTemplate::TextInventory), inventoryArguments(0), true);
        ASSERT_TRUE(first.ok) << first.error.toStdString();
        const std::string due = "Due Friday: mail [email], password: [redacted] see [source link] now";
        EXPECT_EQ(first.value,
                  (Json{{"offset", 0},
                        {"next_offset", 3},
                        {"total_nodes", 3},
                        {"done", true},
                        {"characters", 15 + due.size() + 10},
                        {"slices", {{{"text", "Assignment list"}}, {{"text", due}}, {{"text", "Lab report"}}}},
                        {"pagination", {{"has_next", true}, {"load_more", true}, {"page_number", nullptr}}},
                        {"filters", {"Term"}},
                        {"hidden_sections", 1},
                        {"unread_task_tabs", {"Past"}},
                        {"oversized", false}}));
        const ScriptResult later = callAndWait(view, scriptTemplate(ScriptTemplate::TextInventory), inventoryArguments(2), true);
        ASSERT_TRUE(later.ok) << later.error.toStdString();
        EXPECT_EQ(later.value["slices"], (Json{{{"text", "Lab report"}}}));
    }
}

TEST_F(PageReaderScripts, TextInventoryStopsBeforePassingTheSliceBound)
{
    // Four 2000-character task lines fill 8000 characters; the fifth would
    // pass 8192, so the slice ends before it and the next call starts there.
    // An oversized node takes only its placeholder's 32 characters.
    WebView view(WebStore::ephemeral(), allowEverything());
    ASSERT_TRUE(loadFixture(view, QStringLiteral(R"(<main id=m></main><script>
        m.innerHTML += "<p>" + "Task ".repeat(600) + "</p>";
        for (let i = 0; i < 5; i++) m.innerHTML += "<p>Task " + i + " " + "x".repeat(1993) + "</p>";
        </script>)"), kTasks));
    const ScriptResult first = callAndWait(view, scriptTemplate(ScriptTemplate::TextInventory), inventoryArguments(0), true);
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    EXPECT_EQ(first.value["slices"].size(), 5u);
    EXPECT_EQ(first.value["slices"][0], (Json{{"oversized", true}}));
    EXPECT_EQ(first.value["characters"], 32 + 4 * 2000);
    EXPECT_EQ(first.value["next_offset"], 5);
    EXPECT_EQ(first.value["total_nodes"], 6);
    EXPECT_EQ(first.value["done"], false);
    EXPECT_EQ(first.value["oversized"], true);
    const ScriptResult second = callAndWait(view, scriptTemplate(ScriptTemplate::TextInventory), inventoryArguments(5), true);
    ASSERT_TRUE(second.ok) << second.error.toStdString();
    EXPECT_EQ(second.value["slices"].size(), 1u);
    EXPECT_EQ(second.value["done"], true);
    EXPECT_EQ(second.value["characters"], 2000);
}

struct ExpressionCase {
    const char* what;
    QString page;
    QString address;
    Json expected;
};

// Each page is read as written and again with named elements that shadow
// what the reader reads of the document and its forms.
void runExpressionTable(ScriptTemplate script, const std::vector<ExpressionCase>& cases)
{
    WebView view(WebStore::ephemeral(), allowEverything());
    for (const ExpressionCase& c : cases) {
        for (const bool named : {false, true}) {
            const std::string what = std::string(c.what) + (named ? " (named elements)" : "");
            ASSERT_TRUE(loadFixture(view, named ? withNamedElements(c.page) : c.page, QUrl(c.address))) << what;
            const ScriptResult result = evaluateAndWait(view, scriptTemplate(script), true);
            EXPECT_TRUE(result.ok) << what << ": " << result.error.toStdString();
            EXPECT_EQ(result.value, c.expected) << what << ": " << result.value.dump();
        }
    }
}

TEST_F(PageReaderScripts, DiagnosticShapes)
{
    runExpressionTable(
        ScriptTemplate::PageShapeProbe,
        {
            {"a WeBWorK page with a grades link",
             QStringLiteral("<table id=t class=\"a b\"><tbody><tr><td>1</td></tr><tr><td>2</td></tr></tbody></table>"
                            "<a href=grades> Grades </a>"),
             QStringLiteral("https://webwork.example/webwork2/MAT244/"),
             Json{{"table_structure", {"table#t.a.b rows=2", "tbody#. rows=2"}},
                  {"row_count", 2},
                  {"webwork_path_recognized", true},
                  {"grade_link_present", true}}},
        });
    runExpressionTable(
        ScriptTemplate::GenericPageShape,
        {
            {"labelled controls only",
             QStringLiteral("<button>Exercises</button><span title=Levels>x</span><a href=#>Exercise 1</a>"
                            "<div hidden>Tasks</div>"),
             QStringLiteral("https://platform.example/"),
             Json{{"generic_shape",
                   {{"ready", "complete"},
                    // The view is a background one, never shown.
                    {"visibility", "hidden"},
                    {"body_characters", 20},
                    {"controls",
                     {{{"tag", "button"}, {"label", "Exercises"}, {"cursor", "default"}},
                      {{"tag", "span"}, {"label", "Levels"}, {"cursor", "auto"}}}}}}}},
        });
}

TEST_F(PageReaderScripts, WebworkOverviewRowsKeepOnlyStatedStatus)
{
    const QString table = QStringLiteral(R"(<table><thead><tr><th>Set</th><th>Status</th></tr></thead>
        <tr><td><a href="/webwork2/MAT244/Set%201/">Set 1</a></td><td>Closed.</td></tr>
        <tr><td><a href="/webwork2/MAT244/HW2/">HW2</a></td><td>Open, due on Friday</td></tr>
        <tr><td>Quiz 3</td><td>Will open on Monday</td></tr>
        <tr><td><a href="/webwork2/MAT244/HW4/">HW4</a></td><td>Score 7/10</td></tr>
        </table>)");
    const QString address = QStringLiteral("https://webwork.example/webwork2/MAT244/");
    runExpressionTable(
        ScriptTemplate::WebworkOverviewRows,
        {
            {"rows with a status; HW4 names none", table, address,
             Json{{"overview", true},
                  {"rows",
                   {{{"external_assignment", "Set 1"}, {"title", "Set 1"}, {"status", "closed"},
                     {"availability_text", "Set 1 Closed."}},
                    {{"external_assignment", "HW2"}, {"title", "HW2"}, {"status", "in_progress"},
                     {"availability_text", "HW2 Open, due on Friday"}},
                    {{"external_assignment", "Quiz_3"}, {"title", "Quiz 3"}, {"status", "not_open"},
                     {"availability_text", "Quiz 3 Will open on Monday"}}}}}},
            {"a sign-in page", QStringLiteral("<input type=password>") + table, address, Json{{"login", true}}},
        });
}


// A page that patches the builtins and prototypes the readers use. The
// readers run in the program's own script world, so the page's patches
// never reach them: every answer below must come out the same with it.
const QString kPatchedBuiltins = QStringLiteral(R"(<script>(() => {
    const forged = () => { throw new Error("forged"); };
    Element.prototype.getClientRects = () => [];
    Element.prototype.querySelectorAll = () => [];
    Element.prototype.querySelector = () => null;
    Element.prototype.getAttribute = () => "forged";
    Element.prototype.closest = () => null;
    Document.prototype.querySelectorAll = () => [];
    Document.prototype.querySelector = () => null;
    Document.prototype.getElementById = () => null;
    Object.defineProperty(HTMLElement.prototype, "innerText", {get: () => "forged"});
    Object.defineProperty(Node.prototype, "textContent", {get: () => "forged"});
    Object.defineProperty(Document.prototype, "title", {get: () => "forged"});
    window.getComputedStyle = () => ({visibility: "visible", cursor: "forged"});
    Array.from = () => [];
    Array.prototype.map = function () { return []; };
    Array.prototype.filter = function () { return []; };
    String.prototype.replace = function () { return "forged"; };
    String.prototype.trim = function () { return "forged"; };
    String.prototype.slice = function () { return "forged"; };
    RegExp.prototype.test = () => true;
    RegExp.prototype.exec = () => null;
    JSON.stringify = () => "{}";
    window.URL = forged;
    window.DOMParser = forged;
    window.fetch = () => Promise.resolve(new Response("<p>forged</p>"));
  })();</script>)");

struct ReaderCase {
    const char* what;
    QString page;
    QString address;
    Json expected;
    const char* only = nullptr; // compare this member of the answer alone
    std::function<Json(const Json&)> pick = {}; // or this digest of it
};

// Each page is read as written, again with its builtins patched and again
// with named elements that shadow what the reader reads of the document and
// its forms.
void runReaderTable(const QString& script, const std::vector<ReaderCase>& cases)
{
    enum class Variant { AsWritten, Patched, Named };
    WebView view(WebStore::ephemeral(), allowEverything());
    for (const ReaderCase& c : cases) {
        for (const Variant variant : {Variant::AsWritten, Variant::Patched, Variant::Named}) {
            const bool patched = variant == Variant::Patched;
            const std::string what = std::string(c.what)
                + (patched ? " (builtins patched)" : variant == Variant::Named ? " (named elements)" : "");
            const QString page = patched ? c.page + kPatchedBuiltins
                : variant == Variant::Named ? withNamedElements(c.page) : c.page;
            ASSERT_TRUE(loadFixture(view, page, QUrl(c.address))) << what;
            if (patched) {
                ASSERT_EQ(evaluateAndWait(view, QStringLiteral("[document.title, /x/.test('y')]")).value,
                          (Json{"forged", true})) << what << ": the page's own world is patched";
            }
            const ScriptResult result = evaluateAndWait(view, script, true);
            EXPECT_TRUE(result.ok) << what << ": " << result.error.toStdString();
            const Json got = c.pick ? c.pick(result.value) : c.only ? result.value[c.only] : result.value;
            EXPECT_EQ(got, c.expected) << what << ": " << result.value.dump();
        }
    }
}

TEST_F(PageReaderScripts, GradescopeCourseIndex)
{
    const QString index = QStringLiteral(R"(<a href="/account">Account</a>
        <div class=courses><div class=term><h2>Winter 2027</h2>
          <div class=card> <svg><text>MAT244</text></svg> <h3>Differential equations</h3>
            <a href="/courses/12">3 assignments</a> </div>
          <div class=card> <a href="/courses/34/" aria-label="CSC108 course">CSC108 Intro</a> </div>
        </div></div>
        <a href="/courses/12/regrade_requests">Regrades</a><a href="/courses/12">again</a>
        <a href="https://elsewhere.example/help">Help</a>)");
    runReaderTable(
        scriptTemplate(ScriptTemplate::CourseIndex),
        {
            {"a sign-in form", QStringLiteral("<form action=\"/login\"><input name=email></form>"),
             QStringLiteral("https://gradescope.example/"), Json{{"login", true}}},
            {"inside a course: back to the index", index, QStringLiteral("https://gradescope.example/courses/12/x"),
             Json{{"index_navigation", "https://gradescope.example/account"}}},
            {"the index: a card is read whole, never across two courses", index,
             QStringLiteral("https://gradescope.example/"),
             Json{{"course_index", true},
                  {"courses",
                   {{{"external_course", "12"},
                     {"source_url", "https://gradescope.example/courses/12"},
                     {"title", "MAT244 Differential equations 3 assignments"},
                     {"context", "MAT244 Differential equations 3 assignments"}},
                    {{"external_course", "34"},
                     {"source_url", "https://gradescope.example/courses/34/"},
                     {"title", "CSC108 Intro CSC108 course"},
                     {"context", "CSC108 Intro CSC108 course"}},
                    {{"external_course", "12"},
                     {"source_url", "https://gradescope.example/courses/12"},
                     {"title", "again"},
                     {"context", "again"}}}},
                  {"navigation_paths", {"/account", "/courses/12", "/courses/34/"}}}},
            {"no course links", QStringLiteral("<p>Welcome</p><a href=/>Home</a>"),
             QStringLiteral("https://gradescope.example/"), Json{{"unsupported", true}}},
        });
}

TEST_F(PageReaderScripts, PracticeClassStructureForDiagnosis)
{
    const QString classPage = QStringLiteral(R"(<h1>MAT244 Calculus</h1><h2>Announcements</h2>
        <div class="tile grid"><a href="/c/abc/task/t1">Task 1: Limits</a></div>
        <p>2/5 tasks complete</p><span>Due Jan 5</span><p hidden>Due never</p>
        <div data-testid=classroom-task-tile>a</div><div data-testid=classroom-task-tile hidden>b</div>
        <button id=topic-accordion-1-header aria-expanded=true>Week 1</button>
        <button id=topic-accordion-2-header aria-expanded=false>Week 2</button>
        <div id=topic-accordion-3-header>Not a module</div>)");
    runReaderTable(
        scriptTemplate(ScriptTemplate::PracticeClassStructure),
        {
            {"not a class page", classPage, QStringLiteral("https://practice.example/c/abc/task/t1"),
             Json::object()},
            {"a sign-in page", classPage + QStringLiteral("<input type=password>"),
             QStringLiteral("https://practice.example/c/abc"), Json::object()},
            {"a class page", classPage, QStringLiteral("https://practice.example/c/abc"),
             Json{{"student_task_structure",
                   {{"headings", {"MAT244 Calculus"}},
                    {"links", {{{"text", "Task 1: Limits"}, {"path", "/c/abc/task/t1"}, {"container", "div.tile grid"}}}},
                    {"status", {"2/5 tasks complete", "Due Jan 5"}},
                    {"tile_count", 2},
                    {"visible_tile_count", 1},
                    {"module_count", 2},
                    {"expanded_module_count", 1}}}}},
        });
}


const QString kCoursePage = QStringLiteral("https://learn.example/course/7");

QString slotTable(int slots)
{
    QString rows;
    for (int i = 0; i < slots; ++i)
        rows += QStringLiteral("<tr><td>2027-01-%1</td><td>10:00</td><td>3 places left</td></tr>").arg(11 + i % 15);
    return QStringLiteral("<table><tr><th>Date</th><th>Time</th><th>Places</th></tr>%1</table>").arg(rows);
}

QString exerciseCards(std::initializer_list<int> numbers)
{
    const char* names[] = {"Limits", "Derivatives", "Integrals", "Series", "Vectors"};
    QString cards;
    for (int n : numbers) {
        const QString proof = n == 2 ? QStringLiteral("<span style=\"display:inline-block;width:8px;height:8px\" "
                                                      "aria-label=\"Completed\"></span>")
                                     : QString();
        cards += QStringLiteral("<div class=card><span>%1</span> <span>%2</span>%3</div>").arg(n).arg(names[n - 1], proof);
    }
    return QStringLiteral("<h1>Exercises</h1><p>Complete the following standalone exercises for course credit "
                          "(required).</p>") + cards + QStringLiteral("<button>Submit Score</button>");
}

Json exerciseRow(const char* title, const char* status = "unknown", const char* proof = nullptr)
{
    std::string evidence = std::string("Exercise: ") + title
        + " | Requirement: Complete the following standalone exercises for course credit (required).";
    if (proof)
        evidence += std::string(" | Status: ") + proof;
    return Json{{"title", title}, {"native_item_key", nullptr}, {"source_url", kCoursePage.toStdString()},
                {"evidence_text", evidence}, {"confidence", "HIGH"}, {"status", status},
                {"completion_explicit", proof != nullptr}, {"progress", nullptr}, {"score", nullptr},
                {"points_possible", nullptr}, {"score_published", false}, {"date_evidence", Json::array()}};
}

TEST_F(PageReaderScripts, GenericStudentPages)
{
    const QString taskTable = QStringLiteral(R"(<title>Course 7</title><h1>Assignments</h1>
        <p>Logged in as Ada. Showing 1-2 of 2 assignments</p>
        <table><thead><tr><th>Name</th><th>Status</th><th>Due</th></tr></thead>
        <tr data-assignment-id="a-1"><td><a href="/course/7/a/1?token=zzz#top">Essay 1</a></td><td>Submitted</td>
          <td><time datetime="2027-01-05T23:59:00Z">Jan 5</time></td></tr>
        <tr><td><a href="/course/7/a/2?assignment_id=77">Essay 2</a></td><td>Not submitted</td><td>Jan 9</td></tr>
        </table>
        <ul><li aria-hidden=true><h3>Forged task</h3> due today</li></ul><p hidden>Access code required</p>
        <div hidden><input type=password></div><a href="/logout">Log out</a>)");
    const Json tableRows{
        {{"title", "Essay 1"},
         {"native_item_key", "https://learn.example|data-assignment-id|a-1"},
         {"source_url", "https://learn.example/course/7/a/1"},
         {"evidence_text", "Name: Essay 1 | Status: Submitted | Due: Jan 5"},
         {"confidence", "HIGH"},
         {"status", "submitted"},
         {"completion_explicit", true},
         {"progress", nullptr},
         {"score", nullptr},
         {"points_possible", nullptr},
         {"score_published", false},
         {"date_evidence", {{{"field", "due_at"}, {"values", {"2027-01-05T23:59:00Z"}}}}}},
        {{"title", "Essay 2"},
         {"native_item_key", "https://learn.example/course/7/a/2|assignment_id|77"},
         {"source_url", "https://learn.example/course/7/a/2"},
         {"evidence_text", "Name: Essay 2 | Status: Not submitted | Due: Jan 9"},
         {"confidence", "HIGH"},
         {"status", "not_submitted"},
         {"completion_explicit", true},
         {"progress", nullptr},
         {"score", nullptr},
         {"points_possible", nullptr},
         {"score_published", false},
         {"date_evidence", Json::array()}}};
    const QString gradebook = QStringLiteral(R"(<h1>My grades</h1><p>Logged in as Ada</p>
        <table><tr><th>Assignment</th><th>Score</th><th>State</th></tr>
        <tr><td>Quiz 1</td><td>8 / 10</td><td>Released</td></tr>
        <tr><td>Quiz 2</td><td>9 / 10</td><td>Unpublished</td></tr></table>)");
    const QString registration = QStringLiteral("<h1>Lab sign-up</h1><p>Registration is required for the lab, "
                                                "see ada@school.example.</p><p>Deadline to sign up: 2027-01-10</p>")
        + slotTable(20);
    const std::string url = kCoursePage.toStdString();
    runReaderTable(
        scriptTemplate(ScriptTemplate::StudentPageReader),
        {
            {"a visible password field wins over listed work",
             QStringLiteral("<title>Tasks for ada@school.example</title>") + taskTable
                 + QStringLiteral("<input type=password>"),
             kCoursePage,
             Json{{"login", true}, {"page_type", "login"}, {"source_url", url}, {"page_title", "Tasks for [email]"}}},
            {"an access code page", QStringLiteral("<p>Access code required</p>"), kCoursePage,
             Json{{"login", true}, {"page_type", "access_code"}, {"source_url", url}, {"page_title", ""}}},
            {"a captcha", QStringLiteral("<iframe src=\"about:blank#captcha\"></iframe>"), kCoursePage,
             Json{{"blocked", true}, {"source_url", url}, {"page_title", ""}}},
            {"an instructor's page", QStringLiteral("<h2>Instructor dashboard</h2>"), kCoursePage,
             Json{{"blocked", true}, {"source_url", url}, {"page_title", ""}}},
            {"still rendering", QStringLiteral("<p>Loading</p>"), kCoursePage,
             Json{{"pending", true}, {"page_type", "unknown"}, {"source_url", url}, {"page_title", ""}}},
            {"a task table; hidden text counts as nothing", taskTable, kCoursePage,
             Json{{"student_view", true},
                  {"page_type", "assignment_list"},
                  {"page_title", "Course 7"},
                  {"source_url", url},
                  {"rows", tableRows},
                  {"field_roles", {"TITLE", "DUE_AT", "STATUS", "ACTION_LINK"}},
                  {"authenticated_student_context", true},
                  {"personal_grade_view", false},
                  {"list_navigation", nullptr},
                  {"task_inventory", {{"complete", true}, {"visible_total", 2}, {"basis", "explicit_total"}}},
                  {"course_headings", Json::array()}}},
            {"a shown total that differs from the rows",
             QString(taskTable).replace("of 2 assignments", "of 3 assignments"), kCoursePage,
             Json{{"complete", false}, {"visible_total", 3}, {"basis", "explicit_total"}}, "task_inventory"},
            {"a Next control", taskTable + QStringLiteral("<button>Next</button>"), kCoursePage,
             Json{{"complete", false}, {"visible_total", 2}, {"basis", "explicit_total"}}, "task_inventory"},
            {"published scores only", gradebook, kCoursePage,
             Json{{{"title", "Quiz 1"},
                   {"native_item_key", nullptr},
                   {"source_url", url},
                   {"evidence_text", "Assignment: Quiz 1 | Score: 8 / 10 | State: Released"},
                   {"confidence", "HIGH"},
                   {"status", "graded"},
                   {"completion_explicit", false},
                   {"progress", nullptr},
                   {"score", 8},
                   {"points_possible", 10},
                   {"score_published", true},
                   {"date_evidence", Json::array()}},
                  {{"title", "Quiz 2"},
                   {"native_item_key", nullptr},
                   {"source_url", url},
                   {"evidence_text", "Assignment: Quiz 2 | Score: 9 / 10 | State: Unpublished"},
                   {"confidence", "MEDIUM"},
                   {"status", "unknown"},
                   {"completion_explicit", false},
                   {"progress", nullptr},
                   {"score", nullptr},
                   {"points_possible", nullptr},
                   {"score_published", false},
                   {"date_evidence", Json::array()}}},
             "rows"},
            {"my grades, signed in", gradebook, kCoursePage, true, "personal_grade_view"},
            {"list items with progress",
             QStringLiteral("<h1>Course home MAT244</h1><ul><li><h3>Unit 1</h3><p>Task list: 2/3 tasks completed</p>"
                            "</li><li><h3>Unit 2</h3><p>Task list: 3/3 tasks completed</p></li>"
                            "<li><h3>Unit 3</h3><p>Task list: 4/3 tasks completed</p></li></ul>"
                            "<a href=\"/course/7/work\">All assignments</a>"),
             kCoursePage,
             Json{{"page_type", "assignment_list"},
                  {"statuses", {"in_progress", "completed", "unknown"}},
                  {"list_navigation", "https://learn.example/course/7/work"},
                  {"course_headings", {"Course home MAT244"}}},
             nullptr,
             [](const Json& answer) {
                 Json statuses = Json::array();
                 for (const Json& row : answer["rows"])
                     statuses.push_back(row["status"]);
                 return Json{{"page_type", answer["page_type"]}, {"statuses", statuses},
                             {"list_navigation", answer["list_navigation"]},
                             {"course_headings", answer["course_headings"]}};
             }},
            {"a booking page is one sign-up, not one task per slot", registration, kCoursePage,
             Json{{{"title", "Lab sign-up · Sign up"},
                   {"source_url", url},
                   {"action_type", "registration"},
                   {"evidence_text", "Registration is required for the lab, see [email]. | Deadline to sign up: 2027-01-10"},
                   {"confidence", "HIGH"},
                   {"status", "unknown"},
                   {"completion_explicit", false},
                   {"progress", nullptr},
                   {"score", nullptr},
                   {"score_published", false},
                   {"event_dates",
                    {"2027-01-11", "2027-01-12", "2027-01-13", "2027-01-14", "2027-01-15", "2027-01-16", "2027-01-17",
                     "2027-01-18", "2027-01-19", "2027-01-20", "2027-01-21", "2027-01-22", "2027-01-23", "2027-01-24",
                     "2027-01-25"}}}},
             "rows"},
            {"huge texts: the title is cut and an oversized item is no row",
             QStringLiteral(R"(<h1>Assignments</h1><ul><li><h3>Huge</h3><p id=big></p></li>
                 <li><h3>Essay 1</h3> Due Friday</li></ul>
                 <script>document.title = "Task list ".repeat(200000);
                   big.textContent = "Assignment due ".repeat(100000);</script>)"),
             kCoursePage, Json{{"page_title", QStringLiteral("Task list ").repeated(140).toStdString()},
                               {"titles", {"Essay 1"}}},
             nullptr,
             [](const Json& answer) {
                 Json titles = Json::array();
                 for (const Json& row : answer["rows"])
                     titles.push_back(row["title"]);
                 return Json{{"page_title", answer["page_title"]}, {"titles", titles}};
             }},
            {"numbered exercises 1, 2, 3 with Submit Score are a finite list", exerciseCards({1, 2, 3}), kCoursePage,
             Json::array({exerciseRow("Limits"), exerciseRow("Derivatives", "completed", "Completed"),
                          exerciseRow("Integrals")}),
             "rows"},
            {"and their count is the total", exerciseCards({1, 2, 3}), kCoursePage,
             Json{{"complete", true}, {"visible_total", 3}, {"basis", "explicit_finite_required_exercise_list"}},
             "task_inventory"},
            {"1, 2, 4 is never finite", exerciseCards({1, 2, 4}), kCoursePage,
             Json{{"complete", false}, {"visible_total", nullptr}, {"basis", "explicit_total"}}, "task_inventory"},
            {"without Submit Score it is not either",
             exerciseCards({1, 2, 3}).replace(QLatin1String("Submit Score"), QLatin1String("Save")), kCoursePage,
             Json{{"complete", false}, {"visible_total", nullptr}, {"basis", "explicit_total"}}, "task_inventory"},
        });
}


const QString kPracticeClass = QStringLiteral("https://practice.example/c/abc");

QString practiceTile(const char* id, const char* title, const char* description, const char* descriptionStyle = "")
{
    return QStringLiteral("<div data-testid=classroom-task-tile id=%1><h3 id=task-tile-button-%1>%2</h3>"
                          "<p id=task-tile-description-%1 style=\"%4\">%3</p></div>")
        .arg(QString::fromUtf8(id), QString::fromUtf8(title), QString::fromUtf8(description), QString::fromUtf8(descriptionStyle));
}

Json practiceRow(const char* id, const char* title, const char* status, const char* source, const char* availability,
                 Json dates = Json::array(), Json progress = nullptr)
{
    return Json{{"external_assignment", id}, {"title", title}, {"status", status}, {"task_kind", "assignment"},
                {"source_url", source}, {"due_at", nullptr}, {"close_at", nullptr}, {"open_at", nullptr},
                {"date_evidence", std::move(dates)},
                {"date_precision", {{"due_at", "minute"}, {"close_at", "minute"}, {"open_at", "minute"}}},
                {"progress", std::move(progress)}, {"availability_text", availability}, {"score", nullptr},
                {"points_possible", nullptr}, {"score_published", false}};
}

Json civilDate(const char* field, const char* value, const char* zone)
{
    return Json{{"field", field}, {"values", {value}}, {"timezone", zone}, {"precision", "minute"}};
}

Json explicitProgress(int done, int total)
{
    return Json{{"completed", done}, {"total", total}, {"explicit", true}};
}

const QString kPracticeTiles = QStringLiteral("<title>Classroom</title><nav class=crumbs><span>Home</span>"
                                              "<span>MAT244 Calculus</span></nav>"
                                              "<button id=topic-accordion-1-header aria-expanded=true>Week 1</button>")
    + practiceTile("t1", "Limits", "Completed · Due Jan 5, 2027 at 11:59 PM EST")
    + practiceTile("t2", "Derivatives", "Complete 80% · Due Jan 12, 2027 at 11:59 PM")
    + practiceTile("t3", "Integrals", "In progress · 2/2 tasks complete · Available from Jan 1, 2027 9:00 AM");

const Json kPracticeTileAnswer{
    {"student_view", true},
    {"external_course", "abc"},
    {"course_title", "MAT244 Calculus"},
    {"source_url", "https://practice.example/c/abc"},
    {"task_inventory", {{"complete", false}}},
    {"rows",
     {practiceRow("t1", "Limits", "completed", "https://practice.example/c/abc",
                  "Completed · Due Jan 5, 2027 at 11:59 PM EST",
                  Json::array({civilDate("due_at", "Jan 5, 2027 at 11:59 PM", "EST")})),
      practiceRow("t2", "Derivatives", "unknown", "https://practice.example/c/abc",
                  "Complete 80% · Due Jan 12, 2027 at 11:59 PM",
                  Json::array({civilDate("due_at", "Jan 12, 2027 at 11:59 PM", "UNKNOWN")})),
      practiceRow("t3", "Integrals", "completed", "https://practice.example/c/abc",
                  "In progress · 2/2 tasks complete · Available from Jan 1, 2027 9:00 AM",
                  Json::array({civilDate("open_at", "Jan 1, 2027 9:00 AM", "UNKNOWN")}), explicitProgress(2, 2))}}};

TEST_F(PageReaderScripts, PracticeClassPages)
{
    const QString links = QStringLiteral(R"(<h1>MAT244 Calculus</h1><h2>All tasks</h2><main><ul>
        <li><a href="/c/abc/task/k1?step=3"><h4>Quiz prep</h4></a><span>Due Feb 1, 2027 at 5:00 PM PST</span>
          <span>Incomplete</span></li>
        <li><a href="/c/abc/qs/k2">Practice set</a><div>3/3 tasks complete</div></li>
        <li><a href="/c/abc/task/k3">Later</a><div>Not yet open</div></li>
        <li><a href="/c/other/task/k4">Another class</a><div>Due soon</div></li>
        <li><a href="/c/abc/task/k5">Reading</a><div>Optional reading</div></li>
        </ul></main>)");
    const Json linkRows{
        practiceRow("k1", "Quiz prep", "not_submitted", "https://practice.example/c/abc/task/k1",
                    "Quiz prep Due Feb 1, 2027 at 5:00 PM PST Incomplete",
                    Json::array({civilDate("due_at", "Feb 1, 2027 at 5:00 PM", "PST")})),
        practiceRow("k2", "Practice set", "completed", "https://practice.example/c/abc/qs/k2",
                    "Practice set 3/3 tasks complete", Json::array(), explicitProgress(3, 3)),
        practiceRow("k3", "Later", "not_open", "https://practice.example/c/abc/task/k3", "Later Not yet open")};
    runReaderTable(
        scriptTemplate(ScriptTemplate::PracticeClassReader),
        {
            {"not a class page", kPracticeTiles, kPracticeClass + QStringLiteral("/task/t1"),
             Json{{"unsupported", true}}},
            {"a course title but no tasks yet",
             QStringLiteral("<title>MAT244 Calculus</title><h1>Welcome</h1><p>Loading tasks</p>"), kPracticeClass,
             Json{{"pending", true}}},
            {"no course code anywhere", practiceTile("t1", "Limits", "Completed"), kPracticeClass,
             Json{{"pending", true}}},
            {"task tiles", kPracticeTiles, kPracticeClass, kPracticeTileAnswer},
            {"all modules open and every status known",
             QStringLiteral("<h1>MAT244</h1><button id=topic-accordion-1-header aria-expanded=true>Week 1</button>")
                 + practiceTile("t1", "Limits", "Locked"),
             kPracticeClass, Json{{"complete", true}}, "task_inventory"},
            {"a Load more control", QStringLiteral("<h1>MAT244</h1><button>Load more</button>"
                                                   "<button id=topic-accordion-1-header aria-expanded=true>W1</button>")
                 + practiceTile("t1", "Limits", "Locked"),
             kPracticeClass, Json{{"complete", false}}, "task_inventory"},
            {"a hidden description", kPracticeTiles + practiceTile("t4", "Series", "Get started", "display:none"),
             kPracticeClass, Json{{"unsupported", true}}},
            {"a repeated tile id", kPracticeTiles + practiceTile("t1", "Limits again", "Get started"),
             kPracticeClass, Json{{"unsupported", true}}},
            {"a huge description is cut",
             QStringLiteral("<h1>MAT244</h1>") + practiceTile("t1", "Limits", "In progress")
                 + QStringLiteral("<script>document.getElementById('task-tile-description-t1').textContent += "
                                  "' x'.repeat(1000000);</script>"),
             kPracticeClass, Json{{"status", "in_progress"}, {"length", 700}}, nullptr,
             [](const Json& answer) {
                 const Json& row = answer["rows"][0];
                 return Json{{"status", row["status"]},
                             {"length", row["availability_text"].get<std::string>().size()}};
             }},
            {"task links in cards", links, kPracticeClass,
             Json{{"student_view", true},
                  {"external_course", "abc"},
                  {"course_title", "MAT244 Calculus"},
                  {"source_url", "https://practice.example/c/abc"},
                  {"task_inventory", {{"complete", true}}},
                  {"rows", linkRows}}},
        });
}

TEST_F(PageReaderScripts, GradeReaderPlatforms)
{
    const QString gradescope = QStringLiteral(R"(<main><table id=assignments-student-table>
        <thead><tr><th>Name</th><th>Status</th><th>Released</th><th>Due (Late Due)</th></tr></thead><tbody>
        <tr><th><a href="/courses/123/assignments/9/submissions/5?x=1">HW 1</a></th><td>8.5 / 10.0 pts</td>
          <td><time datetime="2027-01-01 00:00">Jan 1</time></td>
          <td><time datetime="2027-01-08 23:59">Jan 8</time><time datetime="2027-01-10 23:59">Jan 10</time></td></tr>
        <tr data-assignment-id=10><th>HW 2</th><td>No Submission</td><td></td><td></td></tr>
        <tr><th><button data-assignment-id=11>HW 3</button></th><td>Submitted</td><td></td><td></td></tr>
        </tbody></table></main>)");
    const Json gradescopeRows{
        {{"external_assignment", "9"},
         {"title", "HW 1"},
         {"task_kind", "assignment"},
         {"status", "graded"},
         {"date_evidence",
          {{{"field", "open_at"}, {"values", {"2027-01-01 00:00"}}},
           {{"field", "close_at"}, {"values", {"2027-01-08 23:59", "2027-01-10 23:59"}}}}},
         {"source_url", "https://gradescope.example/courses/123/assignments/9/submissions/5"},
         {"score", 8.5},
         {"points_possible", 10},
         {"score_published", true},
         {"graded_at", nullptr},
         {"updated_at", nullptr}},
        {{"external_assignment", "10"},
         {"title", "HW 2"},
         {"task_kind", "assignment"},
         {"status", "not_submitted"},
         {"date_evidence", Json::array()},
         {"source_url", "https://gradescope.example/courses/123"},
         {"score", nullptr},
         {"points_possible", nullptr},
         {"score_published", false},
         {"graded_at", nullptr},
         {"updated_at", nullptr}},
        {{"external_assignment", "11"},
         {"title", "HW 3"},
         {"task_kind", "assignment"},
         {"status", "submitted"},
         {"date_evidence", Json::array()},
         {"source_url", "https://gradescope.example/courses/123"},
         {"score", nullptr},
         {"points_possible", nullptr},
         {"score_published", false},
         {"graded_at", nullptr},
         {"updated_at", nullptr}}};
    const QString gradescopeCourse = QStringLiteral("https://gradescope.example/courses/123");
    // Some deployments put the identifier on the table body; an empty body
    // lets the page's own words decide.
    const QString emptyTable = QStringLiteral("<main><table><thead><tr><th>Name</th><th>Status</th><th>Due</th></tr>"
                                              "</thead><tbody id=assignments-student-table></tbody></table>%1</main>");

    const QString webworkGrades = QStringLiteral(R"(<a href="/webwork2/MAT244/?key=secret">Course</a>
        <table id=grades_table><tr><th>Set</th><th>Percent</th><th>Score</th><th>Out Of</th></tr>
        <tr><td><a href="/webwork2/MAT244/HW%201/">HW 1</a></td><td>80%</td><td>8</td><td>10</td><td>closed</td></tr>
        <tr><td>HW 2</td><td>100%</td><td>10</td><td>10</td><td>Final score</td></tr>
        <tr><td>HW 3</td><td>0%</td><td>-</td><td>10</td><td>Not yet open</td></tr>
        <tr class=grades-course-total><td>Everything</td><td>1</td><td>18</td><td>30</td></tr>
        <tr><td>Homework totals</td><td>60%</td><td>18</td><td>30</td></tr></table>)");
    const auto webworkRow = [](const char* id, const char* title, const char* status, Json score, bool final) {
        return Json{{"external_assignment", id}, {"title", title}, {"task_kind", "assignment"}, {"status", status},
                    {"score", std::move(score)}, {"points_possible", 10}, {"score_published", final},
                    {"graded_at", nullptr}, {"updated_at", nullptr}};
    };
    const QString overview = QStringLiteral(R"(<table class=problem_set_table>
        <tr><th>Set</th><th>Status</th></tr>
        <tr><td><a href="/webwork2/MAT244/HW1/">HW1</a></td><td>Open, due on Friday</td></tr>
        <tr><td><a href="/webwork2/MAT244/HW2/">HW2</a></td><td>8/10</td></tr></table>)");
    const QString webworkCourse = QStringLiteral("https://webwork.example/webwork2/MAT244/");

    runReaderTable(
        gradeReaderScript(),
        {
            {"the platform needs the school's sign-in",
             QStringLiteral("<p>This course can only be accessed by logging in through your LMS or Single Sign-On.</p>"),
             gradescopeCourse, Json{{"login", true}, {"lms_required", true}}},
            {"an expired session", QStringLiteral("<main><p>Your session has expired.</p></main>"), gradescopeCourse,
             Json{{"login", true}}},
            {"a sign-in form", QStringLiteral("<form action=\"/login\"></form>") + gradescope, gradescopeCourse,
             Json{{"login", true}}},
            {"Gradescope assignments", gradescope, gradescopeCourse,
             Json{{"student_view", true},
                  {"external_course", "123"},
                  {"source_url", "https://gradescope.example/courses/123"},
                  {"rows", gradescopeRows}}},
            {"a Gradescope row without an identifier spoils the list",
             QString(gradescope).replace("<tr data-assignment-id=10>", "<tr>"), gradescopeCourse,
             Json{{"unsupported", true}}},
            {"Gradescope without assignments and without saying so", emptyTable.arg(QString()), gradescopeCourse,
             Json{{"pending", true}}},
            {"Gradescope saying there are none", emptyTable.arg(QStringLiteral("<p>You have no assignments yet.</p>")),
             gradescopeCourse,
             Json{{"student_view", true},
                  {"external_course", "123"},
                  {"source_url", "https://gradescope.example/courses/123"},
                  {"rows", Json::array()}}},
            {"WeBWorK grades: closed is not graded; only a final label is", webworkGrades,
             webworkCourse + QStringLiteral("grades/"),
             Json{{"student_view", true},
                  {"external_course", "MAT244"},
                  {"source_url", "https://webwork.example/webwork2/MAT244/grades/"},
                  {"rows",
                   {webworkRow("HW 1", "HW 1", "closed", 8, false), webworkRow("HW_2", "HW 2", "graded", 10, true),
                    webworkRow("HW_3", "HW 3", "not_open", nullptr, false)}},
                  {"overview_available", true}}},
            {"WeBWorK grades without a score column",
             QString(webworkGrades).replace("<th>Score</th>", "<th>Mark</th>"), webworkCourse + QStringLiteral("grades/"),
             Json{{"unsupported", true}}},
            {"a WeBWorK course page leads to its grades",
             overview + QStringLiteral("<a href=\"/webwork2/MAT244/grades/?key=k\">Grades</a>"), webworkCourse,
             Json{{"grade_navigation", "https://webwork.example/webwork2/MAT244/grades/?key=k"}}},
            {"a WeBWorK course page read in place", overview, webworkCourse,
             Json{{"student_view", true},
                  {"external_course", "MAT244"},
                  {"source_url", "https://webwork.example/webwork2/MAT244/"},
                  {"rows",
                   {{{"external_assignment", "HW1"},
                     {"title", "HW1"},
                     {"status", "in_progress"},
                     {"availability_text", "HW1 Open, due on Friday"},
                     {"task_kind", "assignment"},
                     {"score", nullptr},
                     {"points_possible", nullptr},
                     {"score_published", false},
                     {"graded_at", nullptr},
                     {"updated_at", nullptr}}}}}},
            {"the practice platform's class page", kPracticeTiles, kPracticeClass, kPracticeTileAnswer},
            {"the practice platform's www host too", kPracticeTiles, QStringLiteral("https://www.practice.example/c/abc"),
             Json{{"student_view", true}}, nullptr,
             [](const Json& answer) { return Json{{"student_view", answer.value("student_view", false)}}; }},
            {"a class-shaped page elsewhere", kPracticeTiles, QStringLiteral("https://elsewhere.example/c/abc"),
             Json{{"unsupported", true}}},
        });
}

TEST_F(PageReaderScripts, StudentReaderFollowsTheConnectionKind)
{
    EXPECT_EQ(studentReaderScript(Json{{"reader_kind", "generic"}}), scriptTemplate(ScriptTemplate::StudentPageReader));
    EXPECT_EQ(studentReaderScript(Json{{"reader_kind", "platform"}, {"source_platform", "Gradescope"}}),
              gradeReaderScript());
    EXPECT_EQ(studentReaderScript(Json{{"reader_kind", 7}}), gradeReaderScript()) << "a mistyped kind is no kind";
}


TEST_F(PageReaderScripts, WebworkOverviewIsFetchedWithOneSameOriginGet)
{
    const QByteArray overview = R"(<table class=problem_set_table><tr><th>Set</th><th>Status</th></tr>
        <tr><td><a href="/webwork2/MAT244/HW1/">HW1</a></td><td>Open, due on Friday</td></tr>
        <tr><td><a href="/webwork2/MAT244/HW2/">HW2</a></td><td>Closed</td></tr>
        <tr><td><a href="/webwork2/MAT244/HW3/">HW3</a></td><td>Completed</td></tr></table>)";
    // The other origin is served too, so a request that went there would show.
    FixtureHttpsProxy server{{QStringLiteral("webwork.test"), QStringLiteral("elsewhere.test")},
                             [&](const FixtureRequest& request) {
        // The fetched copy shadows the parsed document's own properties too.
        if (request.path.startsWith("/webwork2/MAT244/?"))
            return FixtureResponse{200, "text/html; charset=utf-8", {},
                                   withNamedElements(QString::fromUtf8(overview)).toUtf8()};
        if (request.path.startsWith("/webwork2/SIGNIN/"))
            return FixtureResponse{200, "text/html; charset=utf-8", {}, "<form><input type=password></form>"};
        if (request.path.startsWith("/webwork2/SLOW/")) {
            FixtureResponse never;
            never.answer = false;
            return never;
        }
        return FixtureResponse{500, "text/html; charset=utf-8", {}, "<p>Server error</p>"};
    }};
    ASSERT_TRUE(server.ready());
    WebStore::setTestNetworkForTesting(
        WebStore::TestNetwork{server.proxyAddress(), server.certificatePem(), server.hosts()});
    WebView view(WebStore::ephemeral(), allowEverything());
    WebStore::setTestNetworkForTesting(std::nullopt);

    const QString fetch = QStringLiteral("return await (\n%1\n);").arg(webworkOverviewFetchScript());
    // The live page's own table differs from the overview, so only a read
    // of the fetched copy gives the overview's rows.
    const auto grades = [](const char* course, const char* link) {
        return QStringLiteral("<table><tr><td><a href=\"/webwork2/X/Live/\">Live</a></td><td>Open</td></tr></table>"
                              "<a href=\"%2\">Course home</a>")
            .arg(QLatin1String(link))
            .replace(QLatin1String("%1"), QLatin1String(course));
    };
    struct FetchCase {
        const char* what;
        QString page;
        QString address;
        Json expected;
        int requests;
    };
    const FetchCase cases[] = {
        {"the overview's rows", grades("MAT244", "/webwork2/MAT244/?key=k&user=ada"),
         QStringLiteral("https://webwork.test/webwork2/MAT244/grades/"),
         Json{{"overview", true},
              {"rows",
               {{{"external_assignment", "HW1"}, {"title", "HW1"}, {"status", "in_progress"},
                 {"availability_text", "HW1 Open, due on Friday"}},
                {{"external_assignment", "HW2"}, {"title", "HW2"}, {"status", "closed"},
                 {"availability_text", "HW2 Closed"}},
                {{"external_assignment", "HW3"}, {"title", "HW3"}, {"status", "completed"},
                 {"availability_text", "HW3 Completed"}}}}},
         1},
        {"a sign-in page comes back", grades("SIGNIN", "/webwork2/SIGNIN/"),
         QStringLiteral("https://webwork.test/webwork2/SIGNIN/grades/"), Json{{"login", true}}, 1},
        {"a failed response", grades("BROKEN", "/webwork2/BROKEN"),
         QStringLiteral("https://webwork.test/webwork2/BROKEN/grades/"), Json{{"unsupported", true}}, 1},
        {"an overview link on another origin", grades("MAT244", "https://elsewhere.test/webwork2/MAT244/"),
         QStringLiteral("https://webwork.test/webwork2/MAT244/grades/"), Json{{"unsupported", true}}, 0},
        {"no overview link", grades("MAT244", "/webwork2/MAT244/grades/"),
         QStringLiteral("https://webwork.test/webwork2/MAT244/grades/"), Json{{"unsupported", true}}, 0},
    };
    for (const FetchCase& c : cases) {
        for (const bool named : {false, true}) {
            const std::string what = std::string(c.what) + (named ? " (named elements)" : "");
            server.requests.clear();
            ASSERT_TRUE(loadFixture(view, named ? withNamedElements(c.page) : c.page, QUrl(c.address))) << what;
            const ScriptResult result = callAndWait(view, fetch, Json::object(), true);
            ASSERT_TRUE(result.ok) << what << ": " << result.error.toStdString();
            EXPECT_EQ(result.value, c.expected) << what << ": " << result.value.dump();
            ASSERT_EQ(server.requests.size(), c.requests) << what;
            for (const FixtureRequest& request : server.requests)
                EXPECT_EQ(request.method, "GET") << what;
        }
    }
    server.requests.clear();

    // A server that never answers: the read gives up after 12 s on the
    // script's clock, which only the test moves.
    ASSERT_TRUE(loadFixture(view, grades("SLOW", "/webwork2/SLOW/"),
                            QUrl(QStringLiteral("https://webwork.test/webwork2/SLOW/grades/"))));
    ASSERT_TRUE(installFakeTimers(view));
    std::optional<ScriptResult> answer;
    view.callFunction(fetch, Json::object(), true, [&](ScriptResult r) { answer = std::move(r); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests.isEmpty(); }, 60000));
    ASSERT_TRUE(advanceFakeTimers(view, 11999));
    EXPECT_FALSE(answer) << "no answer before 12 s";
    ASSERT_TRUE(advanceFakeTimers(view, 1));
    // The abort reaches the script through the network process.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 60000));
    EXPECT_TRUE(answer->ok) << answer->error.toStdString();
    EXPECT_EQ(answer->value, (Json{{"unsupported", true}}));
}

} // namespace
