// The menu bar without a mouse and with a screen reader, in both languages:
// F10 highlights the first title, Down, Return or Space opens its menu at
// the first item, Left and Right go from menu to menu (round the bar), Up
// and Down from item to item, Return or Space runs the highlighted item and
// Escape gives the focus back to the control that had it. The titles' Alt mnemonics open their menus where a title has a
// Latin letter. Screen readers find every title and item by its text and can
// press it.
#include "support/driven_window.h"

#include "app/help/fernwhistle_help.h"
#include "app/shell/main_menu_texts.h"
#include "app/shell/shell_model.h"

#include <QKeySequence>
#include <QSignalSpy>
#include <QTest>

namespace fw::test {
namespace {

class MenuBarKeyboard : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    bool chinese() const { return GetParam() == UILanguage::Chinese; }
    QString text(const char* zh, const char* en) const { return QString::fromUtf8(chinese() ? zh : en); }

    QObject* menu(const QString& name) const
    {
        QObject* found = find(QStringLiteral("appMenuBar"))->findChild<QObject*>(name);
        if (!found)
            throw DrivenFailure("no menu named " + name.toStdString());
        return found;
    }

    // The objectName of the menu that is open, empty when none is.
    QString openMenu() const
    {
        QString open;
        for (const QString& name : {QStringLiteral("applicationMenu"), QStringLiteral("editMenu"), QStringLiteral("helpMenu")}) {
            if (menu(name)->property("visible").toBool())
                open += name;
        }
        return open;
    }

    // The text of the highlighted item, which holds the keyboard focus.
    QString highlighted() const
    {
        QQuickItem* focus = window->activeFocusItem();
        if (!focus || !focus->inherits("QQuickMenuItem") || !focus->property("highlighted").toBool())
            return {};
        return withoutMnemonic(focus->property("text").toString());
    }

    // A menu's items, top to bottom.
    QList<QQuickItem*> menuItems(const QString& name) const
    {
        QObject* open = menu(name);
        QList<QQuickItem*> items;
        for (int i = 0; i < open->property("count").toInt(); ++i) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(open, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
            if (item && item->inherits("QQuickMenuItem"))
                items.append(item);
        }
        return items;
    }

    // The bar's titles, left to right.
    QList<QQuickItem*> titles() const
    {
        QList<QQuickItem*> found;
        QList<QQuickItem*> items{find(QStringLiteral("appMenuBar"))};
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items.at(i)->inherits("QQuickMenuBarItem"))
                found.append(items.at(i));
            items.append(items.at(i)->childItems());
        }
        std::sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) { return a->x() < b->x(); });
        return found;
    }

    // Every shown element a screen reader reaches from the window, parents
    // before their children.
    QList<QAccessibleInterface*> accessibleTree() const
    {
        QAccessible::setActive(true);
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
        if (!root)
            throw DrivenFailure("the window has no accessibility interface");
        QList<QAccessibleInterface*> found{root};
        for (qsizetype i = 0; i < found.size(); ++i) {
            for (int c = 0; c < found.at(i)->childCount(); ++c) {
                QAccessibleInterface* child = found.at(i)->child(c);
                if (child && child->isValid() && !child->state().invisible)
                    found.append(child);
            }
        }
        return found;
    }

    // The text of the highlighted title, empty when none is.
    QString highlightedTitle() const
    {
        QString shown;
        for (QQuickItem* title : titles()) {
            if (title->property("highlighted").toBool())
                shown += withoutMnemonic(title->property("text").toString());
        }
        return shown;
    }

    static bool guideShown() { return FernwhistleHelp::shared().window() && FernwhistleHelp::shared().window()->isVisible(); }

    void closeGuide()
    {
        FernwhistleHelp::shared().window()->close();
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
};

