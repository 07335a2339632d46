// Announcements as a student meets them, in both languages: the sidebar
// button and the Settings row open the announcements window, whose cards
// show the feed's active items and can be dismissed; an important update is
// offered once in a sheet whose download button opens the link.
#include "support/driven_window.h"
#include "support/failing_browser_launcher.h"
#include "support/loopback_http_server.h"

#include "product/services/announcements/product_announcements.h"
#include "ui/main/views/product/product_announcement_window.h"
#include "ui/main/views/theme_colours.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QtQuickTest/quicktest.h>

namespace fw::test {
namespace {

// Both titles end in the id, so feedItem("update1", ...) is titled "English title update1" and a
// test can tell its card from the notice's; the bodies are the same for both.
Json feedItem(const std::string& id, const char* kind, const char* importance)
{
    Json item = {{"id", id}, {"kind", kind}, {"importance", importance},
                 {"title", {{"zh-Hans", "中文标题 " + id}, {"en", "English title " + id}}},
                 {"body", {{"zh-Hans", "中文正文"}, {"en", "English body"}}},
                 {"published_at", "2026-09-10T00:00:00Z"}, {"expires_at", "2026-10-01T00:00:00Z"},
                 {"min_version", "0.0.1"}};
    // The conversion to std::string makes this compare the characters; comparing the two const
    // char pointers would compare addresses.
    if (std::string(kind) == "update") {
        // Must stay above the 1.0.0 that the clients here are created with, so that the item is
        // news to them. The link's host is the one SetUp lists in download_hosts; change the two
        // together.
        item["update_version"] = "9.9.9";
        item["download_url"] = "https://downloads.example.org/fernwhistle-9.9.9.tar.gz";
        item["sha256"] = std::string(64, 'c');
    }
    return item;
}

// SetUp serves a feed of one notice and one update from a loopback server and makes the client
// current; a test then opens the main window and calls checkFeed before it looks for any item.
class Announcements : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    bool chinese() const { return GetParam() == UILanguage::Chinese; }
    // Goes by the test's parameter, not by the language selected at the moment: after a test
    // switches language, this still returns the text of the first one.
    QString text(const char* zh, const char* en) const { return QString::fromUtf8(chinese() ? zh : en); }

    void SetUp() override
    {
        DrivenWindowTest::SetUp();
        // The inner braces hold two objects, not a string key with a value, so Json builds an
        // array from them, while the outer pairs become an object.
        const Json feed = {{"schema", 1},
                           {"items", {feedItem("notice1", "notice", "important"), feedItem("update1", "update", "important")}}};
        // The feed is captured by value because it is local to SetUp, while the handler answers
        // requests long after SetUp has returned.
        server.setHandler([feed](const HttpRequest&) { return HttpAnswer::of(200, QByteArray::fromStdString(feed.dump())); });
        AnnouncementDeployment deployment;
        deployment.source_url = server.url(QStringLiteral("/feed.json"));
        deployment.download_hosts = {QStringLiteral("downloads.example.org")};
        deployment.enabled = true;
        deployment.localFixture = true;
        // The directory under the project is where this client keeps its state; a second client
        // given the same directory and version stands for a relaunch.
        client = std::make_unique<ProductAnnouncements>(
            deployment, project.filePath(QStringLiteral("data/product_announcements")), QStringLiteral("1.0.0"), 1,
            clock, [] { return 0.0; }, false);
        ProductAnnouncements::setCurrent(client.get());
    }

    void TearDown() override
    {
        // The window is null in a test that never opened it. It closes first, then the base
        // fixture tears down, and the current pointer is cleared before the client is destroyed,
        // so nothing can reach a deleted client through it.
        if (QQuickWindow* announcements = ProductAnnouncementWindow::shared().window())
            announcements->close();
        DrivenWindowTest::TearDown();
        ProductAnnouncements::setCurrent(nullptr);
        client.reset();
    }

    // Fetches the feed and waits for the end of the check. The end alone does not say that the
    // feed was accepted, hence the look at the status. A failed ASSERT leaves only this helper, so
    // the test itself goes on after it.
    void checkFeed()
    {
        client->checkNow(true);
        waitUntil([&] { return !client->checking(); }, "the announcement check");
        ASSERT_EQ(client->status(), QStringLiteral("ready"));
    }

