// A course's grades as a student reads and acts on them: opened from the
// course card on the Courses page, the calculation explained from the
// overview's panel and a source opened through the URL opener; the grade
// category confirmation changed and saved (and refused when the grade state
// moved on in the meantime); a CSV of the student's own scores imported
// through the file chooser, reviewed and confirmed in Settings. Both
// languages, at the smallest window.
#include "support/driven_window.h"
#include "support/failing_browser_launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace fw::test {
namespace {

const QString kCourse = QStringLiteral("MATH 221");
constexpr std::int64_t kCourseID = 41021;

class GradeViews : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    bool chinese() const { return GetParam() == UILanguage::Chinese; }
    QString text(const char* zh, const char* en) const { return QString::fromUtf8(chinese() ? zh : en); }


    // The smallest window the program allows.
    void useSmallestWindow()
    {
        window->resize(700, 500);
        settle();
    }

    QString cardName() const { return QStringLiteral("courseCard-") + kCourse; }

    void openCourseGrades()
    {
        useStoreScenario();
        openSyncedWindow(GetParam());
        useSmallestWindow();
        click("sidebarRow-courses");
        waitUntil([&] { return isShown(cardName()); }, "the course card");
        click(findIn(find(cardName()), "courseToggle"));
        waitUntil([&] { return isShown("courseGrades"); }, "the course's grades");
    }

    Json courseGradeDocument() const
    {
        for (const Json& course : dictionaryArrayValue(project.readJson("data/grade_state.json"), "courses")) {
            if (intValue(course, "course_id") == kCourseID)
                return course;
        }
        return Json::object();
    }

    // Picks an option of a picker with the keyboard, as a student does.
    void pick(const QString& picker, int option)
    {
        const QString name = picker + QStringLiteral("Box");
        find(name)->forceActiveFocus();
        const int current = find(name)->property("currentIndex").toInt();
        for (int step = current; step < option; ++step)
            pressKey(Qt::Key_Down);
        for (int step = current; step > option; --step)
            pressKey(Qt::Key_Up);
        waitUntil([&] { return find(name)->property("currentIndex").toInt() == option; }, "the picked option");
    }

    // Imports the CSV through the "Import personal grades CSV" button of the
    // MATH 221 connection in Settings.
    void importScores(const QString& csv)
    {
        fileChooser = [csv](const FileChooserRequest&, FileChooserAnswer answer) { answer(csv); };
        useStoreScenario();
        openSyncedWindow(GetParam());
        useSmallestWindow();
        click("sidebarRow-settings");
        waitUntil([&] { return isShown("settingsPage"); }, "the Settings page");
        click(findIn(find("sourcesGroup"), "disclosureToggle"));
        QQuickItem* row = nullptr;
        waitUntil([&] {
            for (QQuickItem* candidate : findShownWithPrefix("externalConnection-")) {
                if (visibleText(candidate).contains(kCourse))
                    row = candidate;
            }
            return row != nullptr;
        }, "the MATH 221 connection");
        QQuickItem* import = nullptr;
        for (QQuickItem* button : findShownWithPrefix("externalButton-")) {
            if (row->isAncestorOf(button) && visibleText(button) == text("导入个人成绩 CSV", "Import personal grades CSV"))
                import = button;
        }
        if (!import)
            throw DrivenFailure("no import button on the MATH 221 connection");
        click(import);
        waitUntil([&] { return isShown("manualExternalReview"); }, "the imported candidates' review");
    }
};

