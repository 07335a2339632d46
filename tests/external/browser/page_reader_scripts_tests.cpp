// The page reader scripts in real views on small HTML fixtures.
#include "browser_test_support.h"

#include "external/browser/web_store.h"
#include "external/script_templates.h"

#include <gtest/gtest.h>

using namespace fw;
using namespace fw::test;

namespace {

class PageReaderScripts : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(startBrowsing()); }
};

const QUrl kTasks(QStringLiteral("https://platform.example/course/tasks"));

Json inventoryArguments(int offset)
{
    return Json{{"offset", offset}, {"taskTitles", {"Lab report"}}};
}

TEST_F(PageReaderScripts, TextInventoryReadsRedactedSlicesFromTheOffset)
{
    WebView view(WebStore::ephemeral(), allowEverything());
    ASSERT_TRUE(loadFixture(view, QStringLiteral(R"(<main>
        <h1>Assignment list</h1>
        <p>Due Friday: mail ada@school.example, password: hunter2, see https://platform.example/x?y=1 now</p>
        <p>Lab report</p>
        <p>Nothing here</p>
        <p hidden>Due hidden</p>
        <div role=tablist><span role=tab aria-selected=false>Past</span></div>
        <select aria-label="Term"></select>
        <button aria-expanded=false>Week 2</button>
        <button>Load more</button>
        </main>)"), kTasks));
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

void runExpressionTable(ScriptTemplate script, const std::vector<ExpressionCase>& cases)
{
    WebView view(WebStore::ephemeral(), allowEverything());
    for (const ExpressionCase& c : cases) {
        ASSERT_TRUE(loadFixture(view, c.page, QUrl(c.address))) << c.what;
        const ScriptResult result = evaluateAndWait(view, scriptTemplate(script), true);
        ASSERT_TRUE(result.ok) << c.what << ": " << result.error.toStdString();
        EXPECT_EQ(result.value, c.expected) << c.what << ": " << result.value.dump();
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

} // namespace
