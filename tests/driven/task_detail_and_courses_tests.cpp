// The task detail sheet and the course cards, as a student uses them: the
// sheet opens from a card's "Task details" and closes with Escape; a course
// card expands, hides (the engine records it) and comes back through
// Settings' "Restore". Both languages.
#include "support/driven_window.h"

#include <QGuiApplication>

#include <QClipboard>
#include <QtQuickTest/quicktest.h>

#include "platform/exclusive_file_lock.h"
#include "support/failing_browser_launcher.h"
#include "support/keyboard_walk.h"

namespace fw::test {
namespace {

class DetailAndCourses : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    // The task cards of the internal build's Today focus list; the student
    // build's Today page has its own driven tests.
    DetailAndCourses() { studentFacing = false; }

    bool chinese() const { return GetParam() == UILanguage::Chinese; }

    // The engine's hidden-course records.
    Json hiddenCourses() const
    {
        return objectValue(project.readJson(QStringLiteral("data/task_completion.json")), "hidden_courses");
    }
};

TEST_P(DetailAndCourses, TaskDetailOpensFromTheCardAndClosesWithEscape)
{
    openSyncedWindow(GetParam());
    const QList<QQuickItem*> cards = findShownWithPrefix(QStringLiteral("taskCard-"));
    ASSERT_FALSE(cards.isEmpty());
    QQuickItem* card = cards.front();
    QQuickItem* details = findIn(card, QStringLiteral("taskDetailsButton"));
    EXPECT_EQ(visibleText(details), chinese() ? QStringLiteral("任务详情") : QStringLiteral("Task details"));
    const QString cardText = visibleText(card);

    click(details);
    waitUntil([&] { return isShown(QStringLiteral("taskDetailSheet")); }, QStringLiteral("the task detail sheet"));
    ASSERT_TRUE(store->selectedTask().has_value());
    const QString title = stringValue(store->selectedTask()->data, "title");
    EXPECT_TRUE(cardText.contains(title));
    EXPECT_TRUE(visibleText(QStringLiteral("taskDetailSheet")).contains(title));

    pressKey(Qt::Key_Escape);
    waitUntil([&] { return !isShown(QStringLiteral("taskDetailSheet")); }, QStringLiteral("the sheet to close"));
    EXPECT_FALSE(store->selectedTask().has_value());
    EXPECT_TRUE(isShown(QStringLiteral("todayPage")));
}

// "查看来源" hands the task's page to the browser; where none opens, the
// sheet says so and offers the address, which its button copies.
TEST_P(DetailAndCourses, ASourceNoBrowserOpenedOffersItsAddress)
{
    openSyncedWindow(GetParam());
    QQuickItem* details = nullptr;
    for (QQuickItem* card : findShownWithPrefix(QStringLiteral("taskCard-"))) {
        if (!details)
            details = findIn(card, QStringLiteral("taskDetailsButton"));
    }
    ASSERT_NE(details, nullptr);
    click(details);
    waitUntil([&] { return isShown(QStringLiteral("taskDetailSheet")); }, QStringLiteral("the task detail sheet"));
    QQuickItem* link = find(QStringLiteral("taskSourceLink"));
    EXPECT_EQ(visibleText(link), chinese() ? QStringLiteral("查看来源") : QStringLiteral("View source"));

    // A browser opens it: nothing more to say.
    click(link);
    ASSERT_EQ(urlOpener.opened.size(), 1);
    const QUrl page = urlOpener.opened.front();
    settle();
    EXPECT_FALSE(isShown(QStringLiteral("taskSourceUnopened")));

    // None opens (every link refused, as on a desktop without one).
    UrlOpener::install(nullptr);
    click(find(QStringLiteral("taskSourceLink")));
    waitUntil([&] { return isShown(QStringLiteral("taskSourceUnopenedNote")); }, QStringLiteral("the note"));
    EXPECT_EQ(visibleText(QStringLiteral("taskSourceUnopenedNote")),
              chinese() ? QStringLiteral("没有打开浏览器。可以复制下面的地址，在浏览器中打开。")
                        : QStringLiteral("No browser opened. Copy the address below and open it in a browser."));
    EXPECT_EQ(visibleText(QStringLiteral("taskSourceAddress")), page.toString(QUrl::FullyEncoded));
    QGuiApplication::clipboard()->clear();
    QQuickItem* copy = find(QStringLiteral("taskSourceCopyAddress"));
    EXPECT_EQ(visibleText(copy), chinese() ? QStringLiteral("复制地址") : QStringLiteral("Copy address"));
    click(copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), page.toString(QUrl::FullyEncoded));

