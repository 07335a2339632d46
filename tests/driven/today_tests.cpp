// The student Today page as a student uses it, over the demo school: the
// next deadline's open button, the layout editor (a module hidden and moved,
// still so after a restart), an assessment's record opened and closed, a
// busy day and an empty one, in both languages and at the smallest window.
#include "support/driven_window.h"

#include "ui/main/views/main_view.h"

#include <QAccessibleActionInterface>
#include <QtQuickTest/quicktest.h>
#include <algorithm>

namespace fw::test {
namespace {

class TodayScreen : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    bool chinese() const { return GetParam() == UILanguage::Chinese; }
    QString tr(const char* zh, const char* en) const { return QString::fromUtf8(chinese() ? zh : en); }

    void openAtMinimumSize(const Json& scenario = Json::object())
    {
        openSyncedWindow(GetParam(), scenario);
        window->resize(700, 500);
        waitUntil([&] { return isShown(QStringLiteral("todayPage")); }, QStringLiteral("the Today page"));
    }
    TodayPageModel& today() { return *parts.mainView->todayPage(); }
    // The editor rebuilds its rows on every change; rows it replaced may
    // linger until deleted, so a property is read from the newest shown row.
    QVariant shownProperty(const QString& name, const char* property) const
    {
        QVariant value;
        for (QQuickItem* item : findAll(name)) {
            if (item->isVisible())
                value = item->property(property);
        }
        return value;
    }
    // Clicks an item once the page's layout has placed it where scrolling
    // can bring it into the window (a page that just changed lays out on
    // the next frame).
    void clickOnPage(const QString& name)
    {
        waitUntil(
            [&] {
                QQuickItem* item = find(name);
                scrollIntoView(item);
                const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
                return QRectF(0, 0, window->width(), window->height()).contains(centre);
            },
            name + QStringLiteral(" inside the window"));
        click(name);
    }
    const TodayPageValue& pageValues() { return today().page(); }
    // The current mode's modules in the order the editor lists them.
    QStringList moduleOrder()
    {
        QStringList order;
        for (const TodayLayoutRow& row : today().editor().rows)
            order << row.module;
        return order;
    }
};

TEST_P(TodayScreen, TheNextDeadlinesOpenButtonShowsThatTask)
{
    openAtMinimumSize();
    const TodayFocusValue focus = pageValues().focus;
    ASSERT_TRUE(focus.hasTask) << "the demo school has open deadlines";
    const QString title = focus.title;
    EXPECT_TRUE(visibleText(QStringLiteral("todayPage")).contains(title));
    EXPECT_TRUE(visibleText(QStringLiteral("todayPage")).contains(tr("最近截止", "Next deadline")));

    clickOnPage(QStringLiteral("fusion-open-task"));
    waitUntil([&] { return store->selectedTask().has_value(); }, QStringLiteral("a selected task"));
    EXPECT_EQ(store->selectedTask()->id(), focus.taskId);
    waitUntil([&] { return parts.mainView->taskDetail()->isOpen(); }, QStringLiteral("the task detail sheet"));
    EXPECT_TRUE(windowText().contains(title));
}

TEST_P(TodayScreen, AModuleHiddenAndMovedInTheEditorStaysSoAfterARestartUntilReset)
{
    openAtMinimumSize();
    click(QStringLiteral("fusion-customize-layout"));
    waitUntil([&] { return isShown(QStringLiteral("fusion-layout-editor")); }, QStringLiteral("the layout editor"));
    EXPECT_TRUE(visibleText(QStringLiteral("fusion-layout-editor")).contains(tr("今天的布局", "Today layout")));

    click(QStringLiteral("fusion-today-mode-detailed"));
    waitUntil([&] { return isShown(QStringLiteral("fusion-module-card-exams")); }, QStringLiteral("the exams module"));
    // In Detailed mode the timeline, exams and coverage show until hidden.
    EXPECT_TRUE(shownProperty(QStringLiteral("fusion-module-exams"), "checked").toBool());
    click(QStringLiteral("fusion-module-exams"));
    waitUntil([&] { return !isShown(QStringLiteral("fusion-module-card-exams")); }, QStringLiteral("exams hidden"));
    EXPECT_FALSE(shownProperty(QStringLiteral("fusion-module-exams"), "checked").toBool());
    EXPECT_FALSE(shownProperty(QStringLiteral("fusion-move-down-coverage"), "enabled").toBool()) << "coverage comes last";
    click(QStringLiteral("fusion-move-up-coverage"));
    waitUntil([&] { return shownProperty(QStringLiteral("fusion-move-down-coverage"), "enabled").toBool(); },
              QStringLiteral("coverage moved up"));
    click(QStringLiteral("fusion-layout-close"));
    waitUntil([&] { return !isShown(QStringLiteral("fusion-layout-editor")); }, QStringLiteral("the editor closed"));

    closeWindow();
    openWindow(GetParam());
    window->resize(700, 500);
    waitUntil([&] { return isShown(QStringLiteral("fusion-module-card-coverage")); },
              QStringLiteral("the coverage module after the restart"));
    EXPECT_FALSE(isShown(QStringLiteral("fusion-module-card-exams")));
    EXPECT_TRUE(isShown(QStringLiteral("fusion-first-row")));
    EXPECT_TRUE(find(QStringLiteral("fusion-today-mode-detailed"))->property("checked").toBool());
    EXPECT_EQ(moduleOrder(), (QStringList{"timeline", "agenda", "coverage", "exams"}));

    // The settings page's button opens the same editor, whose reset brings
    // back the Detailed defaults and leaves the Simple layout alone.
    click(QStringLiteral("sidebarRow-settings"));
    waitUntil([&] { return isShown(QStringLiteral("settingsPage")); }, QStringLiteral("the Settings page"));
    clickOnPage(QStringLiteral("settingsCustomizeLayout"));
    waitUntil([&] { return isShown(QStringLiteral("fusion-layout-editor")); }, QStringLiteral("the editor from Settings"));
    EXPECT_FALSE(shownProperty(QStringLiteral("fusion-module-exams"), "checked").toBool());
    EXPECT_TRUE(shownProperty(QStringLiteral("fusion-module-coverage"), "checked").toBool());
    saveScreenshot(QStringLiteral("today-layout-editor-700x500"));

    click(QStringLiteral("fusion-layout-reset"));
    waitUntil([&] { return shownProperty(QStringLiteral("fusion-module-exams"), "checked").toBool(); },
              QStringLiteral("exams ticked again"));
    EXPECT_EQ(moduleOrder(), (QStringList{"timeline", "agenda", "exams", "coverage"}));
    EXPECT_FALSE(shownProperty(QStringLiteral("fusion-module-agenda"), "checked").toBool());
    EXPECT_FALSE(shownProperty(QStringLiteral("fusion-move-up-timeline"), "enabled").toBool());
    EXPECT_FALSE(shownProperty(QStringLiteral("fusion-move-down-coverage"), "enabled").toBool());
    click(QStringLiteral("fusion-layout-close"));
    waitUntil([&] { return !isShown(QStringLiteral("fusion-layout-editor")); }, QStringLiteral("the editor closed"));

    // The Today page shows the reset layout, and so does the next start.
    click(QStringLiteral("sidebarRow-today"));
    waitUntil([&] { return isShown(QStringLiteral("fusion-module-card-exams")); }, QStringLiteral("the exams module"));
    closeWindow();
    openWindow(GetParam());
    window->resize(700, 500);
    waitUntil([&] { return isShown(QStringLiteral("fusion-module-card-exams")); },
              QStringLiteral("the exams module after the restart"));
    EXPECT_EQ(moduleOrder(), (QStringList{"timeline", "agenda", "exams", "coverage"}));
    click(QStringLiteral("fusion-today-mode-simple"));
    waitUntil([&] { return !isShown(QStringLiteral("fusion-module-card-exams")); }, QStringLiteral("the Simple layout"));
}

// A double click on "Move down": the first press moves the module a row
// down and the next module's "Move down" takes its place under the
// pointer; the second press must not move that one back over it. A later
// press, by a screen reader or the keyboard, still moves what it names.
TEST_P(TodayScreen, ADoubleClickOnMoveDownMovesTheModuleOnce)
{
    openAtMinimumSize();
    click(QStringLiteral("fusion-customize-layout"));
    waitUntil([&] { return isShown(QStringLiteral("fusion-layout-editor")); }, QStringLiteral("the layout editor"));
    const QStringList before = moduleOrder();
    ASSERT_GE(before.size(), 3) << "the layout lists too few modules to move";
    const QString moved = before.at(0);
    const QString next = before.at(1);
    QQuickItem* moveDown = find(QStringLiteral("fusion-move-down-") + moved);
    doubleClick(moveDown, [&](QPointF pointer) {
        waitUntil([&] { return moduleOrder().value(1) == moved; }, QStringLiteral("the module a row down"));
        QQuickTest::qWaitForPolish(window);
        QQuickItem* arrived = find(QStringLiteral("fusion-move-down-") + next);
        if (!arrived->contains(arrived->mapFromScene(pointer)))
            throw DrivenFailure("the next module's Move down did not come under the pointer");
    });
    settle();
    QStringList once = before;
    once.move(0, 1);
    EXPECT_EQ(moduleOrder(), once) << "a double click moved two modules";
    QStringList saved;
    for (const TodayModule module : TodayPreferences::shared().orderedModules())
        saved << rawValue(module);
    EXPECT_EQ(saved, once) << "the saved order";

    // The same button pressed on purpose later, by a screen reader, acts:
    // the module that took the first row moves back down.
    accessibleAction(find(QStringLiteral("fusion-move-down-") + next), QAccessibleActionInterface::pressAction());
    waitUntil([&] { return moduleOrder() == before; }, QStringLiteral("the screen reader's move"));
    // And by the keyboard: Space on the focused "Move down" of the first.
    find(QStringLiteral("fusion-move-down-") + moved)->forceActiveFocus(Qt::TabFocusReason);
    pressKey(Qt::Key_Space);
    waitUntil([&] { return moduleOrder() == once; }, QStringLiteral("the keyboard's move"));
}

TEST_P(TodayScreen, AnAssessmentsRecordOpensAndCloses)
{
    openAtMinimumSize();
    today().setDetailed(true);
    waitUntil([&] { return isShown(QStringLiteral("fusion-exam-0")); }, QStringLiteral("the first assessment row"));
    const QString title = pageValues().exams.rows.value(0).title;
    ASSERT_FALSE(title.isEmpty());

    clickOnPage(QStringLiteral("fusion-exam-0"));
    waitUntil([&] { return isShown(QStringLiteral("fusion-assessment-sheet")); }, QStringLiteral("the assessment sheet"));
    const QString sheet = visibleText(QStringLiteral("fusion-assessment-sheet"));
    EXPECT_TRUE(sheet.contains(title));
    EXPECT_TRUE(sheet.contains(tr("考试记录", "Assessment record")));

    click(QStringLiteral("fusion-assessment-close"));
    waitUntil([&] { return !isShown(QStringLiteral("fusion-assessment-sheet")); }, QStringLiteral("the sheet closed"));
    EXPECT_FALSE(pageValues().assessment.open);

    // Escape closes it too, and clears the selection.
    clickOnPage(QStringLiteral("fusion-exam-0"));
    waitUntil([&] { return isShown(QStringLiteral("fusion-assessment-sheet")); }, QStringLiteral("the sheet again"));
    pressKey(Qt::Key_Escape);
    waitUntil([&] { return !pageValues().assessment.open; }, QStringLiteral("Escape closing it"));
}

TEST_P(TodayScreen, ABusyDayShowsTheNextClassDueNowRowsAndRisks)
{
    openAtMinimumSize(Json{{"timetable", true}});
    const QString page = visibleText(QStringLiteral("todayPage"));
    EXPECT_TRUE(page.contains(tr("下一节课", "Next class")));
    EXPECT_TRUE(pageValues().focus.hasTask);
    EXPECT_FALSE(pageValues().upcoming.rows.isEmpty());
    EXPECT_TRUE(isShown(QStringLiteral("fusion-critical-risks")));

    clickOnPage(QStringLiteral("fusion-critical-risks"));
    waitUntil([&] { return isShown(QStringLiteral("fusion-risk-details")); }, QStringLiteral("the risk details"));
    // Each source to check offers its official page; the expired platform's
    // under the label it gives.
    QQuickItem* fallback = nullptr;
    for (QQuickItem* link : findShownWithPrefix(QStringLiteral("officialFallbackLink"))) {
        if (visibleText(link) == QStringLiteral("Mathmatize 课程页面"))
            fallback = link;
    }
    ASSERT_NE(fallback, nullptr) << visibleText(QStringLiteral("fusion-risk-details")).toStdString();
    scrollIntoView(fallback);
    saveScreenshot(QStringLiteral("today-risk-details-700x500"));
    click(fallback);
    waitUntil([&] { return !urlOpener.opened.isEmpty(); }, QStringLiteral("the official page to open"));
    EXPECT_EQ(urlOpener.opened.back(), QUrl(QStringLiteral("https://www.mathmatize.com/courses/41502")));
    clickOnPage(QStringLiteral("fusion-risk-settings"));
    waitUntil([&] { return isShown(QStringLiteral("settingsPage")); }, QStringLiteral("the Settings page"));
}

TEST_P(TodayScreen, AnEmptyDaySaysWhatIsNotKnownInsteadOfClaimingAFreeDay)
{
    openAtMinimumSize(Json{{"omit", {"school_state.json", "daily_quests.json"}}});
    waitUntil([&] { return isShown(QStringLiteral("fusion-view-courses")); }, QStringLiteral("the no-deadline branch"));
    const QString page = visibleText(QStringLiteral("todayPage"));
    EXPECT_TRUE(page.contains(tr("暂无已知的未完成截止事项", "No known unfinished deadline")));
    EXPECT_TRUE(page.contains(tr("个人课表尚未确认", "Personal schedule unconfirmed")));
    EXPECT_FALSE(isShown(QStringLiteral("fusion-open-task")));

    clickOnPage(QStringLiteral("fusion-view-courses"));
    waitUntil([&] { return isShown(QStringLiteral("coursesPage")); }, QStringLiteral("the Courses page"));
}

// The day timeline's deadline markers stand at their times (23:59 at the
// rail's end, not where a label would still fit), and no two labels on the
// rail are drawn over each other; a label cut for room carries its whole
// text as its tooltip and accessible name. At the smallest window and a
// roomy one.
TEST_P(TodayScreen, TimelineMarkersStandAtTheirTimesAndLabelsKeepApart)
{
    openAtMinimumSize(Json{{"timetable", true}});
    click(QStringLiteral("fusion-today-mode-detailed"));
    for (const QSize size : {QSize(700, 500), QSize(1400, 1000)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        waitUntil([&] { return !findShownWithPrefix(QStringLiteral("fusion-timeline-task-")).isEmpty(); },
                  QStringLiteral("the timeline's deadlines"));
        settle();
        const QList<QQuickItem*> markers = findShownWithPrefix(QStringLiteral("fusion-timeline-task-"));
        ASSERT_GE(markers.size(), 2) << "the demo day has several timed deadlines";
        QQuickItem* rail = markers.front()->parentItem();
        // The hour marks give the rail's scale: their centres stand at
        // their minutes.
        QList<QPair<int, qreal>> scale;
        for (QQuickItem* mark : rail->childItems()) {
            if (mark->objectName() != QLatin1String("timelineHourMark") || !mark->isVisible())
                continue;
            const QString label = visibleText(mark);
            scale.append({label.left(2).toInt() * 60 + label.mid(3, 2).toInt(), mark->x() + mark->width() / 2});
        }
        ASSERT_GE(scale.size(), 2);
        std::sort(scale.begin(), scale.end());
        const auto xOfMinute = [&](int minute) {
            const auto [first, left] = scale.front();
            const auto [last, right] = scale.back();
            return left + (minute - first) * (right - left) / double(last - first);
        };
        bool sawLate = false;
        for (QQuickItem* marker : markers) {
            const QString name = accessible(marker)->text(QAccessible::Name);
            const int minute = name.left(2).toInt() * 60 + name.mid(3, 2).toInt();
            sawLate = sawLate || minute >= 21 * 60;
            QQuickItem* diamond = findIn(marker, QStringLiteral("timelineDiamond"));
            const qreal centre = diamond->mapToItem(rail, QPointF(diamond->width() / 2, 0)).x();
            EXPECT_NEAR(centre, xOfMinute(minute), 3.0) << name.toStdString() << " stands at the wrong time";
            QQuickItem* label = findIn(marker, QStringLiteral("timelineLabel"));
            if (label->property("truncated").toBool()) {
                EXPECT_EQ(marker->property("toolTipText").toString(), name);
                EXPECT_TRUE(name.startsWith(label->property("text").toString().left(5)));
            } else {
                EXPECT_EQ(label->property("text").toString(), name);
            }
        }
        EXPECT_TRUE(sawLate) << "the demo day has deadlines at 21:00 and 23:59";

        // Every text drawn on the rail keeps its own place.
        QList<QPair<QString, QRectF>> texts;
        QList<QQuickItem*> items{rail};
        for (qsizetype i = 0; i < items.size(); ++i) {
            QQuickItem* item = items.at(i);
            if (!item->isVisible())
                continue;
            items.append(item->childItems());
            if (!item->inherits("QQuickText") || item->property("text").toString().isEmpty())
                continue;
            const qreal width = std::min(item->width(), item->property("contentWidth").toReal());
            texts.append({item->property("text").toString(),
                          item->mapRectToItem(rail, QRectF(0, 0, width, item->property("contentHeight").toReal()))});
        }
        for (qsizetype i = 0; i < texts.size(); ++i) {
            for (qsizetype j = i + 1; j < texts.size(); ++j) {
                const QRectF shared = texts[i].second.intersected(texts[j].second);
                EXPECT_FALSE(shared.width() > 0.5 && shared.height() > 0.5)
                    << texts[i].first.toStdString() << " overlaps " << texts[j].first.toStdString();
            }
        }
        saveScreenshot(QStringLiteral("today-timeline-%1").arg(size.width()));
    }
}

// "Show more (N)" under the upcoming list is a button a screen reader names
// by its label; its press shows every row and the button leaves.
TEST_P(TodayScreen, ShowMoreIsANamedButtonThatShowsEveryRow)
{
    openAtMinimumSize();
    waitUntil([&] { return isShown(QStringLiteral("fusion-upcoming-more")); }, QStringLiteral("\"Show more\""));
    QQuickItem* more = find(QStringLiteral("fusion-upcoming-more"));
    const QString label = visibleText(more);
    EXPECT_TRUE(label.startsWith(tr("查看更多（", "Show more ("))) << label.toStdString();
    QAccessibleInterface* face = accessible(more);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_EQ(face->text(QAccessible::Name), label);
    const qsizetype shown = pageValues().upcoming.rows.size();
    accessibleAction(more, QAccessibleActionInterface::pressAction());
    waitUntil([&] { return !isShown(QStringLiteral("fusion-upcoming-more")); }, QStringLiteral("every upcoming row"));
    EXPECT_GT(pageValues().upcoming.rows.size(), shown);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TodayScreen, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
