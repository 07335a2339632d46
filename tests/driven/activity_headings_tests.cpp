// The Activity page in the smallest window: each row's heading (the course
// and the kind of change) is read whole, on a second line where the width
// runs out, never cut to "Marked complete m…". Both languages.
#include "support/driven_window.h"
#include "support/layout_check.h"

#include <QtQuickTest/quicktest.h>

namespace fw::test {
namespace {

class ActivityHeadings : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {};

TEST_P(ActivityHeadings, ShowWholeInTheSmallestWindow)
{
    openSyncedWindow(GetParam());
    window->resize(700, 500);
    click("sidebarRow-activity");
    waitUntil([&] { return !findShownWithPrefix(QStringLiteral("activityRow-")).isEmpty(); }, QStringLiteral("the feed"));
    settle();
    ASSERT_TRUE(QQuickTest::qWaitForPolish(window));
    // Every row's heading, also of the rows scrolled in later.
    int headings = 0;
    int wrapped = 0;
    for (QQuickItem* row : findShownWithPrefix(QStringLiteral("activityRow-"))) {
        scrollIntoView(row);
        QQuickTest::qWaitForPolish(window);
        QQuickItem* meta = findIn(row, QStringLiteral("activityRowMeta"));
        ++headings;
        EXPECT_FALSE(meta->property("truncated").toBool()) << "cut: " << meta->property("text").toString().toStdString();
        if (meta->property("lineCount").toInt() > 1)
            ++wrapped;
    }
    EXPECT_GT(headings, 0);
    // The demo's English kinds are long enough that some must wrap here.
    if (GetParam() == UILanguage::English)
        EXPECT_GT(wrapped, 0) << "no heading needed a second line: the test proves nothing";
    const QStringList problems = layoutProblems(window);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    saveScreenshot(QStringLiteral("activity-headings-700x500"));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ActivityHeadings, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