    // Asked anew on each call, and null until the window has first been made, so a wait for it
    // tests the pointer before isVisible().
    QQuickWindow* announcementsWindow() const { return ProductAnnouncementWindow::shared().window(); }

    // Declared before the client, whose source URL points at it, so it is destroyed after it.
    LoopbackHttpServer server;
    std::unique_ptr<ProductAnnouncements> client;
};

// Follows one dismissal through every place that must reflect it: the card in the announcements
// window, the count in Settings, and the items of a new client on the same data.
TEST_P(Announcements, WindowListsCardsAndDismissesThemFromSettings)
{
    openSyncedWindow(GetParam());
    checkFeed();

    click("sidebarRow-settings");
    waitUntil([&] { return isShown("announcementsSettingsSummary"); }, "the announcements row in Settings");
    // Both feed items count, since their min_version of 0.0.1 lies below the client's 1.0.0.
    EXPECT_EQ(visibleText("announcementsSettingsSummary"), text("2 条当前版本公告", "2 announcements for this version"));

    click("announcementsSettingsButton");
    waitUntil([&] { return announcementsWindow() && announcementsWindow()->isVisible(); }, "the announcements window");
    QQuickWindow* shown = announcementsWindow();
    EXPECT_EQ(shown->title(), text("公告与更新", "Announcements and updates"));
    // The window can be visible before its cards are, so the card has a wait of its own.
    waitUntil([&] { return isShown("announcementCard-update1", shown); }, "the update's card");
    const QString updateCard = visibleText(find("announcementCard-update1", shown));
    EXPECT_TRUE(updateCard.contains(text("中文标题 update1", "English title update1"))) << updateCard.toStdString();
    EXPECT_TRUE(updateCard.contains(text("可用版本：9.9.9", "Available version: 9.9.9"))) << updateCard.toStdString();
    EXPECT_TRUE(updateCard.contains(QStringLiteral("SHA256: ") + QString(64, QLatin1Char('c'))));
    EXPECT_FALSE(isShown("announcementDownload-notice1", shown)) << "a notice offers no download";

    click(find("announcementDownload-update1", shown));
    // The opener records the address. This is an ASSERT because at(0) on an empty list would end
    // the program instead of failing the test.
    ASSERT_EQ(urlOpener.opened.size(), 1);
    EXPECT_EQ(urlOpener.opened.at(0), QUrl(QStringLiteral("https://downloads.example.org/fernwhistle-9.9.9.tar.gz")));

    click(find("announcementDismiss-notice1", shown));
    waitUntil([&] { return !isShown("announcementCard-notice1", shown); }, "the dismissed card to go");
    // The Settings page was not reopened: its row has to go from 2 to 1 by itself while the other
    // window is in front.
    EXPECT_EQ(visibleText("announcementsSettingsSummary"), text("1 条当前版本公告", "1 announcements for this version"));

    // The window follows a language switch at once, item texts included.
    languagePreference().select(chinese() ? UILanguage::English : UILanguage::Chinese);
    // chinese() still tells the language the test began in, so the expected title is the opposite
    // one: begun in Chinese, the window must now be titled in English.
    waitUntil([&] { return shown->title() == (chinese() ? QStringLiteral("Announcements and updates") : QStringLiteral("公告与更新")); },
              "the window title in the other language");
    EXPECT_TRUE(visibleText(find("announcementCard-update1", shown))
                    .contains(chinese() ? QStringLiteral("English title update1") : QStringLiteral("中文标题 update1")));

    // After a relaunch the dismissed item stays hidden.
    closeWindow();
    // No check is run on this client, so the update and the dismissal of the notice both have to
    // come from what the first client stored in the directory.
    auto again = std::make_unique<ProductAnnouncements>(client->deployment(),
        project.filePath(QStringLiteral("data/product_announcements")), QStringLiteral("1.0.0"), 1, clock,
        [] { return 0.0; }, false);
    ASSERT_EQ(again->activeItems().size(), 1);
    EXPECT_EQ(again->activeItems().at(0).id, QStringLiteral("update1"));
}

TEST_P(Announcements, ImportantUpdateIsOfferedOnceAndItsDownloadOpens)
{
    openSyncedWindow(GetParam());
    checkFeed();
    window->requestActivate();
    // Waited for before each request for the alert, so that its outcome does not depend on whether
    // the program has become active yet.
    waitUntil([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }, "an active program");

    ProductAnnouncementWindow& presenter = ProductAnnouncementWindow::shared();
    presenter.presentImportantAnnouncement(client.get(), window);
    waitUntil([&] { return isShown("announcementAlert") || isShown("announcementAlertTitle"); }, "the update alert");
    EXPECT_EQ(visibleText("announcementAlertTitle"), text("中文标题 update1", "English title update1"));
    EXPECT_EQ(visibleText("announcementAlertLater"), text("稍后查看", "View later"));
    // Read while the alert is still open and no button has been pressed: an update counts as
    // offered even if the student never answers it.
    EXPECT_TRUE(client->memory().seen.contains(QStringLiteral("update1"))) << "marked seen before it shows";

    click("announcementAlertDownload");
    waitUntil([&] { return !isShown("announcementAlertTitle"); }, "the alert to close");
    ASSERT_EQ(urlOpener.opened.size(), 1);
    EXPECT_EQ(urlOpener.opened.at(0).host(), QStringLiteral("downloads.example.org"));

    // Shown once: asking again shows nothing, and the update stays listed.
    presenter.presentImportantAnnouncement(client.get(), window);
    // A missing sheet gives nothing to wait for, so the window has to settle before its absence
    // means anything.
    settle();
    // The notice is marked important too and is still active, so this also shows that an important
    // notice does not bring up the alert in the update's place.
    EXPECT_FALSE(isShown("announcementAlertTitle"));
    EXPECT_EQ(client->activeItems().size(), 2);
}

// When no browser takes the update's download, the sheet comes back with
// the address under its download button, which the note's button copies;
// "later" then closes it and the note with it.
TEST_P(Announcements, AnUpdateNoBrowserDownloadedOffersItsAddress)
{
    openSyncedWindow(GetParam());
    checkFeed();
    window->requestActivate();
    waitUntil([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }, "an active program");
    ProductAnnouncementWindow::shared().presentImportantAnnouncement(client.get(), window);
    waitUntil([&] { return isShown("announcementAlertTitle"); }, "the update alert");

    // Has to be in place before the download button is pressed, since that press is the one that
    // must fail.
    FailingBrowserLauncher launcher(urlOpener);
    QQuickItem* download = find("announcementAlertDownload");
    operate(download, ControlInput::ScreenReaderPress);
    // The note is expected within the item two levels above the button, so a change to the sheet's
    // nesting has to be followed here. The download was pressed as by a screen reader and the
    // note's button is worked with Space, which covers two ways in besides the mouse.
    expectAddressOffered(download->parentItem()->parentItem(), download,
                         QUrl(QStringLiteral("https://downloads.example.org/fernwhistle-9.9.9.tar.gz")), ControlInput::Space);
    EXPECT_EQ(visibleText("announcementAlertTitle"), text("中文标题 update1", "English title update1"));

    click("announcementAlertLater");
    waitUntil([&] { return !isShown("announcementAlertTitle"); }, "the alert to close");
    EXPECT_FALSE(isShown("unopened-link-note"));
}

// The announcements window and the update sheet as a keyboard reaches
// them: every control of each on the walk, named and ringed.
TEST_P(Announcements, TheWindowAndTheUpdateSheetAreWalkedWithTheKeyboard)
{
    openSyncedWindow(GetParam());
    checkFeed();
    click("sidebarRow-settings");
    click("announcementsSettingsButton");
    waitUntil([&] { return announcementsWindow() && announcementsWindow()->isVisible(); }, "the announcements window");
    waitUntil([&] { return isShown("announcementCard-update1", announcementsWindow()); }, "the update's card");
    walkWindow(announcementsWindow());
    // Closed before the sheet is asked for, because the sheet belongs to the main window, which
    // must be active again for the second walk.
    announcementsWindow()->close();

    window->requestActivate();
    waitUntil([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }, "an active program");
    ProductAnnouncementWindow::shared().presentImportantAnnouncement(client.get(), window);
    // The update must be answered: no Escape, its buttons close it.
    walkOpenSheet("announcementAlertTitle");
}

// An alert held back by another sheet must not be used up: the update stays unseen, so it can
// still be offered later.
TEST_P(Announcements, NoAlertOverAnotherSheet)
{
    openSyncedWindow(GetParam());
    checkFeed();
    window->requestActivate();
    waitUntil([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }, "an active program");
    // The Today layout editor is a sheet over the window.
    click("fusion-customize-layout");
    // Without this wait the alert could be requested before the editor is up, and the test would
    // not meet the case it is about.
    waitUntil([&] { return isShown("fusion-layout-editor"); }, "the layout editor");
    ProductAnnouncementWindow::shared().presentImportantAnnouncement(client.get(), window);
    settle();
    EXPECT_FALSE(isShown("announcementAlertTitle"));
    EXPECT_FALSE(client->memory().seen.contains(QStringLiteral("update1")));
}

// The Help menu's "Announcements and updates" opens the same window as the
// sidebar's button: from the keyboard (F10, the arrows, Return) and by a
// screen reader's press on the item.
TEST_P(Announcements, TheHelpMenuItemOpensTheWindow)
{
    openSyncedWindow(GetParam());
    checkFeed();
    auto shownNow = [&] { return announcementsWindow() && announcementsWindow()->isVisible(); };
    // The presenter is shared by the whole program, so a window left visible by an earlier test
    // would make the waits below pass at once.
    ASSERT_FALSE(shownNow());

    // F10 highlights the first title; Left goes round to Help, Down opens
    // it at the guide, and Down again reaches the announcements.
    pressKey(Qt::Key_F10);
    pressKey(Qt::Key_Left);
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Down);
    QQuickItem* focus = window->activeFocusItem();
    ASSERT_NE(focus, nullptr);
    // Checked before Return, so that a changed menu order fails here and does not open some other
    // item.
    ASSERT_EQ(focus->property("text").toString(), text("公告与更新", "Announcements and updates"));
    pressKey(Qt::Key_Return);
    waitUntil(shownNow, "the announcements window from the Help menu");
    EXPECT_EQ(announcementsWindow()->title(), text("公告与更新", "Announcements and updates"));
    waitUntil([&] { return isShown("announcementCard-update1", announcementsWindow()); }, "the update's card");
    announcementsWindow()->close();
    window->requestActivate();
    // Both conditions matter: the next F10 must go to the main window, not to the one that is
    // closing.
    waitUntil([&] { return !shownNow() && window->isActive(); }, "the main window active again");