TEST_P(GradeViews, CourseGradesOpenFromTheCardAndExplainThemselves)
{
    openCourseGrades();
    const Json course = courseGradeDocument();
    ASSERT_TRUE(course.contains("current_performance"));

    // The collapsed card's grade line is the course's one-line summary.
    EXPECT_TRUE(visibleText(cardName()).contains(text("当前表现 ", "Current performance "))) << visibleText(cardName()).toStdString();

    const QString grades = visibleText("courseGrades");
    EXPECT_TRUE(grades.startsWith(text("成绩", "Grades"))) << grades.toStdString();
    EXPECT_TRUE(grades.contains(text("Fernwhistle · 当前课程表现", "Fernwhistle · current course performance")));
    EXPECT_TRUE(grades.contains(text("已自动分类：", "Automatically classified: ")));
    EXPECT_TRUE(grades.contains(text("需要确认：2 项", "needs review: 2")));
    EXPECT_EQ(visibleText("confirmGradeCategories"), text("确认成绩分类 · 2 项", "Confirm grade categories · 2 items"));
    EXPECT_TRUE(grades.contains(text("成绩构成", "Grade breakdown")));
    // Canvas's own score, and never a zero for the unavailable parts.
    EXPECT_TRUE(visibleText("gradeCanvasLine").startsWith(text("Canvas 显示成绩：", "Canvas displayed score: ")));

    // The overview's performance panel opens the explanation, and closes it.
    EXPECT_FALSE(isShown("gradeExplanation"));
    click("gradePerformancePanel");
    waitUntil([&] { return isShown("gradeExplanation"); }, "the explanation");
    const QString explanation = visibleText("gradeExplanation");
    EXPECT_TRUE(explanation.contains(text("当前表现 = 已计入基础总评百分点", "Current performance = included base course"))) << explanation.toStdString();
    saveScreenshot(QStringLiteral("course-grades"));

    // A category's source opens through the URL opener, over https.
    QQuickItem* link = findIn(find("gradeExplanation"), "gradeSourceLink");
    EXPECT_EQ(visibleText(link), text("查看来源 · Course Syllabus", "View source · Course Syllabus"));
    click(link);
    waitUntil([&] { return !urlOpener.opened.isEmpty(); }, "the source to open");
    EXPECT_EQ(urlOpener.opened.front().toString(),
              QStringLiteral("https://canvas.demo-university.example/courses/41021/assignments/syllabus"));
    // Where no browser opens it, the address stands under the link to copy.
    {
        FailingBrowserLauncher launcher(urlOpener);
        QQuickItem* again = findIn(find("gradeExplanation"), "gradeSourceLink");
        operate(again, ControlInput::Space);
        expectAddressOffered(again->parentItem(), again, urlOpener.opened.front(), ControlInput::Mouse);
    }
    click("gradePerformancePanel");
    waitUntil([&] { return !isShown("gradeExplanation"); }, "the explanation to close");
    // A screen reader's press opens and closes it as a click does.
    operate(find("gradePerformancePanel"), ControlInput::ScreenReaderPress);
    waitUntil([&] { return isShown("gradeExplanation"); }, "the explanation opened by a screen reader");
    operate(find("gradePerformancePanel"), ControlInput::ScreenReaderPress);
    waitUntil([&] { return !isShown("gradeExplanation"); }, "the explanation closed by a screen reader");

    // A graded category starts open with its items; the homework's rule
    // drops one of them, and the late one says so.
    const QList<QQuickItem*> categories = findAll("gradeCategoryContent");
    ASSERT_FALSE(categories.isEmpty());
    const QString homework = visibleText(categories.front());
    EXPECT_TRUE(homework.contains(text("最终规则：去掉1项最低分", "Final rule: Drop the lowest 1 items"))) << homework.toStdString();
    EXPECT_TRUE(homework.contains(text(" · 已按规则 Drop", " · dropped by rule"))) << homework.toStdString();
    EXPECT_TRUE(homework.contains(text(" · 迟交（不重复扣分）", " · late (no duplicate penalty)"))) << homework.toStdString();
}

// The homework category lists the WeBWorK sets as the course numbered them,
// Set 1 to Set 10, top to bottom: the past sets before the current ones.
TEST_P(GradeViews, HomeworkSetsAreListedInTheCoursesOrder)
{
    openCourseGrades();
    const QList<QQuickItem*> categories = findAll("gradeCategoryContent");
    ASSERT_FALSE(categories.isEmpty());
    QQuickItem* homework = categories.front();
    ASSERT_TRUE(visibleText(homework).contains(QStringLiteral("WeBWorK Set"))) << visibleText(homework).toStdString();

    // What the student reads, from the top of the category down.
    QList<QQuickItem*> rows;
    for (QQuickItem* row : findAll("gradeItemRow")) {
        if (homework->isAncestorOf(row) && row->isVisible())
            rows.append(row);
    }
    std::stable_sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) {
        return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    const QRegularExpression set(QStringLiteral("WeBWorK Set (\\d+)"));
    QList<int> numbers;
    for (QQuickItem* row : rows) {
        const auto match = set.match(visibleText(row));
        if (match.hasMatch())
            numbers.append(match.captured(1).toInt());
    }
    QList<int> expected;
    for (int number = 1; number <= 10; ++number)
        expected.append(number);
    QStringList shown;
    for (int number : numbers)
        shown.append(QString::number(number));
    EXPECT_EQ(numbers, expected) << shown.join(u',').toStdString();
}

