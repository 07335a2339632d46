// The sheets and windows a student opens from the main window, and the
// first-run screens, as a student without a mouse and a screen reader's
// user meet them, in both languages: a sheet opened from the keyboard takes
// the focus, Tab and Shift+Tab go round its controls without leaving it for
// the page behind, every stop is named, has a role and an action and shows
// a focus ring, no control is out of reach, and Escape closes the sheet and
// gives the focus back to the control that opened it. The windows (the
// guide, the usage summary) and the first-run screens are walked the same
// way as a whole. Sheets that need a fixture of their own (announcements,
// feedback, usage statistics, grade categories, the timetable review, the
// connection questions) are walked beside their other tests.
#include "support/driven_window.h"
#include "support/keyboard_walk.h"
#include "support/loopback_deployment.h"
#include "support/page_and_sheet_walk.h"
#include "ui/main/views/main_view.h"
#include "ui/main/views/today_page_model.h"

#include "app/help/fernwhistle_help.h"
#include "app/product/fernwhistle_beta_summary.h"
#include "product/feedback_receiver.h"
#include "product/feedback_redaction.h"
#include "product/services/telemetry/product_telemetry_client.h"

#include "ui/main/views/theme_colours.h"

#include <QFont>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QtQuickTest/quicktest.h>

namespace fw::test {
namespace {

class SheetWalk : public PageAndSheetWalkTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    bool chinese() const { return GetParam() == UILanguage::Chinese; }
    QString text(const char* zh, const char* en) const { return QString::fromUtf8(chinese() ? zh : en); }