    // The note belongs to this showing of the sheet.
    pressKey(Qt::Key_Escape);
    waitUntil([&] { return !isShown(QStringLiteral("taskDetailSheet")); }, QStringLiteral("the sheet to close"));
    click(details);
    waitUntil([&] { return isShown(QStringLiteral("taskDetailSheet")); }, QStringLiteral("the sheet again"));
    EXPECT_FALSE(isShown(QStringLiteral("taskSourceUnopened")));
}

// A browser launcher that starts but ends in failure (xdg-open's status 3)
// opened nothing either: once it has ended the sheet says so and offers the
// address.
TEST_P(DetailAndCourses, ASourceTheBrowserLauncherFailedOnOffersItsAddress)
{
    openSyncedWindow(GetParam());
    QQuickItem* details = nullptr;
    for (QQuickItem* card : findShownWithPrefix(QStringLiteral("taskCard-"))) {
        if (!details)
            details = findIn(card, QStringLiteral("taskDetailsButton"));
    }
    ASSERT_NE(details, nullptr);
    click(details);
    waitUntil([&] { return isShown(QStringLiteral("taskDetailSheet")); }, QStringLiteral("the task detail sheet"));
    click(find(QStringLiteral("taskSourceLink")));
    ASSERT_EQ(urlOpener.opened.size(), 1);
    const QUrl page = urlOpener.opened.front();

    FailingBrowserLauncher launcher(urlOpener);
    click(find(QStringLiteral("taskSourceLink")));
    waitUntil([&] { return isShown(QStringLiteral("taskSourceUnopenedNote")); }, QStringLiteral("the note"));
    EXPECT_EQ(visibleText(QStringLiteral("taskSourceUnopenedNote")),
              chinese() ? QStringLiteral("没有打开浏览器。可以复制下面的地址，在浏览器中打开。")
                        : QStringLiteral("No browser opened. Copy the address below and open it in a browser."));
    EXPECT_EQ(visibleText(QStringLiteral("taskSourceAddress")), page.toString(QUrl::FullyEncoded));
    QGuiApplication::clipboard()->clear();
    click(find(QStringLiteral("taskSourceCopyAddress")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), page.toString(QUrl::FullyEncoded));
}