TEST_P(GradeViews, CategoryConfirmationSavedThenRecalculated)
{
    openCourseGrades();
    click("confirmGradeCategories");
    waitUntil([&] { return isShown("gradeMappingReview"); }, "the confirmation sheet");
    EXPECT_TRUE(visibleText("gradeMappingCountLine").endsWith(text("需要确认：2 项", "· needs review: 2")))
        << visibleText("gradeMappingCountLine").toStdString();
    // The engine's suggestion is preselected; the conflicting item waits.
    EXPECT_NE(find("gradeMappingPicker-0Box")->property("currentIndex").toInt(), 0);
    EXPECT_EQ(find("gradeMappingPicker-1Box")->property("currentIndex").toInt(), 0);
    EXPECT_FALSE(find("gradeMappingConfirm")->isEnabled());

    pick("gradeMappingPicker-1", 2);
    waitUntil([&] { return find("gradeMappingConfirm")->isEnabled(); }, "the confirm button to enable");
    // Back to the placeholder disables it again.
    pick("gradeMappingPicker-1", 0);
    waitUntil([&] { return !find("gradeMappingConfirm")->isEnabled(); }, "the confirm button to disable");
    pick("gradeMappingPicker-1", 2);
    const QString chosen = find("gradeMappingPicker-1Box")->property("currentText").toString();
    EXPECT_TRUE(chosen.contains(QStringLiteral(" · "))) << chosen.toStdString();

    click("gradeMappingConfirm");
    waitUntil([&] { return !isShown("gradeMappingReview"); }, "the sheet to close after saving");
    const Json overrides = objectValue(project.readJson("data/grade_mapping_overrides.json"), "items");
    EXPECT_TRUE(overrides.contains("review-41021-reading"));
    EXPECT_TRUE(overrides.contains("review-41021-check"));

    // The save asks for a recalculation; the recalculated course has
    // nothing left to confirm.
    waitUntil([&] { return isShown("courseGrades") && visibleText("gradeClassificationLine").endsWith(text("需要确认：0 项", "needs review: 0")); },
              "the recalculated grades");
    EXPECT_FALSE(isShown("confirmGradeCategories"));
}