TEST_P(MenuBarKeyboard, F10AndTheArrowsReachEveryItemAndReturnOpensTheGuide)
{
    openSyncedWindow(GetParam());
    window->resize(700, 500);
    click("sidebarRow-courses");
    QQuickItem* row = find("sidebarRow-courses");
    ASSERT_TRUE(row->hasActiveFocus());

    pressKey(Qt::Key_F10);
    EXPECT_EQ(openMenu(), "");
    EXPECT_EQ(highlightedTitle(), "Fernwhistle");
    pressKey(Qt::Key_Down);
    EXPECT_EQ(openMenu(), "applicationMenu");
    EXPECT_EQ(highlighted(), text("退出 Fernwhistle", "Quit Fernwhistle"));
    pressKey(Qt::Key_Right);
    EXPECT_EQ(openMenu(), "editMenu");
    EXPECT_EQ(highlighted(), text("剪切", "Cut"));
    // Down passes over the separator; Up comes back.
    for (int i = 0; i < 3; ++i)
        pressKey(Qt::Key_Down);
    EXPECT_EQ(highlighted(), text("全选", "Select All"));
    saveScreenshot("menu-bar-edit-700x500");
    pressKey(Qt::Key_Up);
    EXPECT_EQ(highlighted(), text("粘贴", "Paste"));
    pressKey(Qt::Key_Right);
    EXPECT_EQ(openMenu(), "helpMenu");
    EXPECT_EQ(highlighted(), text("Fernwhistle 使用手册", "Fernwhistle guide"));
    pressKey(Qt::Key_Down);
    EXPECT_EQ(highlighted(), text("公告与更新", "Announcements and updates"));
    // Round the bar both ways.
    pressKey(Qt::Key_Right);
    EXPECT_EQ(openMenu(), "applicationMenu");
    pressKey(Qt::Key_Left);
    EXPECT_EQ(openMenu(), "helpMenu");
    EXPECT_EQ(highlighted(), text("Fernwhistle 使用手册", "Fernwhistle guide"));

    // Escape closes the menu and the focus is back where it was; so does
    // F10 pressed again, over a menu or over a title.
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(openMenu(), "");
    EXPECT_EQ(highlightedTitle(), "");
    EXPECT_TRUE(row->hasActiveFocus());
    pressKey(Qt::Key_F10);
    pressKey(Qt::Key_Space);
    EXPECT_EQ(openMenu(), "applicationMenu");
    pressKey(Qt::Key_F10);
    EXPECT_EQ(openMenu(), "");
    EXPECT_TRUE(row->hasActiveFocus());
    pressKey(Qt::Key_F10);
    EXPECT_EQ(highlightedTitle(), "Fernwhistle");
    pressKey(Qt::Key_F10);
    EXPECT_EQ(highlightedTitle(), "");
    EXPECT_TRUE(row->hasActiveFocus());
    // Along the titles with no menu open, and Escape from there.
    pressKey(Qt::Key_F10);
    pressKey(Qt::Key_Left);
    EXPECT_EQ(highlightedTitle(), text("帮助", "Help"));
    EXPECT_EQ(openMenu(), "");
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(highlightedTitle(), "");
    EXPECT_TRUE(row->hasActiveFocus());

    // Return opens the highlighted title's menu, and runs the highlighted
    // item: the guide opens.
    delete FernwhistleHelp::shared().window();
    pressKey(Qt::Key_F10);
    pressKey(Qt::Key_Left);
    pressKey(Qt::Key_Return);
    ASSERT_EQ(highlighted(), text("Fernwhistle 使用手册", "Fernwhistle guide"));
    pressKey(Qt::Key_Return);
    waitUntil([] { return guideShown(); }, "the guide");
    EXPECT_EQ(openMenu(), "");
    closeGuide();
    EXPECT_TRUE(row->hasActiveFocus());
    EXPECT_TRUE(isShown("coursesPage"));
}

// No single key after F10 quits: F10 highlights the first title, Return
// opens its menu with "Quit" highlighted, and only a Return on that item
// quits.
TEST_P(MenuBarKeyboard, F10ThenReturnDoesNotQuit)
{
    openSyncedWindow(GetParam());
    click("sidebarRow-courses");
    QSignalSpy quits(parts.shell, &ShellModel::quitRequested);
    pressKey(Qt::Key_F10);
    EXPECT_EQ(highlightedTitle(), "Fernwhistle");
    EXPECT_EQ(openMenu(), "");
    pressKey(Qt::Key_Return);
    EXPECT_EQ(quits.count(), 0) << "F10 and Return quit the program";
    EXPECT_EQ(openMenu(), "applicationMenu");
    EXPECT_EQ(highlighted(), text("退出 Fernwhistle", "Quit Fernwhistle"));
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(quits.count(), 0);
    EXPECT_TRUE(find("sidebarRow-courses")->hasActiveFocus());

    pressKey(Qt::Key_F10);
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(quits.count(), 1) << "the Quit item chosen with Return";
}