// A link no browser opened, in a list of many rows, says so under the very
// link that was pressed, with its address, which the note's button copies:
// a task card's "查看", an assessment's official source and a course's task
// row. Each is pressed and copied another way.
TEST_P(DetailAndCourses, ALinkNoBrowserOpenedInAListOffersItsAddressUnderIt)
{
    openSyncedWindow(GetParam());
    // The first row of the kind that shows the link.
    const auto rowWith = [&](const QString& prefix, const QString& link) -> QQuickItem* {
        for (QQuickItem* row : findShownWithPrefix(prefix)) {
            try {
                findIn(row, link);
                return row;
            } catch (const DrivenFailure&) {
            }
        }
        return nullptr;
    };
    const struct {
        const char* page;
        const char* row;
        const char* link;
        ControlInput press;
        ControlInput copy;
    } cases[] = {
        {"today", "taskCard-", "viewTaskButton", ControlInput::Mouse, ControlInput::Space},
        {"today", "assessmentCard", "assessmentSourceLink", ControlInput::ScreenReaderPress, ControlInput::Mouse},
        {"courses", "courseTaskRow", "courseTaskView", ControlInput::Space, ControlInput::ScreenReaderPress},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        click(QStringLiteral("sidebarRow-") + QLatin1String(c.page));
        QQuickItem* row = rowWith(QLatin1String(c.row), QLatin1String(c.link));
        // A course's task rows show once the course is expanded.
        for (QQuickItem* course : row ? QList<QQuickItem*>{} : findShownWithPrefix(QStringLiteral("courseCard-"))) {
            if (row)
                break;
            click(findIn(course, QStringLiteral("courseToggle")));
            waitUntil([&] { return isShown(QStringLiteral("expandedCourse")); }, QStringLiteral("the expanded course"));
            row = rowWith(QLatin1String(c.row), QLatin1String(c.link));
            if (!row)
                click(findIn(course, QStringLiteral("courseToggle")));
        }
        ASSERT_NE(row, nullptr) << "the demo school shows such a link";
        QQuickItem* link = findIn(row, QLatin1String(c.link));
        // Opened by a browser: no note.
        urlOpener.opened.clear();
        click(link);
        ASSERT_EQ(urlOpener.opened.size(), 1);
        const QUrl page = urlOpener.opened.front();
        settle();
        EXPECT_FALSE(isShown(QStringLiteral("unopened-link-note")));

        {
            FailingBrowserLauncher launcher(urlOpener);
            operate(link, c.press);
            expectAddressOffered(row, link, page, c.copy);
        }
        // Opened this time: the offer is taken back.
        click(link);
        waitUntil([&] { return !isShown(QStringLiteral("unopened-link-note")); }, QStringLiteral("the note to go"));
    }
}

TEST_P(DetailAndCourses, ACourseExpandsHidesAndComesBackFromSettings)
{
    useStoreScenario();
    openSyncedWindow(GetParam());
    click(QStringLiteral("sidebarRow-courses"));
    waitUntil([&] { return isShown(QStringLiteral("coursesPage")); }, QStringLiteral("the Courses page"));
    const QList<QQuickItem*> cards = findShownWithPrefix(QStringLiteral("courseCard-"));
    ASSERT_GE(cards.size(), 2);
    const QString code = cards.front()->objectName().mid(QStringLiteral("courseCard-").size());
    const QString cardName = QStringLiteral("courseCard-") + code;
    const std::optional<std::int64_t> courseId = [&]() -> std::optional<std::int64_t> {
        for (const CourseItem& course : store->courses()) {
            if (course.id() == code)
                return intValue(course.data, "canvas_course_id");
        }
        return std::nullopt;
    }();
    ASSERT_TRUE(courseId.has_value());

    // The card's header is a button named with the whole course code.
    QQuickItem* toggle = findIn(find(cardName), QStringLiteral("courseToggle"));
    QAccessibleInterface* header = accessible(toggle);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->role(), QAccessible::Button);
    EXPECT_EQ(header->text(QAccessible::Name), (chinese() ? QStringLiteral("展开课程 ") : QStringLiteral("Expand course ")) + code);

    EXPECT_FALSE(isShown(QStringLiteral("expandedCourse")));
    click(toggle);
    waitUntil([&] { return isShown(QStringLiteral("expandedCourse")); }, QStringLiteral("the expanded course"));
    EXPECT_TRUE(find(cardName)->isAncestorOf(find(QStringLiteral("expandedCourse"))));
    // Open, the header's button keeps its name and says it is expanded.
    QAccessibleInterface* openHeader = accessible(findIn(find(cardName), QStringLiteral("courseToggle")));
    EXPECT_EQ(openHeader->text(QAccessible::Name), (chinese() ? QStringLiteral("展开课程 ") : QStringLiteral("Expand course ")) + code);
    EXPECT_TRUE(openHeader->state().expanded);
    EXPECT_FALSE(openHeader->state().collapsed);
    click(findIn(find(cardName), QStringLiteral("courseToggle")));
    waitUntil([&] { return !isShown(QStringLiteral("expandedCourse")); }, QStringLiteral("the course to collapse"));

    click(findIn(find(cardName), QStringLiteral("hideCourse")));
    waitUntil([&] { return !isShown(cardName); }, QStringLiteral("the hidden course to leave the list"));
    settle();
    waitUntil([&] { return !store->loading(); }, QStringLiteral("the reload after hiding"));
    EXPECT_TRUE(hiddenCourses().contains(std::to_string(*courseId)));
    EXPECT_FALSE(isShown(cardName));

    click(QStringLiteral("sidebarRow-settings"));
    click(findIn(find(QStringLiteral("hiddenItemsGroup")), QStringLiteral("disclosureToggle")));
    waitUntil([&] { return isShown(QStringLiteral("hiddenCourse-") + code); }, QStringLiteral("the hidden course in Settings"));
    click(findIn(find(QStringLiteral("hiddenCourse-") + code), QStringLiteral("restoreCourse")));
    waitUntil([&] { return !isShown(QStringLiteral("hiddenCourse-") + code); }, QStringLiteral("the course restored"));
    settle();
    waitUntil([&] { return !store->loading(); }, QStringLiteral("the reload after restoring"));
    EXPECT_FALSE(hiddenCourses().contains(std::to_string(*courseId)));

    click(QStringLiteral("sidebarRow-courses"));
    waitUntil([&] { return isShown(cardName); }, QStringLiteral("the course back in the list"));
}