// After the confirmation the categories that took the confirmed items
// read their points and percent from one computation, and their coverage
// counts the items they now hold.
TEST_P(GradeViews, ConfirmedCategoriesAgreeOnPointsPercentAndCoverage)
{
    openCourseGrades();
    const QString performanceBefore = visibleText("gradePerformancePanel");
    click("confirmGradeCategories");
    waitUntil([&] { return isShown("gradeMappingReview"); }, "the confirmation sheet");
    pick("gradeMappingPicker-1", 2);
    waitUntil([&] { return find("gradeMappingConfirm")->isEnabled(); }, "the confirm button to enable");
    click("gradeMappingConfirm");
    waitUntil([&] { return isShown("courseGrades") && visibleText("gradeClassificationLine").endsWith(text("需要确认：0 项", "needs review: 0")); },
              "the recalculated grades");
    settle();

    // The course total follows its categories: the performance moves with
    // them and the secured contribution is the sum of their contributions.
    EXPECT_NE(visibleText("gradePerformancePanel"), performanceBefore);
    const QString shown = visibleText("courseGrades");
    double parts = 0;
    int counted = 0;
    const QRegularExpression contribution(text("当前计入总评：(\\d+\\.\\d)%", "Currently included in the course total: (\\d+\\.\\d)%"));
    for (auto match = contribution.globalMatch(shown); match.hasNext(); ++counted)
        parts += match.next().captured(1).toDouble();
    const QRegularExpressionMatch secured =
        QRegularExpression(text("已获得总评\\n(\\d+\\.\\d)%", "Secured course contribution\\n(\\d+\\.\\d)%")).match(shown);
    ASSERT_TRUE(secured.hasMatch()) << shown.toStdString();
    ASSERT_GT(counted, 1) << shown.toStdString();
    EXPECT_NEAR(secured.captured(1).toDouble(), parts, 0.05 * counted + 0.05) << shown.toStdString();

    const QRegularExpression known(QStringLiteral("(\\d+(?:\\.\\d+)?) / (\\d+(?:\\.\\d+)?) · (\\d+\\.\\d)%"));
    const QString grades = visibleText("courseGrades");
    int lines = 0;
    for (auto match = known.globalMatch(grades); match.hasNext();) {
        const QRegularExpressionMatch line = match.next();
        const double percent = 100.0 * line.captured(1).toDouble() / line.captured(2).toDouble();
        EXPECT_EQ(line.captured(3), QString::number(percent, 'f', 1)) << line.captured(0).toStdString();
        ++lines;
    }
    EXPECT_GT(lines, 0) << grades.toStdString();

    // The document behind the card: each category's coverage counts its
    // graded items, the confirmed ones included.
    const QRegularExpression coverage(QStringLiteral("^(\\d+) / (\\d+) "));
    for (const Json& category : dictionaryArrayValue(courseGradeDocument(), "categories")) {
        const JsonList items = dictionaryArrayValue(category, "items");
        if (items.empty())
            continue;
        const auto graded = std::count_if(items.begin(), items.end(), [](const Json& item) {
            return stringValue(item, "status") == u"graded" || stringValue(item, "status") == u"graded_zero";
        });
        const QRegularExpressionMatch label = coverage.match(stringValue(objectValue(category, "visibility"), "coverage_label"));
        ASSERT_TRUE(label.hasMatch()) << stringValue(category, "name").toStdString();
        EXPECT_EQ(label.captured(1).toLongLong(), graded) << stringValue(category, "name").toStdString();
        EXPECT_EQ(label.captured(2).toLongLong(), static_cast<qint64>(items.size())) << stringValue(category, "name").toStdString();
    }
}

// The category sheet as a keyboard reaches it: opened from its button,
// every picker and button on the walk, Escape back to the button.
TEST_P(GradeViews, TheCategorySheetIsWalkedWithTheKeyboard)
{
    openCourseGrades();
    walkSheetFrom(find("confirmGradeCategories"), "gradeMappingReview");
}

TEST_P(GradeViews, CategoryConfirmationRefusedWhenTheGradeStateMovedOn)
{
    openCourseGrades();
    click("confirmGradeCategories");
    waitUntil([&] { return isShown("gradeMappingReview"); }, "the confirmation sheet");
    pick("gradeMappingPicker-1", 1);
    waitUntil([&] { return find("gradeMappingConfirm")->isEnabled(); }, "the confirm button to enable");

    // The engine rescored the item meanwhile: its fingerprint changed.
    Json state = project.readJson("data/grade_state.json");
    for (Json& course : state["courses"]) {
        for (Json& item : course["items"]) {
            if (item.value("id", "") == "review-41021-check")
                item["item_fingerprint"] = "rescored";
        }
    }
    project.writeJson(QStringLiteral("data/grade_state.json"), state);

    click("gradeMappingConfirm");
    const QString refusal = QStringLiteral("分类未保存：数据可能已更新，请关闭后重新查看；也请检查本地文件访问权限。");
    waitUntil([&] { return isShown("gradeMappingError"); }, "the refusal");
    EXPECT_EQ(visibleText("gradeMappingError"), chinese() ? refusal : QStringLiteral("Service response (original text): ") + refusal);
    EXPECT_TRUE(isShown("gradeMappingReview")) << "the sheet stays open";
    EXPECT_FALSE(QFile::exists(project.filePath(QStringLiteral("data/grade_mapping_overrides.json"))));

    click("gradeMappingNotNow");
    waitUntil([&] { return !isShown("gradeMappingReview"); }, "the sheet to close without saving");
}

