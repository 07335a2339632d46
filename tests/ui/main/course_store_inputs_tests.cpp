// The Courses page and Settings texts over a live store loaded from a
// stand-in sync of the demo school.
#include "core/store_fixture.h"
#include "ui/main/courses/course_store_inputs.h"
#include "wording_fixture.h"

using namespace fw;
using namespace fw::test;

namespace {

class CourseStoreInputs : public StoreTest {};

TEST_F(CourseStoreInputs, DemoSchoolCoursesAndSettings)
{
    ASSERT_EQ(runStandIn().exitStatus, 0);
    auto store = makeStore();
    waitForIdle(*store);
    loadAndWait(*store);
    LanguageScope language(UILanguage::English);

    const auto summary = [](const Json& grade) { return stringValue(grade, "course_code"); };
    CoursesPageTexts page = coursesPageTexts(*store, summary, clock);
    ASSERT_EQ(page.cards.size(), 6);
    EXPECT_FALSE(page.emptyState);
    const CourseCardTexts& math = page.cards[0];
    EXPECT_EQ(math.id, QStringLiteral("MATH 221"));
    EXPECT_EQ(math.gradeSummary, QStringLiteral("MATH 221"));
    EXPECT_FALSE(math.expanded);

    toggleCourseExpansion(*store, QStringLiteral("MATH 221"));
    EXPECT_TRUE(coursesPageTexts(*store, summary, clock).cards[0].expanded);
    toggleCourseExpansion(*store, QStringLiteral("MATH 221"));
    EXPECT_TRUE(store->expanded().isEmpty());

    const ExpandedCourseTexts expanded = expandedCourseTexts(*store, store->courses()[0], {}, clock);
    ASSERT_TRUE(expanded.courseStructure);
    EXPECT_EQ(objectValue(*expanded.courseStructure, "course_identity")["course_id"], 41021);
    EXPECT_TRUE(expanded.gradeCourse);

    const StudentSettingsTexts settings = studentSettingsTexts(settingsState(*store), false, QStringLiteral("Asia/Shanghai"), Json::object());
    EXPECT_EQ(settings.accountText, QStringLiteral("https://canvas.demo.edu"));
    EXPECT_TRUE(settings.reconnectEnabled);
    EXPECT_EQ(settings.diagnosticsOutput, project.filePath(QStringLiteral("data")));
    const InternalSettingsTexts internal = internalSettingsTexts(internalSettingsState(*store), Json::object(), clock);
    EXPECT_EQ(internal.gradingDiagnostics.size(), 6);
    EXPECT_TRUE(internal.showUsageSection);
}

TEST_F(CourseStoreInputs, HidingInReadOnlyModeKeepsTheCard)
{
    ASSERT_EQ(runStandIn().exitStatus, 0);
    writeSetUpConfig(Json{{"daily_writes_enabled", false}});
    auto store = makeStore();
    waitForIdle(*store);
    loadAndWait(*store);
    LanguageScope language(UILanguage::Chinese);
    hideCourse(*store, store->courses()[0]);
    EXPECT_EQ(store->error(), QStringLiteral("只读浏览不修改课程记录。"));
    EXPECT_EQ(coursesPageTexts(*store, {}, clock).cards.size(), 6);
    EXPECT_FALSE(studentSettingsTexts(settingsState(*store), false, QString(), Json::object()).reconnectEnabled);
}

} // namespace
