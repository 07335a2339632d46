// The student picks another day on the student Today page: the page keeps
// Today's look (its canvas behind the header and the page), shows that day
// alone (no card about today's next task above it) and says once, not
// twice, how far the task sources are verified. Both languages.
#include "support/driven_window.h"

#include <QAccessibleActionInterface>
#include <QColor>

namespace fw::test {
namespace {

class AnotherDay : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    bool chinese() const { return GetParam() == UILanguage::Chinese; }
    QString text(const char* zh, const char* en) const { return QString::fromUtf8(chinese() ? zh : en); }
    QColor colourOf(const QString& name) const { return find(name)->property("color").value<QColor>(); }
    // "Back to today", as a screen reader presses it.
    void backToToday() { accessibleAction(find(QStringLiteral("backToTodayButton")), QAccessibleActionInterface::pressAction()); }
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

// The date field shows the day the page shows, whatever moved it last. A
// date refused (a day no month has, a month no year has, left by Return or
// by Tab) gives the field back the day shown, and the field goes on
// following the week arrows, the week strip and "back to today"; so does a
// date left half typed. A date taken moves the page to it.
TEST_P(AnotherDay, TheDateFieldFollowsTheDayShownAfterARefusedDate)
{
    openSyncedWindow(GetParam());
    window->resize(1000, 800);
    waitUntil([&] { return isShown(QStringLiteral("todayPage")); }, QStringLiteral("the Today page"));
    click(findIn(find(QStringLiteral("fusion-dates")), QStringLiteral("disclosureToggle")));
    QQuickItem* field = find(QStringLiteral("dateField"));
    const auto fieldText = [&] { return field->property("text").toString().toStdString(); };
    // The day the page shows, as its header reads it, and as the field writes it.
    const auto expectShown = [&](const char* day, const char* zh, const char* en) {
        waitUntil([&] { return visibleText(QStringLiteral("headerSubtitle")) == text(zh, en); },
                  QStringLiteral("the page on ") + QLatin1String(day));
        settle();
        EXPECT_EQ(fieldText(), day);
    };
    const auto typeDate = [&](const char* typed, Qt::Key leave) {
        click(field);
        pressKey(Qt::Key_A, Qt::ControlModifier);
        typeText(QString::fromLatin1(typed));
        pressKey(leave);
        settle();
    };
    expectShown("2026-09-14", "2026年9月14日 星期一", "Monday, September 14, 2026");

    const struct {
        const char* typed;
        Qt::Key leave;
    } refused[] = {{"2026-02-30", Qt::Key_Return}, {"2026-13-01", Qt::Key_Tab}, {"2026-1", Qt::Key_Tab}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.typed);
        typeDate(c.typed, c.leave);
        expectShown("2026-09-14", "2026年9月14日 星期一", "Monday, September 14, 2026");
        click("nextWeekButton");
        expectShown("2026-09-21", "2026年9月21日 星期一", "Monday, September 21, 2026");
        click(QStringLiteral("weekStripDay-2"));
        expectShown("2026-09-23", "2026年9月23日 星期三", "Wednesday, September 23, 2026");
        click("previousWeekButton");
        expectShown("2026-09-16", "2026年9月16日 星期三", "Wednesday, September 16, 2026");
        backToToday();
        expectShown("2026-09-14", "2026年9月14日 星期一", "Monday, September 14, 2026");
    }

    // A date taken moves the page, and the field still follows after it.
    typeDate("2026-10-05", Qt::Key_Return);
    expectShown("2026-10-05", "2026年10月5日 星期一", "Monday, October 5, 2026");
    click("nextWeekButton");
    expectShown("2026-10-12", "2026年10月12日 星期一", "Monday, October 12, 2026");
    backToToday();
    expectShown("2026-09-14", "2026年9月14日 星期一", "Monday, September 14, 2026");
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, AnotherDay, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
