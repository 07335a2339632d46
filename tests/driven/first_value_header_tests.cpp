// The first-value header of the internal build's Today page: the primary
// action's button opens the task's page only on the school's own Canvas,
// through the URL opener, and otherwise the task's detail; in both
// languages at the smallest window.
#include "support/driven_window.h"

#include "ui/main/views/main_view.h"

namespace fw::test {
namespace {

class FirstValueHeader : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    FirstValueHeader() { studentFacing = false; }

    // The demo school's sync, then the window over a project whose Canvas
    // address is the given one.
    void openWithCanvas(const char* canvasBaseURL)
    {
        // A sync a minute before the window's clock, so Canvas items count
        // as freshly read.
        ASSERT_EQ(runStandIn(Json{{"now", "2026-09-14T08:59:00Z"}}).exitStatus, 0);
        Json config = project.readJson(QStringLiteral("config.json"));
        config["canvas_base_url"] = canvasBaseURL;
        project.writeConfig(config);
        openWindow(GetParam());
        window->resize(700, 500);
    }
    const FirstValueSnapshot& snapshot() { return parts.mainView->firstValue()->snapshot(); }
};

TEST_P(FirstValueHeader, ThePrimaryTaskOpensOnTheSchoolsCanvas)
{
    openWithCanvas("https://canvas.demo-university.example");
    ASSERT_TRUE(snapshot().primary) << "the demo school has a primary action";
    ASSERT_EQ(snapshot().primary->kind, QStringLiteral("task"));
    const QString link = stringValue(snapshot().primary->item, "canvas_url");
    ASSERT_FALSE(link.isEmpty());
    EXPECT_TRUE(visibleText(QStringLiteral("firstValueTitle")).contains(stringValue(snapshot().primary->item, "title")));

    click(QStringLiteral("firstValuePrimary"));
    waitUntil([&] { return !urlOpener.opened.isEmpty(); }, QStringLiteral("the Canvas page opened"));
    EXPECT_EQ(urlOpener.opened, (QList<QUrl>{QUrl(link)}));
    EXPECT_FALSE(store->selectedTask().has_value());
}

TEST_P(FirstValueHeader, APrimaryTaskLinkOnAnotherHostOpensTheTaskDetailInstead)
{
    openWithCanvas("https://canvas.other-school.example");
    ASSERT_TRUE(snapshot().primary);
    click(QStringLiteral("firstValuePrimary"));
    waitUntil([&] { return parts.mainView->taskDetail()->isOpen(); }, QStringLiteral("the task detail sheet"));
    EXPECT_TRUE(urlOpener.opened.isEmpty());
    EXPECT_EQ(store->selectedTask()->data, snapshot().primary->item);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, FirstValueHeader, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