// A double click on "Hide this course" hides that course and no other: once
// the card leaves, the next card's own hide link lies under the pointer,
// and it takes no press within the double-click interval.
TEST_P(DetailAndCourses, ADoubleClickOnHideHidesOneCourse)
{
    useStoreScenario();
    openSyncedWindow(GetParam());
    click(QStringLiteral("sidebarRow-courses"));
    waitUntil([&] { return isShown(QStringLiteral("coursesPage")); }, QStringLiteral("the Courses page"));
    const QList<QQuickItem*> cards = findShownWithPrefix(QStringLiteral("courseCard-"));
    ASSERT_GE(cards.size(), 2);
    const QString first = cards.at(0)->objectName();
    const QString next = cards.at(1)->objectName();
    doubleClick(findIn(cards.at(0), QStringLiteral("hideCourse")), [&](QPointF pointer) {
        waitUntil([&] { return !isShown(first); }, QStringLiteral("the hidden course to leave the list"));
        QQuickTest::qWaitForPolish(window);
        QQuickItem* arrived = findIn(find(next), QStringLiteral("hideCourse"));
        if (!arrived->contains(arrived->mapFromScene(pointer)))
            throw DrivenFailure("the next course's hide link did not come under the pointer");
    });
    settle();
    waitUntil([&] { return !store->loading(); }, QStringLiteral("the reload after hiding"));
    int hidden = 0;
    const Json hiddenNow = hiddenCourses();
    for (const auto& record : hiddenNow.items())
        hidden += record.value().contains("hidden_at") ? 1 : 0;
    EXPECT_EQ(hidden, 1) << hiddenCourses().dump();
    EXPECT_FALSE(isShown(first));
    EXPECT_TRUE(isShown(next));
}

// A double click on a course's heading while the list still glides (a
// flick not yet at rest) opens that course only: the next course's heading,
// which glides under the pointer between the presses, takes no second press.
TEST_P(DetailAndCourses, ADoubleClickOnAGlidingListOpensOneCourse)
{
    openSyncedWindow(GetParam());
    click(QStringLiteral("sidebarRow-courses"));
    waitUntil([&] { return isShown(QStringLiteral("coursesPage")); }, QStringLiteral("the Courses page"));
    const QList<QQuickItem*> cards = findShownWithPrefix(QStringLiteral("courseCard-"));
    ASSERT_GE(cards.size(), 2);
    const QString aimedAt = cards.at(0)->property("courseCode").toString();
    const QString next = cards.at(1)->property("courseCode").toString();
    ASSERT_TRUE(store->expanded().isEmpty());
    QQuickItem* nextHeading = findIn(cards.at(1), QStringLiteral("courseToggle"));
    doubleClick(findIn(cards.at(0), QStringLiteral("courseToggle")), [&](QPointF pointer) {
        waitUntil([&] { return store->expanded().contains(aimedAt); }, QStringLiteral("the course aimed at open"));
        QQuickTest::qWaitForPolish(window);
        QQuickItem* list = nextHeading->parentItem();
        while (list && !list->inherits("QQuickFlickable"))
            list = list->parentItem();
        if (!list)
            throw DrivenFailure("the course list does not scroll");
        const qreal glide = nextHeading->mapToScene(QPointF(0, nextHeading->height() / 2)).y() - pointer.y();
        list->setProperty("contentY", list->property("contentY").toReal() + glide);
        QQuickTest::qWaitForPolish(window);
        if (!nextHeading->contains(nextHeading->mapFromScene(pointer)))
            throw DrivenFailure("the next course's heading did not glide under the pointer");
    });
    settle();
    QQuickTest::qWaitForPolish(window);
    EXPECT_TRUE(store->expanded().contains(aimedAt));
    EXPECT_FALSE(store->expanded().contains(next)) << "the heading that glided under the pointer opened too";
}