    // A screen reader presses the item in the open menu.
    pressKey(Qt::Key_F10);
    pressKey(Qt::Key_Left);
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Down);
    // Looked up again because the menu was closed and reopened since the first round.
    QQuickItem* item = window->activeFocusItem();
    ASSERT_NE(item, nullptr);
    accessibleAction(item, QAccessibleActionInterface::pressAction());
    waitUntil(shownNow, "the announcements window from a screen reader's press");
}

// With no name generator the cases are numbered: /0 is Chinese and /1 is English.
INSTANTIATE_TEST_SUITE_P(BothLanguages, Announcements, ::testing::Values(UILanguage::Chinese, UILanguage::English));

// Takes no language parameter and has no client of its own: each test builds one from a default
// deployment and fixes the language whose texts it compares.
class AnnouncementsOff : public DrivenWindowTest {};

TEST_F(AnnouncementsOff, DisabledSourceShowsItsTextsAndNoAlert)
{
    AnnouncementDeployment off;
    ProductAnnouncements client(off, project.filePath(QStringLiteral("data/product_announcements")),
                                QStringLiteral("1.0.0"), 1, clock, [] { return 0.0; }, false);
    // The client lives on the test's stack, so the windows are closed and this pointer is cleared
    // before the test returns.
    ProductAnnouncements::setCurrent(&client);
    openSyncedWindow(UILanguage::English);
    click("sidebarRow-settings");
    waitUntil([&] { return isShown("announcementsSettingsSummary"); }, "the announcements row");
    EXPECT_EQ(visibleText("announcementsSettingsSummary"), QStringLiteral("Announcements are not enabled"));
    // The English title is longer than the Chinese one: the sidebar makes
    // room for it whole, and it stays inside the sidebar.
    auto* sidebarLabel = find("announcementsSidebarButton")->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(sidebarLabel, nullptr);
    EXPECT_FALSE(sidebarLabel->property("truncated").toBool()) << "the sidebar cuts \"Announcements and updates\"";
    // The half pixel allows for fractional text widths: a label 180 wide may paint up to 180.5.
    EXPECT_LE(sidebarLabel->property("paintedWidth").toReal(), sidebarLabel->width() + 0.5);
    QQuickItem* sidebar = find("sidebar");
    // The label and the sidebar have different parents, so their right edges are compared in scene
    // coordinates.
    EXPECT_LE(sidebarLabel->mapRectToScene(QRectF(0, 0, sidebarLabel->width(), sidebarLabel->height())).right(),
              sidebar->mapRectToScene(QRectF(0, 0, sidebar->width(), sidebar->height())).right());
    click("announcementsSidebarButton");
    QQuickWindow* shown = nullptr;
    // The single = is meant: each try stores the window, then tests it for null and for being
    // visible.
    waitUntil([&] { return (shown = ProductAnnouncementWindow::shared().window()) && shown->isVisible(); },
              "the announcements window");
    EXPECT_FALSE(find("announcementsCheckButton", shown)->isEnabled());
    EXPECT_EQ(visibleText(find("announcementsEmptyText", shown)),
              QStringLiteral("Announcements are not enabled. Local courses and tasks remain available."));
    shown->close();
    closeWindow();
    ProductAnnouncements::setCurrent(nullptr);
}