    // The sheet's header row holds its title and, where the sheet has one,
    // the button that closes it at the trailing edge; the title has the
    // size of every sheet header (the task details' larger one apart).
    void expectSheetHeader(const QString& inside, bool withClose, bool prominent = false)
    {
        SCOPED_TRACE(inside.toStdString());
        QQuickItem* header = findIn(find(inside), QStringLiteral("sheetHeader"));
        QQuickItem* title = findIn(header, QStringLiteral("sheetHeaderTitle"));
        EXPECT_FALSE(title->property("text").toString().isEmpty());
        const int size = title->property("font").value<QFont>().pixelSize();
        if (prominent)
            EXPECT_GT(size, headerTitleSize);
        else if (headerTitleSize == 0)
            headerTitleSize = size;
        else
            EXPECT_EQ(size, headerTitleSize) << "sheet titles differ in size";
        if (!withClose)
            return;
        QQuickItem* close = nullptr;
        for (QQuickItem* child : header->childItems()) {
            if (child->isVisible() && child->inherits("QQuickButton") && !child->inherits("QQuickToolButton"))
                close = child;
        }
        ASSERT_NE(close, nullptr) << "no close button in the header";
        const QRectF box = close->mapRectToItem(header, QRectF(0, 0, close->width(), close->height()));
        EXPECT_NEAR(box.right(), header->width(), 1) << "the close button is not at the trailing edge";
        // A one-line title reads on the button's line: where its box is
        // taller than its text, the text is drawn in the box's middle.
        if (title->property("lineCount").toInt() == 1) {
            const qreal textHeight = title->property("contentHeight").toReal();
            const bool centred = title->property("verticalAlignment").toInt() == Qt::AlignVCenter;
            const qreal textMiddle = title->mapToItem(header, QPointF(0, 0)).y()
                + (centred ? title->height() / 2 : textHeight / 2);
            EXPECT_NEAR(textMiddle, box.center().y(), 2) << "the title sits off the close button's line";
        }
    }
    int headerTitleSize = 0;
};

TEST_P(SheetWalk, TaskDetailFromAFeedRow)
{
    openSyncedWindow(GetParam());
    click(QStringLiteral("sidebarRow-activity"));
    QQuickItem* row = nullptr;
    for (QQuickItem* candidate : findShownWithPrefix(QStringLiteral("activityRow-"))) {
        if (!row && visibleText(candidate).contains(text("查看任务详情", "View task details")))
            row = candidate;
    }
    ASSERT_NE(row, nullptr) << "no feed row links to a task";
    walkSheetFrom(row, QStringLiteral("taskDetailSheet"));
}

TEST_P(SheetWalk, ClassSessionFromTheNextClass)
{
    // 09:30 in Shanghai: Monday's lecture is still to come.
    clock.setNow(QDateTime(QDate(2026, 9, 14), QTime(1, 30), QTimeZone::utc()));
    openSyncedWindow(GetParam(), Json{{"timetable", true}});
    waitUntil([&] { return isShown(QStringLiteral("fusion-next-class")); }, QStringLiteral("the next class"));
    walkSheetFrom(find(QStringLiteral("fusion-next-class")), QStringLiteral("classSessionSheet"));
}

TEST_P(SheetWalk, AssessmentRecordAndTodayLayout)
{
    openSyncedWindow(GetParam());
    parts.mainView->todayPage()->setDetailed(true);
    waitUntil([&] { return isShown(QStringLiteral("fusion-exam-0")); }, QStringLiteral("the first assessment row"));
    walkSheetFrom(find(QStringLiteral("fusion-exam-0")), QStringLiteral("fusion-assessment-sheet"));
    walkSheetFrom(find(QStringLiteral("fusion-customize-layout")), QStringLiteral("fusion-layout-editor"));
}

TEST_P(SheetWalk, SyncDetailsAndCoverageReport)
{
    openSyncedWindow(GetParam());
    click(QStringLiteral("sidebarRow-settings"));
    walkSheetFrom(find(QStringLiteral("headerSyncStatusLabel")), QStringLiteral("syncDetailsTitle"));
    click(findIn(find(QStringLiteral("sourcesGroup")), QStringLiteral("disclosureToggle")));
    waitUntil([&] { return isShown(QStringLiteral("coverageReportLauncher")); }, QStringLiteral("the report launcher"));
    // The sheet reads the saved report after it opens.
    walkSheetFrom(find(QStringLiteral("coverageReportLauncher")), QStringLiteral("coverageReportSheet"),
                  nullptr, [&] { return isShown(QStringLiteral("coverageReportSummary")); });
}

TEST_P(SheetWalk, GuideAndUsageSummaryWindows)
{
    openSyncedWindow(GetParam());
    click(QStringLiteral("sidebarHelpButton"));
    QQuickWindow* guide = waitForWindow([] { return FernwhistleHelp::shared().window(); }, QStringLiteral("the guide"));
    {
        SCOPED_TRACE("guide");
        walkWindow(guide);
    }
    click(find(QStringLiteral("helpBetaSummaryButton"), guide));
    QQuickWindow* summary =
        waitForWindow([] { return FernwhistleBetaSummary::shared().window(); }, QStringLiteral("the usage summary"));
    {
        SCOPED_TRACE("usage summary");
        walkWindow(summary);
    }
}

TEST_P(SheetWalk, FirstLanguageChooserThenFirstRunForm)
{
    project.writeConfig({{"product_name", "Fernwhistle"}});
    openWindow(std::nullopt);
    ASSERT_TRUE(isShown(QStringLiteral("firstLanguageView")));
    {
        SCOPED_TRACE("first-language chooser");
        checkKeyboardWalk(window);
    }
    click(chinese() ? QStringLiteral("chooseChinese") : QStringLiteral("chooseEnglish"));
    waitUntil([&] { return isShown(QStringLiteral("firstRunScreen")); }, QStringLiteral("the first-run form"));
    settle();
    SCOPED_TRACE("first-run form");
    checkKeyboardWalk(window);
}

// The screenshot walk: every page, sheet and window of the shared walk
// (page_and_sheet_walk.h), at the smallest window and a large one, each
// shot checked for text cut without an ellipsis and texts drawn over each
// other.
TEST_P(SheetWalk, EveryPageAndSheetReadsWholeAtBothSizes)
{
    // Symbols are icons of the theme, as the sidebar's; no text glyph
    // stands in for a chevron, an arrow, a calendar or a document.
    static const QRegularExpression glyphs(QStringLiteral("[▦▤▸▾⌄⌃‹›⊙]"));
    const auto checkPage = [&](const QString& page) {
        checkLayoutAndShoot(QStringLiteral("page-") + page);
        const QString shown = windowText();
        EXPECT_FALSE(shown.contains(glyphs)) << page.toStdString() << ": " << shown.toStdString();
        if (page == QStringLiteral("activity")) {
            int icons = 0;
            for (QQuickItem* icon : findAll(QStringLiteral("activityRowIcon"))) {
                if (icon->isVisible() && icon->property("source").toString().startsWith(u"image://symbol/"))
                    ++icons;
            }
            EXPECT_GT(icons, 0) << "no activity row draws its symbol as an icon";
        }
        if (page != QStringLiteral("today"))
            return;
        // The Today timeline's labels keep clear of the line for now.
        for (const QSize size : {QSize(700, 500), QSize(1400, 1000)}) {
            window->resize(size);
            QQuickTest::qWaitForPolish(window);
            const QList<QQuickItem*> lines = findAll(QStringLiteral("timelineNowLine"));
            for (QQuickItem* line : lines) {
                if (!line->isVisible())
                    continue;
                const QRectF now = line->mapRectToScene(QRectF(0, 0, line->width(), line->height()));
                for (const QString& name : {QStringLiteral("timelineLabel")}) {
                    for (QQuickItem* label : findAll(name)) {
                        if (!label->isVisible() || label->width() <= 0)
                            continue;
                        const QRectF box = label->mapRectToScene(QRectF(0, 0, label->width(), label->height()));
                        EXPECT_FALSE(box.intersects(now)) << "the line for now runs through \""
                                                          << label->property("text").toString().toStdString() << "\"";
                    }
                }
            }
        }
    };
    // The task sheet: one scroll area, as tall as the details (up to its
    // 580 points), its bar clear of the rounded corners.
    const auto checkTaskSheetScrolling = [&] {
        QQuickItem* scroll = find(QStringLiteral("taskDetailSheet"));
        QQuickItem* sheet = scroll->parentItem();
        int bars = 0;
        QList<QQuickItem*> items{sheet};
        for (qsizetype i = 0; i < items.size(); ++i) {
            QQuickItem* item = items.at(i);
            if (!item->isVisible() || item->opacity() <= 0)
                continue;
            items.append(item->childItems());
            // A bar shows when it is always on (the groove alone, even with
            // nothing to scroll) or has something to scroll.
            constexpr int alwaysOn = 2;
            if (item->inherits("QQuickScrollBar") && item->width() > 0 && item->height() > 0
                && (item->property("policy").toInt() == alwaysOn || item->property("size").toReal() < 1))
                ++bars;
        }
        EXPECT_LE(bars, 1) << "the task sheet shows more than one scroll bar";
        const qreal content = scroll->property("contentHeight").toReal();
        EXPECT_LE(scroll->height(), content + 1) << "the sheet is taller than its details";
        EXPECT_TRUE(scroll->height() >= content - 1 || scroll->height() >= 579 ||
                    scroll->height() >= window->height() - 25)
            << "the sheet scrolls though it has room";
    };
    const auto checkSheet = [&](const WalkStop& stop) {
        if (stop.name == QStringLiteral("task-detail")) {
            expectSheetHeader(stop.inside, true, true);
            checkTaskSheetScrolling();
        } else if (stop.name != QStringLiteral("sync-details")) {
            expectSheetHeader(stop.inside, true);
        }
        checkLayoutAndShoot(QStringLiteral("sheet-") + stop.name);
    };

    walkEveryPageAndSheet(GetParam(), {
        .shown = [&](const WalkStop& stop) {
            switch (stop.kind) {
            case WalkStop::Kind::Page: checkPage(stop.name); break;
            // Each page is shot as it opens.
            case WalkStop::Kind::ChangedPage: break;
            case WalkStop::Kind::Sheet: checkSheet(stop); break;
            case WalkStop::Kind::Window: checkLayoutAndShoot(QStringLiteral("window-") + stop.name, stop.window); break;
            }
        },
        .sheetClosed = [&](const WalkStop& stop) {
            if (stop.name == QStringLiteral("class-session"))
                EXPECT_TRUE(isShown(QStringLiteral("fusion-next-class")));
        },
    });

    // The feedback window, shot on the walk: the app's surface, the form on
    // a card, and the issue type in the app's own picker, run by the
    // keyboard as before, as the beta build has it.
    QQuickWindow* feedback = openFeedbackAsInTheBetaBuild();
    EXPECT_TRUE(isShown(QStringLiteral("feedbackNotConfigured"), feedback));
    EXPECT_EQ(feedback->color(), themeColour(QStringLiteral("background")));
    // At its first size the whole form shows above the buttons, in either
    // language: no note is cut at the button bar.
    settle();
    QQuickTest::qWaitForPolish(feedback);
    QQuickItem* form = find(QStringLiteral("feedbackForm"), feedback);
    EXPECT_LE(form->property("contentHeight").toReal(), form->property("availableHeight").toReal() + 0.5)
        << "the form is cut at the button bar in a window of " << feedback->width() << "x" << feedback->height();
    QQuickItem* card = find(QStringLiteral("feedbackCard"), feedback);
    EXPECT_EQ(card->property("border").value<QObject*>()->property("width").toReal(), 1);
    QQuickItem* picker = find(QStringLiteral("feedbackCategory"), feedback);
    EXPECT_TRUE(QString::fromLatin1(picker->metaObject()->className()).startsWith(u"AppComboBox"))
        << picker->metaObject()->className();
    auto* frame = picker->property("background").value<QQuickItem*>();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->objectName(), QStringLiteral("appComboBoxFrame"));
    const int before = picker->property("currentIndex").toInt();
    picker->forceActiveFocus(Qt::TabFocusReason);
    pressKey(Qt::Key_Space, Qt::NoModifier, feedback);
    auto* popup = picker->property("popup").value<QObject*>();
    waitUntil([&] { return popup->property("visible").toBool(); }, QStringLiteral("the picker's list"));
    EXPECT_EQ(popup->objectName(), QStringLiteral("appComboBoxPopup"));
    for (const QSize size : {QSize(700, 500), QSize(1400, 1000)}) {
        feedback->resize(size);
        // The platform answers a resize later; the picture waits for the
        // form to fill the new size.
        waitUntil([&] { return qAbs(card->width() - (size.width() - 24)) < 1; },
                  QStringLiteral("the form at the window's new size"));
        QQuickTest::qWaitForPolish(feedback);
        saveScreenshot(QStringLiteral("walk/window-feedback-picker-%1x%2").arg(size.width()).arg(size.height()), feedback);
    }
    pressKey(Qt::Key_Down, Qt::NoModifier, feedback);
    pressKey(Qt::Key_Return, Qt::NoModifier, feedback);
    waitUntil([&] { return !popup->property("visible").toBool(); }, QStringLiteral("the picker's list closed"));
    EXPECT_EQ(picker->property("currentIndex").toInt(), before + 1);
    EXPECT_EQ(accessible(picker)->role(), QAccessible::ComboBox);
    saveScreenshot(QStringLiteral("walk/window-feedback"), feedback);
    feedback->close();
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, SheetWalk, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

// The screenshot walk's surfaces with a setup of their own (first run,
// announcements, feedback, grade and timetable sheets, the open dialog),
// checked and shot the same way.
class SurfaceShots : public PageAndSheetWalkTest, public ::testing::WithParamInterface<SurfaceWalk> {};

TEST_P(SurfaceShots, EverySurfaceReadsWholeAtBothSizes)
{
    int shots = 0;
    walkSurfacesOf(GetParam(), {.shown = [&](const WalkStop& stop) {
        switch (stop.kind) {
        case WalkStop::Kind::Page: checkLayoutAndShoot(QStringLiteral("page-") + stop.name, stop.window); break;
        case WalkStop::Kind::ChangedPage: break;
        case WalkStop::Kind::Sheet: checkLayoutAndShoot(QStringLiteral("sheet-") + stop.name, stop.window); break;
        case WalkStop::Kind::Window: checkLayoutAndShoot(QStringLiteral("window-") + stop.name, stop.window); break;
        }
        ++shots;
    }});
    EXPECT_GT(shots, 0);
}

INSTANTIATE_TEST_SUITE_P(EverySetup, SurfaceShots, ::testing::ValuesIn(everySurfaceWalk()), surfaceWalkName);

} // namespace
} // namespace fw::test