TEST_P(GradeViews, ScoreCsvImportedReviewedAndConfirmed)
{
    const QString csv = project.filePath(QStringLiteral("my-scores.csv"));
    {
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("title,score,points_possible\nQuiz A 测验,8,10\nQuiz B,9.5,10\n");
    }
    importScores(csv);
    EXPECT_TRUE(visibleText("externalMessage").contains(text("已保存 2 条导入候选", "Saved 2 import candidates.")))
        << visibleText("externalMessage").toStdString();
    EXPECT_FALSE(find("manualReviewSave")->isEnabled());
    pick("manualReviewPicker-0", 1);
    EXPECT_FALSE(find("manualReviewSave")->isEnabled()) << "one candidate still has no category";
    pick("manualReviewPicker-1", 2);
    waitUntil([&] { return find("manualReviewSave")->isEnabled(); }, "the save button to enable");
    EXPECT_EQ(visibleText("manualReviewSave"), text("确认分数和分类，保存手动导入", "Confirm scores and categories; save manual import"));

    click("manualReviewSave");
    waitUntil([&] { return !isShown("manualExternalReview"); }, "the review to leave once confirmed");
    EXPECT_TRUE(visibleText("externalMessage").contains(QStringLiteral("已保存 2 项手动导入成绩"))) << visibleText("externalMessage").toStdString();
    const JsonList requests = loggedRequests(QStringLiteral("--external-source-action"));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(stringValue(requests[1], "action"), "confirm_import");
    EXPECT_EQ(objectValue(requests[1], "categories").size(), 2u);

    // The course's grades now show the scores as the student's own import.
    click("sidebarRow-courses");
    waitUntil([&] { return isShown(cardName()); }, "the course card");
    click(findIn(find(cardName()), "courseToggle"));
    waitUntil([&] { return isShown("externalGradeGroup"); }, "the external grades");
    click(findIn(find("externalGradeGroup"), "disclosureToggle"));
    waitUntil([&] { return visibleText("externalGradeGroup").contains(QStringLiteral("Quiz A 测验")); }, "the imported score");
    EXPECT_TRUE(visibleText("externalGradeGroup")
                    .contains(text("来源：本人手动导入 · 非平台自动核验", "Source: your manual import · not automatically verified by the platform")));
}

// An export of 250 scores: each has its picker, reached in turn with Tab
// while the list builds only the pickers in sight; the 250th is picked and
// the import saves every choice.
TEST_P(GradeViews, EveryScoreOfALongExportIsPickedAndSaved)
{
    constexpr int kScores = 250;
    const QString csv = project.filePath(QStringLiteral("my-scores.csv"));
    {
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("title,score,points_possible\n");
        for (int i = 1; i <= kScores; ++i)
            file.write(QStringLiteral("Quiz %1,8,10\n").arg(i).toUtf8());
    }
    importScores(csv);
    EXPECT_TRUE(visibleText("externalMessage").contains(text("已保存 250 条导入候选", "Saved 250 import candidates.")))
        << visibleText("externalMessage").toStdString();
    const auto built = [&] {
        int pickers = 0;
        for (int i = 0; i < kScores; ++i)
            pickers += findAll(QStringLiteral("manualReviewPicker-%1").arg(i)).size();
        return pickers;
    };
    EXPECT_LE(built(), 60) << "a picker was built for every score";

    // Each picker by the keyboard: Down picks the first category, Tab goes on.
    find("manualReviewPicker-0Box")->forceActiveFocus(Qt::TabFocusReason);
    for (int i = 0; i < kScores; ++i) {
        const QString name = QStringLiteral("manualReviewPicker-%1Box").arg(i);
        ASSERT_EQ((window->activeFocusItem() ? window->activeFocusItem()->objectName() : QString()).toStdString(),
                  name.toStdString());
        pressKey(Qt::Key_Down);
        if (i == kScores - 1)
            pressKey(Qt::Key_Down); // the 250th takes the second category
        if (i < kScores - 1)
            pressKey(Qt::Key_Tab);
    }
    EXPECT_LE(built(), 60);
    EXPECT_TRUE(find("manualReviewPicker-249")->isVisible());
    EXPECT_EQ(visibleText("manualReviewPicker-249").contains(QStringLiteral("Quiz 250")), true) << visibleText("manualReviewPicker-249").toStdString();
    waitUntil([&] { return find("manualReviewSave")->isEnabled(); }, "the save button to enable");

    click("manualReviewSave");
    waitUntil([&] { return !isShown("manualExternalReview"); }, "the review to leave once confirmed");
    const JsonList requests = loggedRequests(QStringLiteral("--external-source-action"));
    ASSERT_EQ(requests.size(), 2u);
    const Json categories = objectValue(requests[1], "categories");
    EXPECT_EQ(categories.size(), static_cast<std::size_t>(kScores));
    EXPECT_NE(stringValue(categories, "249"), stringValue(categories, "0"));
    EXPECT_FALSE(stringValue(categories, "249").isEmpty());
}