// A course code names one course only whole: "MATH 2" is another course.
// The course cards and the task cards show it whole, at the smallest window
// and a roomy one, cut with an ellipsis only where it has no room.
TEST_P(DetailAndCourses, CourseCodesShowWhole)
{
    openSyncedWindow(GetParam());
    QSet<QString> codes;
    for (const CourseItem& course : store->courses())
        codes.insert(stringValue(course.data, "course_code"));
    ASSERT_FALSE(codes.isEmpty());
    for (const QSize size : {QSize(700, 500), QSize(1400, 1000)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        click(QStringLiteral("sidebarRow-today"));
        const QList<QQuickItem*> taskCards = findShownWithPrefix(QStringLiteral("taskCard-"));
        ASSERT_FALSE(taskCards.isEmpty());
        for (QQuickItem* card : taskCards) {
            QQuickItem* label = findIn(card, QStringLiteral("taskCourseCode"));
            const QString shown = label->property("text").toString();
            EXPECT_TRUE(codes.contains(shown)) << shown.toStdString() << " names no course";
            EXPECT_FALSE(label->property("truncated").toBool()) << shown.toStdString();
        }
        click(QStringLiteral("sidebarRow-courses"));
        const QList<QQuickItem*> courseCards = findShownWithPrefix(QStringLiteral("courseCard-"));
        ASSERT_EQ(courseCards.size(), codes.size());
        for (QQuickItem* card : courseCards) {
            const QString code = card->objectName().mid(QStringLiteral("courseCard-").size());
            QQuickItem* label = findIn(card, QStringLiteral("courseCodeHeading"));
            EXPECT_EQ(label->property("text").toString(), code);
            EXPECT_FALSE(label->property("truncated").toBool()) << code.toStdString();
        }
    }
}

// Hiding a course answers at once: the card leaves and the header's count
// follows while the engine still waits to record the change (the test holds
// the project's sync lock, which the engine takes to write). Once the lock
// is free the engine records it, the store reloads, and the course stays
// away.
TEST_P(DetailAndCourses, AHiddenCourseLeavesAtOnceAndTheWriteFollows)
{
    useStoreScenario();
    openSyncedWindow(GetParam());
    click(QStringLiteral("sidebarRow-courses"));
    waitUntil([&] { return isShown(QStringLiteral("coursesPage")); }, QStringLiteral("the Courses page"));
    const qsizetype before = findShownWithPrefix(QStringLiteral("courseCard-")).size();
    const auto countText = [&](qsizetype count) {
        return QString::number(count)
            + (chinese() ? QStringLiteral(" 门当前课程 · 查看接下来的安排")
                         : QStringLiteral(" current courses · review upcoming arrangements"));
    };
    ASSERT_EQ(visibleText(QStringLiteral("headerSubtitle")), countText(before));
    const QString cardName = findShownWithPrefix(QStringLiteral("courseCard-")).front()->objectName();

    project.writeFile(QStringLiteral("cache/sync.lock"), "");
    std::optional<int> lock = tryExclusiveFileLock(project.filePath(QStringLiteral("cache/sync.lock")));
    ASSERT_TRUE(lock.has_value());
    click(findIn(find(cardName), QStringLiteral("hideCourse")));
    waitUntil([&] { return loggedRequests(QStringLiteral("--course-visibility")).size() == 1; },
              QStringLiteral("the engine to take the request"));
    // Not settle(): that waits for the engine run, which waits for the lock.
    QCoreApplication::processEvents();
    EXPECT_FALSE(isShown(cardName)) << "the card stays until the engine answers";
    EXPECT_EQ(visibleText(QStringLiteral("headerSubtitle")), countText(before - 1));
    EXPECT_TRUE(hiddenCourses().empty());

    bool reloaded = false;
    QObject::connect(store.get(), &WhistleStore::loadFinished, store.get(), [&] {
        reloaded = !hiddenCourses().empty();
    });
    releaseFileLock(*lock);
    waitUntil([&] { return reloaded && !store->loading(); }, QStringLiteral("the reload after the engine's record"));
    settle();
    EXPECT_FALSE(isShown(cardName));
    EXPECT_EQ(visibleText(QStringLiteral("headerSubtitle")), countText(before - 1));
}

TEST_P(DetailAndCourses, ARefusedHideBringsTheCourseBack)
{
    useStoreScenario({{"course_visibility", {{"exit_status", 3}}}});
    openSyncedWindow(GetParam());
    click(QStringLiteral("sidebarRow-courses"));
    waitUntil([&] { return isShown(QStringLiteral("coursesPage")); }, QStringLiteral("the Courses page"));
    const QString cardName = findShownWithPrefix(QStringLiteral("courseCard-")).front()->objectName();
    click(findIn(find(cardName), QStringLiteral("hideCourse")));
    waitUntil([&] { return isShown(cardName); }, QStringLiteral("the course back after the refusal"));
    waitUntil([&] { return windowText().contains(QStringLiteral("课程显示设置未保存，请重试。")); },
              QStringLiteral("the store's message"));
    EXPECT_TRUE(hiddenCourses().empty());
}

// Marking a task complete in its detail sheet shows one undo bar, the
// sheet's own, not the window's behind the sheet as well.
TEST_P(DetailAndCourses, MarkingCompleteInTheSheetShowsOneUndoBar)
{
    useStoreScenario();
    openSyncedWindow(GetParam());
    QQuickItem* details = nullptr;
    for (QQuickItem* card : findShownWithPrefix(QStringLiteral("taskCard-"))) {
        try {
            findIn(card, QStringLiteral("completion-complete"));
            details = findIn(card, QStringLiteral("taskDetailsButton"));
            break;
        } catch (const DrivenFailure&) {
        }
    }
    ASSERT_NE(details, nullptr) << "no Today card offers \"mark complete\"";
    click(details);
    waitUntil([&] { return isShown(QStringLiteral("taskDetailSheet")); }, QStringLiteral("the task detail sheet"));
    QQuickItem* sheet = sheetHolding(find(QStringLiteral("taskDetailSheet")));
    ASSERT_NE(sheet, nullptr);
    click(findIn(sheet, QStringLiteral("completion-complete")));
    waitUntil([&] { return !findShownWithPrefix(QStringLiteral("completionUndo")).isEmpty(); }, QStringLiteral("an undo bar"));
    settle();
    const QList<QQuickItem*> undos = findShownWithPrefix(QStringLiteral("completionUndo"));
    ASSERT_EQ(undos.size(), 1) << "undo bars shown at once: " << undos.size();
    EXPECT_TRUE(sheet->isAncestorOf(undos.front())) << "the undo bar shown is not the sheet's";

    // Closed, the sheet leaves the window's bar to offer the undo.
    pressKey(Qt::Key_Escape);
    waitUntil([&] { return !isShown(QStringLiteral("taskDetailSheet")); }, QStringLiteral("the sheet to close"));
    EXPECT_EQ(findShownWithPrefix(QStringLiteral("completionUndo")).size(), 1);
    EXPECT_TRUE(isShown(QStringLiteral("completionSnackbar")));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, DetailAndCourses, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
