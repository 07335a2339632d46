// The sidebar's page rows, as a student uses them: a click, the keyboard
// and a screen reader's press action each bring up the row's page and mark
// the row as the selected one, in both languages.
#include "support/driven_window.h"

#include <QAccessible>

namespace fw::test {
namespace {

struct PageCase {
    const char* key;
    const char* chinese;
    const char* english;
};

constexpr PageCase kPages[] = {
    {"courses", "课程", "Courses"},   {"schedule", "课表", "Schedule"}, {"activity", "动态", "Activity"},
    {"settings", "设置", "Settings"}, {"today", "今日", "Today"},
};

class Sidebar : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    QString title(const PageCase& page) const
    {
        return QString::fromUtf8(GetParam() == UILanguage::Chinese ? page.chinese : page.english);
    }
    static QString rowName(const PageCase& page) { return QStringLiteral("sidebarRow-") + QLatin1String(page.key); }
    static QString pageName(const PageCase& page) { return QLatin1String(page.key) + QStringLiteral("Page"); }

    // The page is the one shown and its row the one marked selected.
    void expectShown(const PageCase& shown)
    {
        waitUntil([&] { return isShown(pageName(shown)); }, pageName(shown));
        for (const PageCase& other : kPages) {
            EXPECT_EQ(isShown(pageName(other)), &other == &shown) << other.key;
            EXPECT_EQ(find(rowName(other))->property("selected").toBool(), &other == &shown) << other.key;
        }
    }
};

TEST_P(Sidebar, ClickingARowShowsItsPage)
{
    openSyncedWindow(GetParam());
    expectShown(kPages[4]); // the window opens on Today
    for (const PageCase& page : kPages) {
        EXPECT_EQ(visibleText(rowName(page)), title(page));
        click(rowName(page));
        expectShown(page);
    }
}

// The sidebar has one width whatever the language, so no page moves when
// the language changes: 220 points in the student build, 188 in the other.
// Its longest English row ("Announcements and updates") wraps inside it.
TEST_P(Sidebar, KeepsTheBuildsWidthInEitherLanguage)
{
    openSyncedWindow(GetParam());
    EXPECT_EQ(find(QStringLiteral("sidebar"))->width(), 220);
    closeWindow();
    studentFacing = false;
    openWindow(GetParam());
    waitUntil([&] { return isShown(QStringLiteral("sidebar")); }, QStringLiteral("the internal build's sidebar"));
    EXPECT_EQ(find(QStringLiteral("sidebar"))->width(), 188);
}

TEST_P(Sidebar, TheKeyboardReachesAndPicksEveryRow)
{
    openSyncedWindow(GetParam());
    for (const PageCase& page : kPages) {
        QQuickItem* row = find(rowName(page));
        // Tab moves through the window until the row holds the focus.
        for (int presses = 0; !row->hasActiveFocus() && presses < 200; ++presses)
            pressKey(Qt::Key_Tab);
        ASSERT_TRUE(row->hasActiveFocus()) << page.key << " is never reached with Tab";
        pressKey(&page == &kPages[0] ? Qt::Key_Space : Qt::Key_Return);
        expectShown(page);
    }
}

TEST_P(Sidebar, ScreenReadersSeeNamedButtonsThatPickThePage)
{
    openSyncedWindow(GetParam());
    for (const PageCase& page : kPages) {
        QAccessibleInterface* row = accessible(find(rowName(page)));
        ASSERT_NE(row, nullptr) << page.key;
        EXPECT_EQ(row->role(), QAccessible::Button) << page.key;
        EXPECT_EQ(row->text(QAccessible::Name), title(page));
        ASSERT_NE(row->actionInterface(), nullptr) << page.key;
        EXPECT_TRUE(row->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        expectShown(page);
    }
}

// The window opens with Today alone built; a page is made when first shown
// and then kept as it was, not made again on the next visit.
TEST_P(Sidebar, PagesAreMadeOnTheirFirstVisitAndKept)
{
    openSyncedWindow(GetParam());
    for (const PageCase& page : kPages) {
        if (&page != &kPages[4]) {
            EXPECT_TRUE(findAll(pageName(page)).isEmpty()) << page.key << " was built before it was shown";
        }
    }
    for (const PageCase& page : kPages) {
        click(rowName(page));
        expectShown(page);
    }
    QList<QQuickItem*> made;
    for (const PageCase& page : kPages) {
        ASSERT_EQ(findAll(pageName(page)).size(), 1) << page.key;
        made.append(findAll(pageName(page)).first());
    }
    for (const PageCase& page : kPages) {
        click(rowName(page));
        expectShown(page);
        EXPECT_EQ(findAll(pageName(page)), QList<QQuickItem*>{made.at(&page - kPages)}) << page.key << " was made again";
    }
}

// A day picked in the date strip stays while the student looks elsewhere,
// but the Today row brings the current day back, by mouse or screen reader.
TEST_P(Sidebar, TheTodayRowReturnsToTheCurrentDay)
{
    const bool chinese = GetParam() == UILanguage::Chinese;
    const auto text = [&](const char* zh, const char* en) { return QString::fromUtf8(chinese ? zh : en); };
    openSyncedWindow(GetParam());
    window->resize(1000, 800);
    for (const ControlInput input : {ControlInput::Mouse, ControlInput::ScreenReaderPress}) {
        SCOPED_TRACE(inputName(input));
        waitUntil([&] { return isShown(QStringLiteral("fusion-dates")); }, QStringLiteral("the dates disclosure"));
        if (!isShown(QStringLiteral("weekStripDay-2")))
            click(findIn(find(QStringLiteral("fusion-dates")), QStringLiteral("disclosureToggle")));
        // The fake clock's day is Monday 14 September; Wednesday is the strip's third cell.
        click(QStringLiteral("weekStripDay-2"));
        waitUntil([&] { return isShown(QStringLiteral("dayCoverage")); }, QStringLiteral("the day view"));
        EXPECT_EQ(visibleText(QStringLiteral("headerTitle")), text("按日查看", "View by day"));

        click(QStringLiteral("sidebarRow-courses"));
        waitUntil([&] { return isShown(QStringLiteral("coursesPage")); }, QStringLiteral("the Courses page"));
        operate(find(QStringLiteral("sidebarRow-today")), input);
        waitUntil([&] { return isShown(QStringLiteral("todayPage")) && !isShown(QStringLiteral("dayCoverage")); },
                  QStringLiteral("today's page"));
        EXPECT_EQ(visibleText(QStringLiteral("headerTitle")), text("今天", "Today"));
        EXPECT_EQ(visibleText(QStringLiteral("headerSubtitle")),
                  text("2026年9月14日 星期一", "Monday, September 14, 2026"));
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, Sidebar, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