// With nothing to announce the window is not left blank under its
// explanation: the message stands in the middle of the room below it, at
// the window's own size and in a larger one.
TEST_F(AnnouncementsOff, AnEmptyWindowCentresItsMessageInTheRoomBelow)
{
    AnnouncementDeployment off;
    ProductAnnouncements client(off, project.filePath(QStringLiteral("data/product_announcements")),
                                QStringLiteral("1.0.0"), 1, clock, [] { return 0.0; }, false);
    ProductAnnouncements::setCurrent(&client);
    openSyncedWindow(UILanguage::Chinese);
    click("announcementsSidebarButton");
    QQuickWindow* shown = nullptr;
    waitUntil([&] { return (shown = ProductAnnouncementWindow::shared().window()) && shown->isVisible(); },
              "the announcements window");
    const auto scene = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    for (const QSize size : {QSize(650, 570), QSize(1000, 800)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        shown->resize(size);
        // A resize may take effect only later, and measuring before it does would use the old
        // height.
        waitUntil([&] { return shown->size() == size; }, "the resized window");
        settle();
        ASSERT_TRUE(QQuickTest::qWaitForPolish(shown));
        QQuickItem* message = find("announcementsEmptyText", shown);
        ASSERT_TRUE(isShown("announcementsEmptyText", shown));
        EXPECT_EQ(visibleText(message), QStringLiteral("公告来源尚未启用。本地课程和任务可继续使用。"));
        // The room under the header and its explanation.
        qreal top = scene(find("announcementsCheckButton", shown)).bottom();
        // Takes the lowest bottom edge of the check button and the explanation. The explanation is
        // recognised by how its Chinese text begins, so this works only with the window opened in
        // Chinese.
        for (QQuickItem* label : findAll(QString(), shown)) {
            if (label->isVisible() && label->property("text").toString().startsWith(QStringLiteral("启动时立即检查")))
                top = std::max(top, scene(label).bottom());
        }
        // If the explanation ends at 130 in a window 570 high, the middle is (130 + 570) / 2 =
        // 350, and a message centred between 310 and 390 passes.
        const qreal middle = (top + shown->height()) / 2;
        EXPECT_NEAR(scene(message).center().y(), middle, 40.0)
            << "the message stands at " << scene(message).center().y() << " of a window " << shown->height() << " high";
        // The main window's surface, and no scroll bar while all of it shows.
        EXPECT_EQ(shown->color(), themeColour(QStringLiteral("background")));
        // value(0) gives null for an empty list, so a missing bar fails the ASSERT below; the bar
        // must exist and merely be hidden.
        QQuickItem* bar = findAll(QStringLiteral("announcementsScrollBar"), shown).value(0);
        ASSERT_NE(bar, nullptr);
        EXPECT_FALSE(bar->isVisible()) << "a scroll bar with nothing to scroll";
    }
    // The opposite case: at 200 high the same bar must appear, which shows that its absence above
    // came from the room available.
    shown->resize(650, 200);
    waitUntil([&] { return isShown(QStringLiteral("announcementsScrollBar"), shown); },
              QStringLiteral("the scroll bar of a window too short for its content"));
    shown->close();
    closeWindow();
    ProductAnnouncements::setCurrent(nullptr);
}

} // namespace
} // namespace fw::test