// A click on the page while a title is highlighted lets go of it.
TEST_P(MenuBarKeyboard, AClickElsewhereLetsGoOfTheHighlightedTitle)
{
    openSyncedWindow(GetParam());
    pressKey(Qt::Key_F10);
    ASSERT_EQ(highlightedTitle(), "Fernwhistle");
    click("sidebarRow-schedule");
    waitUntil([&] { return highlightedTitle().isEmpty(); }, "the title let go");
    EXPECT_TRUE(find("sidebarRow-schedule")->hasActiveFocus());
    pressKey(Qt::Key_F10);
    EXPECT_EQ(highlightedTitle(), "Fernwhistle") << "F10 starts again at the first title";
    pressKey(Qt::Key_Escape);
}

// Alt and a title's marked letter open its menu at its first item. The
// English titles mark their first letters; the Chinese ones have no Latin
// letter, so only the program's name opens with Alt there.
TEST_P(MenuBarKeyboard, MnemonicsOpenTheirMenusWhereTheTitlesHaveALetter)
{
    openSyncedWindow(GetParam());
    click("sidebarRow-today");

    pressKey(Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(openMenu(), "applicationMenu");
    EXPECT_EQ(highlighted(), text("退出 Fernwhistle", "Quit Fernwhistle"));
    pressKey(Qt::Key_Escape);

    pressKey(Qt::Key_H, Qt::AltModifier);
    EXPECT_EQ(openMenu(), chinese() ? "" : "helpMenu");
    if (!chinese()) {
        EXPECT_EQ(highlighted(), "Fernwhistle guide");
        pressKey(Qt::Key_Escape);
    }
    pressKey(Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(openMenu(), chinese() ? "" : "editMenu");
    if (!chinese()) {
        EXPECT_EQ(highlighted(), "Cut");
    }
    pressKey(Qt::Key_Escape);
    EXPECT_TRUE(find("sidebarRow-today")->hasActiveFocus());
    saveScreenshot("menu-bar-titles");
}

// While a sheet is open it keeps the keyboard: F10 leaves the menus shut.
TEST_P(MenuBarKeyboard, AnOpenSheetKeepsTheKeyboard)
{
    openSyncedWindow(GetParam());
    click("sidebarRow-activity");
    const QString link = text("查看任务详情", "View task details");
    QQuickItem* row = nullptr;
    for (QQuickItem* candidate : findShownWithPrefix("activityRow-")) {
        if (!row && visibleText(candidate).contains(link))
            row = candidate;
    }
    ASSERT_NE(row, nullptr) << "no feed row links to a task";
    click(row);
    waitUntil([&] { return isShown("taskDetailSheet"); }, "the task detail sheet");
    pressKey(Qt::Key_F10);
    EXPECT_EQ(openMenu(), "");
    EXPECT_TRUE(isShown("taskDetailSheet"));
}

// Edit's commands act on the text field that had the focus before the
// menu opened.
TEST_P(MenuBarKeyboard, SelectAllFromTheEditMenuSelectsTheFieldsText)
{
    project.writeConfig({{"product_name", "Fernwhistle"}});
    openWindow(GetParam());
    waitUntil([&] { return isShown("firstRunScreen"); }, "the first-run form");
    click("setupAddressField");
    typeText("canvas.school.example");
    QQuickItem* field = find("setupAddressField");
    EXPECT_EQ(field->property("selectedText").toString(), "");

    pressKey(Qt::Key_F10);
    pressKey(Qt::Key_Right);
    for (int i = 0; i < 4; ++i)
        pressKey(Qt::Key_Down);
    ASSERT_EQ(highlighted(), text("全选", "Select All"));
    // Space runs the highlighted item as Return does.
    pressKey(Qt::Key_Space);
    EXPECT_EQ(openMenu(), "");
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_EQ(field->property("selectedText").toString(), "canvas.school.example");
}

// What a screen reader finds, walking the window's accessibility tree: the
// menu bar with each title by its text, pressable, opening its menu; then
// the open menu's items by their text, as menu items, pressable, running
// their command.
TEST_P(MenuBarKeyboard, ScreenReadersNameAndPressTitlesAndItems)
{
    openSyncedWindow(GetParam());
    QAccessibleInterface* bar = nullptr;
    for (QAccessibleInterface* face : accessibleTree()) {
        if (face->role() == QAccessible::MenuBar && face->object() == find("appMenuBar"))
            bar = face;
    }
    ASSERT_NE(bar, nullptr) << "the menu bar is not in the accessibility tree";
    QStringList names;
    QAccessibleInterface* help = nullptr;
    for (int i = 0; i < bar->childCount(); ++i) {
        QAccessibleInterface* title = bar->child(i);
        names.append(title->text(QAccessible::Name));
        ASSERT_NE(title->actionInterface(), nullptr);
        EXPECT_TRUE(title->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        if (names.last() == text("帮助", "Help"))
            help = title;
    }
    ASSERT_EQ(names, QStringList({"Fernwhistle", text("编辑", "Edit"), text("帮助", "Help")}));

    help->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    waitUntil([&] { return openMenu() == "helpMenu"; }, "the Help menu");
    QList<QAccessibleInterface*> items;
    names.clear();
    for (QAccessibleInterface* face : accessibleTree()) {
        if (face->role() != QAccessible::MenuItem)
            continue;
        items.append(face);
        names.append(face->text(QAccessible::Name));
        ASSERT_NE(face->actionInterface(), nullptr);
        EXPECT_TRUE(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    ASSERT_EQ(names, QStringList({text("Fernwhistle 使用手册", "Fernwhistle guide"),
                                  text("公告与更新", "Announcements and updates")}));

    delete FernwhistleHelp::shared().window();
    items.at(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    waitUntil([] { return guideShown(); }, "the guide");
    EXPECT_EQ(openMenu(), "");
    closeGuide();
}

// Each item shows the key that runs it, as the desktop's menus do, and the
// key shown works: F1 beside the guide opens it.
TEST_P(MenuBarKeyboard, ItemsShowTheirKeys)
{
    openSyncedWindow(GetParam());
    const auto shownKeys = [&](const QString& name) {
        QStringList rows;
        for (QQuickItem* item : menuItems(name)) {
            QString key;
            for (QQuickItem* child : item->childItems()) {
                if (child->objectName() == QStringLiteral("menuItemKey") && child->isVisible())
                    key = child->property("text").toString();
            }
            rows << withoutMnemonic(item->property("text").toString()) + QStringLiteral(" | ") + key;
        }
        return rows;
    };
    pressKey(Qt::Key_F10);
    pressKey(Qt::Key_Down);
    ASSERT_EQ(openMenu(), "applicationMenu");
    // Quit's standard key is the platform's: Ctrl+Q on a Linux desktop,
    // none under the test platform's Windows-like key scheme.
    EXPECT_EQ(shownKeys("applicationMenu"),
              QStringList{text("退出 Fernwhistle | ", "Quit Fernwhistle | ")
                          + QKeySequence(QKeySequence::Quit).toString(QKeySequence::NativeText)});
    pressKey(Qt::Key_Right);
    ASSERT_EQ(openMenu(), "editMenu");
    EXPECT_EQ(shownKeys("editMenu"), (QStringList{text("剪切 | Ctrl+X", "Cut | Ctrl+X"), text("复制 | Ctrl+C", "Copy | Ctrl+C"),
                                                  text("粘贴 | Ctrl+V", "Paste | Ctrl+V"),
                                                  text("全选 | Ctrl+A", "Select All | Ctrl+A")}));
    pressKey(Qt::Key_Right);
    ASSERT_EQ(openMenu(), "helpMenu");
    EXPECT_EQ(shownKeys("helpMenu"), (QStringList{text("Fernwhistle 使用手册 | F1", "Fernwhistle guide | F1"),
                                                  text("公告与更新 | ", "Announcements and updates | ")}));
    // Every key fits beside its text: the menu is wide enough for both.
    for (QQuickItem* item : menuItems("helpMenu")) {
        for (QQuickItem* child : item->childItems()) {
            if (child->objectName() == QStringLiteral("menuItemKey") && child->isVisible())
                EXPECT_LE(child->x() + child->width(), item->width()) << child->property("text").toString().toStdString();
        }
    }
    pressKey(Qt::Key_Escape);
    ASSERT_EQ(openMenu(), "");

    delete FernwhistleHelp::shared().window();
    pressKey(Qt::Key_F1);
    waitUntil([] { return guideShown(); }, "the guide by F1");
    closeGuide();
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, MenuBarKeyboard, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