// The automatic sync reloads the documents every minute: an expanded
// course, a grade category the student closed and one they opened stay as
// they were after a reload that brings a changed grade state.
TEST_P(GradeViews, OpenAndClosedGroupsStayAcrossAReload)
{
    openCourseGrades();
    QList<QQuickItem*> toggles = findShownWithPrefix(QStringLiteral("gradeCategoryToggle"));
    ASSERT_GE(toggles.size(), 2);
    const auto openCategories = [&] { return findShownWithPrefix(QStringLiteral("gradeCategoryContent")).size(); };
    const qsizetype openAtFirst = openCategories();
    ASSERT_GE(openAtFirst, 1);
    // Close the first (graded, so open) category; open the last if closed.
    click(toggles.front());
    waitUntil([&] { return openCategories() == openAtFirst - 1; }, "the first category to close");
    toggles = findShownWithPrefix(QStringLiteral("gradeCategoryToggle"));
    QQuickItem* last = toggles.back();
    const bool lastWasOpen = last->parentItem()->property("expanded").toBool();
    if (!lastWasOpen) {
        click(last);
        waitUntil([&] { return last->parentItem()->property("expanded").toBool(); }, "the last category to open");
    }
    const auto states = [&] {
        QList<bool> open;
        for (QQuickItem* toggle : findShownWithPrefix(QStringLiteral("gradeCategoryToggle")))
            open.append(toggle->parentItem()->property("expanded").toBool());
        return open;
    };
    const QList<bool> before = states();
    const QString shownBefore = visibleText("courseGrades");

    // What a sync a minute later writes: the course's grade state anew,
    // its categories' coverage labels changed, in the grade document and in
    // the school state the window loads it from.
    const auto updateLabels = [](Json& courses) {
        bool changed = false;
        for (Json& course : courses) {
            if (intValue(course, "course_id") != kCourseID)
                continue;
            for (Json& category : course["categories"]) {
                Json& visibility = category["visibility"];
                for (const char* label : {"coverage_label", "status_label"})
                    visibility[label] = stringValue(visibility, label).toStdString() + " (updated)";
                changed = true;
            }
        }
        return changed;
    };
    Json state = project.readJson(QStringLiteral("data/grade_state.json"));
    Json school = project.readJson(QStringLiteral("data/school_state.json"));
    ASSERT_TRUE(updateLabels(state["courses"]));
    ASSERT_TRUE(updateLabels(school["grade_state"]["courses"]));
    project.writeDocument(QStringLiteral("grade_state.json"), state);
    project.writeDocument(QStringLiteral("school_state.json"), school);
    bool reloaded = false;
    store->clearLoadedSignature();
    store->startLoad([&] { reloaded = true; });
    waitUntil([&] { return reloaded; }, "the reload");
    settle();
    ASSERT_TRUE(isShown("courseGrades")) << "the course folded on the reload";
    waitUntil([&] { return visibleText("courseGrades") != shownBefore; }, "the changed grades");
    EXPECT_EQ(states(), before) << "a grade category opened or closed on the reload";
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, GradeViews, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
