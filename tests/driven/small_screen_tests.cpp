// The windows of their own (the guide, the usage summary, feedback,
// announcements) on a screen as small as the main window may be: each opens
// inside the screen's free area, its content laid out whole there (no text
// cut, nothing past the window's edge), in both languages. These tests run
// on the usual test screen and again on a 700 by 500 one (small_screen.json),
// where a window made for a larger screen would run past its edges.
#include "support/driven_window.h"
#include "support/layout_check.h"

#include "app/help/fernwhistle_help.h"
#include "app/product/fernwhistle_beta_summary.h"
#include "product/services/announcements/product_announcements.h"
#include "ui/main/views/product/product_announcement_window.h"

#include <QScreen>
#include <QtQuickTest/quicktest.h>

namespace fw::test {
namespace {

class SmallScreen : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    QQuickWindow* shownWindow(const std::function<QQuickWindow*()>& get, const QString& what)
    {
        waitUntil([&] { return get() && get()->isVisible(); }, what);
        settle();
        QQuickTest::qWaitForPolish(get());
        return get();
    }

    void expectInsideTheScreen(QQuickWindow* shown, const char* what)
    {
        SCOPED_TRACE(what);
        const QRect room = shown->screen()->availableGeometry();
        const QRect outer = shown->frameGeometry();
        EXPECT_TRUE(room.contains(outer)) << what << " at " << outer.x() << "," << outer.y() << " " << outer.width()
                                          << "x" << outer.height() << " on a screen of " << room.width() << "x"
                                          << room.height();
        const QStringList problems = layoutProblems(shown);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        saveScreenshot(QStringLiteral("small-screen-") + QLatin1String(what) + QStringLiteral("-%1x%2")
                           .arg(room.width())
                           .arg(room.height()),
                       shown);
    }
};

TEST_P(SmallScreen, WindowsOfTheirOwnOpenInsideTheScreen)
{
    AnnouncementDeployment off;
    ProductAnnouncements client(off, project.filePath(QStringLiteral("data/product_announcements")),
                                QStringLiteral("1.0.0"), 1, clock, [] { return 0.0; }, false);
    ProductAnnouncements::setCurrent(&client);
    openSyncedWindow(GetParam());

    click("sidebarHelpButton");
    QQuickWindow* guide = shownWindow([] { return FernwhistleHelp::shared().window(); }, "the guide");
    expectInsideTheScreen(guide, "guide");
    click(find("helpBetaSummaryButton", guide));
    QQuickWindow* summary = shownWindow([] { return FernwhistleBetaSummary::shared().window(); }, "the usage summary");
    expectInsideTheScreen(summary, "usage-summary");
    summary->close();
    guide->close();

    window->requestActivate();
    QQuickWindow* feedback = openFeedback();
    settle();
    QQuickTest::qWaitForPolish(feedback);
    expectInsideTheScreen(feedback, "feedback");
    feedback->close();

    window->requestActivate();
    click("announcementsSidebarButton");
    QQuickWindow* announcements
        = shownWindow([] { return ProductAnnouncementWindow::shared().window(); }, "the announcements window");
    expectInsideTheScreen(announcements, "announcements");
    announcements->close();
    closeWindow();
    ProductAnnouncements::setCurrent(nullptr);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, SmallScreen, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
