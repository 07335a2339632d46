// The student picks another day on the student Today page: the page keeps
// Today's look (its canvas behind the header and the page), shows that day
// alone (no card about today's next task above it) and says once, not
// twice, how far the task sources are verified. Both languages.
#include "support/driven_window.h"

#include <QColor>

namespace fw::test {
namespace {

class AnotherDay : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    bool chinese() const { return GetParam() == UILanguage::Chinese; }
    QString text(const char* zh, const char* en) const { return QString::fromUtf8(chinese() ? zh : en); }
    QColor colourOf(const QString& name) const { return find(name)->property("color").value<QColor>(); }
};

TEST_P(AnotherDay, ShowsTheChosenDayInTodaysDesignWithOneSourceNotice)
{
    openSyncedWindow(GetParam());
    window->resize(1000, 800);
    waitUntil([&] { return isShown(QStringLiteral("todayPage")); }, QStringLiteral("the Today page"));
    const QColor pageCanvas = colourOf(QStringLiteral("todayPage"));
    const QColor headerCanvas = colourOf(QStringLiteral("mainHeader"));

    // The fake clock's day is Monday 14 September; Wednesday is the strip's third cell.
    click(findIn(find(QStringLiteral("fusion-dates")), QStringLiteral("disclosureToggle")));
    click(QStringLiteral("weekStripDay-2"));
    waitUntil([&] { return isShown(QStringLiteral("dayCoverage")); }, QStringLiteral("the day view"));
    settle();

    EXPECT_EQ(visibleText(QStringLiteral("headerSubtitle")),
              text("2026年9月16日 星期三", "Wednesday, September 16, 2026"));
    EXPECT_TRUE(visibleText(QStringLiteral("todayPage"))
                    .contains(text("未来日 · 当前已知安排，可能继续更新", "Future day · currently known arrangements may change")));
    EXPECT_FALSE(isShown(QStringLiteral("firstValueCard"))) << "a card about today's next task tops another day";
    EXPECT_EQ(findShownWithPrefix(QStringLiteral("coverageDisclosure")).size(), 1)
        << "the task sources' verification is told more than once";
    EXPECT_EQ(colourOf(QStringLiteral("todayPage")), pageCanvas) << "the page loses Today's canvas";
    EXPECT_EQ(colourOf(QStringLiteral("mainHeader")), headerCanvas) << "the header loses Today's canvas";
    saveScreenshot(QStringLiteral("another-day"));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, AnotherDay, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
