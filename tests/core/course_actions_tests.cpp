// Course visibility and the grade score import against the stand-in engine:
// the requests, the messages, the reloads, and the import's refusals before
// any engine run.
#include "store_action_fixture.h"

#include "core/store/grade_import.h"

namespace fw::test {
namespace {

// Serves two failures: an engine run that exits with an error, and a course record without a
// Canvas id, which is turned down before any request is logged.
const QString kVisibilityFailed = QStringLiteral("课程显示设置未保存，请重试。");
const QString kImportFailed = QStringLiteral("导入失败：请检查 CSV 格式，或等待同步结束后重试。");

class CourseActionTest : public StoreActionTest {
protected:
    std::unique_ptr<WhistleStore> demoStore(StoreServices extra = {})
    {
        const EngineResult sync = runStandIn();
        EXPECT_TRUE(sync.succeeded()) << sync.output.toStdString();
        StoreServices s = services();
        s.chooseFile = extra.chooseFile;
        auto store = std::make_unique<WhistleStore>(project.path(), s);
        waitForIdle(*store);
        return store;
    }

    // Plan entries (today, suggested, upcoming) of the course.
    static int plannedOfCourse(const WhistleStore& store, std::int64_t course)
    {
        int count = 0;
        for (const TaskList* list : {&store.main(), &store.side(), &store.upcoming()}) {
            // intValue gives an optional: an entry without a course id yields nullopt, which never
            // equals the wrapped id, so it adds 0.
            for (const TaskItem& task : *list)
                count += intValue(task.data, "canvas_course_id") == std::optional<std::int64_t>(course) ? 1 : 0;
        }
        return count;
    }

    // A CSV of exactly `size` bytes that the stand-in accepts.
    QString csvOfSize(qsizetype size)
    {
        // Short rows are added until at most 40 bytes remain, then one padded row fills the gap.
        // For size 100: the header is 28 bytes, two 16-byte rows make 60, "Last " makes 65, 29 x's
        // make 94 and the ending makes 100. The size must be at least 39, the header plus a last
        // row without padding.
        QByteArray bytes = "title,score,points_possible\n";
        int row = 0;
        while (bytes.size() + 40 < size)
            bytes += QByteArray("Homework ") + QByteArray::number(++row) + ",9,10\n";
        bytes += "Last ";
        // bytes.size() already includes "Last " here, and 6 is the length of ",9,10\n", so the
        // append must stay a separate statement after it.
        bytes += QByteArray(size - bytes.size() - 6, 'x');
        bytes += ",9,10\n";
        EXPECT_EQ(bytes.size(), size);
        project.writeFile(QStringLiteral("scores.csv"), bytes);
        return project.filePath(QStringLiteral("scores.csv"));
    }

    // Calls the import directly, without a store, and hands back its message. The fixed id is what
    // the size test looks for in the logged request.
    QString import(const QString& file)
    {
        return importGradeCSV(file, bundledInterpreterPath(Bundle::resourcesPath()), project.path(),
                              Json{{"id", "course-1"}});
    }
};

TEST_F(CourseActionTest, HidingAndShowingACourseGoThroughTheEngine)
{
    useScenario();
    auto store = demoStore();
    // A course with planned work.
    std::optional<Json> course;
    // Only a course that has plan entries will do: with none, the count would be 0 from the start
    // and the wait for it to drop would prove nothing.
    for (const CourseItem& candidate : store->courses()) {
        if (const auto id = intValue(candidate.data, "canvas_course_id"); id && plannedOfCourse(*store, *id) > 0) {
            course = candidate.data;
            break;
        }
    }
    ASSERT_TRUE(course);
    const std::int64_t id = *intValue(*course, "canvas_course_id");

    // The course is hidden at once; the engine's record and the load that
    // drops the course's plan entries follow.
    store->saveCourseVisibility(*course, true);
    // Checked before the event loop runs again, so this sees the store's own immediate change and
    // not the result of the engine run.
    EXPECT_TRUE(store->isCourseHidden(id));
    // Both conditions are needed, since the request can be logged before the load that drops the
    // plan entries has finished.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loggedRequests(QStringLiteral("--course-visibility")).empty()
                                             && plannedOfCourse(*store, id) == 0; }, kWaitMs));
    EXPECT_TRUE(store->isCourseHidden(id));
    EXPECT_FALSE(store->error());
    const JsonList requests = loggedRequests(QStringLiteral("--course-visibility"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], Json({{"course_id", id}, {"hidden", true}}));

    // The way back is judged by the plan: the course's entries must return, which takes another
    // load.
    store->saveCourseVisibility(*course, false);
    EXPECT_FALSE(store->isCourseHidden(id));
    ASSERT_TRUE(QTest::qWaitFor([&] { return plannedOfCourse(*store, id) > 0; }, kWaitMs));
    EXPECT_FALSE(store->isCourseHidden(id));
}

TEST_F(CourseActionTest, AFailedVisibilitySaveStillReloadsEverything)
{
    useScenario({{"course_visibility", {{"exit_status", 1}}}});
    auto store = demoStore();
    // Taken while the store is idle, so the one extra apply expected below can only come from the
    // failed save.
    const int applied = store->snapshotApplyCount();
    store->saveCourseVisibility(store->courses().front().data, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->error().has_value(); }, kWaitMs));
    EXPECT_EQ(store->error(), OptionalText(kVisibilityFailed));
    // The signature was cleared, so the load re-applied unchanged documents.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->snapshotApplyCount() == applied + 1; }, kWaitMs));

    // A course without a Canvas id fails without asking the engine.
    store->setError(std::nullopt);
    // The previous error is cleared first, because the same text is expected again. This refusal
    // is set within the call, so no wait precedes the check.
    store->saveCourseVisibility(Json{{"course_code", "NOID 100"}}, true);
    EXPECT_EQ(store->error(), OptionalText(kVisibilityFailed));
    settle();
    // The one request is the failed save from above; settle() gave a second one time to show up.
    EXPECT_EQ(loggedRequests(QStringLiteral("--course-visibility")).size(), 1u);
}

TEST_F(CourseActionTest, ReadOnlyProjectsChangeNothing)
{
    ASSERT_TRUE(runStandIn().succeeded());
    // Written before the store is constructed, so its first load already sees the read-only
    // setting.
    writeSetUpConfig({{"daily_writes_enabled", false}});
    useScenario();
    int panels = 0;
    StoreServices s = services();
    // Answers at once with a path, so if the panel were opened it would be counted and an import
    // would follow.
    s.chooseFile = [&panels](const FileChooserRequest&, const FileChooserAnswer& answer) {
        ++panels;
        answer(QStringLiteral("/nonexistent.csv"));
    };
    WhistleStore store(project.path(), s);
    waitForIdle(store);
    // The record has a course id, so the refusal comes from the read-only setting and not from a
    // missing id. It lands in error(), while the import's refusal goes to externalMessage().
    store.saveCourseVisibility(Json{{"canvas_course_id", 1}}, true);
    EXPECT_EQ(store.error(), OptionalText(QStringLiteral("只读浏览不修改课程记录。")));
    EXPECT_FALSE(store.externalMessage());
    store.chooseGradeCSV(Json{{"id", "c"}});
    EXPECT_EQ(store.externalMessage(), OptionalText(QStringLiteral("只读浏览不导入成绩。")));
    EXPECT_EQ(panels, 0);
    EXPECT_FALSE(store.externalBusy());
    settle();
    EXPECT_TRUE(loggedRequests(QStringLiteral("--course-visibility")).empty());
}

TEST_F(CourseActionTest, TheImportSizeLimitAndEncodingAreCheckedBeforeAnythingIsSent)
{
    useScenario();
    ASSERT_TRUE(runStandIn().succeeded());

    const QString exact = csvOfSize(kLargestGradeCSVBytes);
    const QString saved = import(exact);
    // Only the first four characters, including the space, are compared, because the row count
    // that follows depends on the size limit.
    EXPECT_EQ(saved.left(4), QStringLiteral("已保存 ")) << saved.toStdString();
    const JsonList requests = loggedRequests(QStringLiteral("--external-source-action"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(intValue(requests[0], "content_length"), std::optional<std::int64_t>(kLargestGradeCSVBytes));
    EXPECT_EQ(stringValue(requests[0], "action"), QStringLiteral("import_csv"));
    EXPECT_EQ(stringValue(requests[0], "id"), QStringLiteral("course-1"));

    // Writes the same scores.csv again, which is fine because the first import has already
    // returned.
    const QString tooLarge = csvOfSize(kLargestGradeCSVBytes + 1);
    EXPECT_EQ(import(tooLarge), kImportFailed);
    // "作业" in GBK is not UTF-8.
    project.writeFile(QStringLiteral("legacy.csv"), QByteArray("title,score,points_possible\n\xd7\xf7\xd2\xb5,9,10\n"));
    EXPECT_EQ(import(project.filePath(QStringLiteral("legacy.csv"))), kImportFailed);
    EXPECT_EQ(import(project.filePath(QStringLiteral("missing.csv"))), kImportFailed);
    // Still the one request from the file of exactly the limit: the three refused files never
    // reached the engine.
    EXPECT_EQ(loggedRequests(QStringLiteral("--external-source-action")).size(), 1u);
}

TEST_F(CourseActionTest, TheImportMessageIsTheEnginesAnswer)
{
    ASSERT_TRUE(runStandIn().succeeded());
    project.writeFile(QStringLiteral("one.csv"), "title,score,points_possible\nQuiz 1,8,10\n");
    const QString file = project.filePath(QStringLiteral("one.csv"));
    struct Case {
        const char* name;
        Json options;
        QString message;
    };
    const QList<Case> cases = {
        {"stand-in answer", Json::object(), QStringLiteral("已保存 1 条导入候选，未计入总评。")},
        {"trimmed", {{"output", "  已保存。 \n"}}, QStringLiteral("已保存。")},
        // The answer may quote what the engine read; it is shown redacted.
        {"redacted", {{"output", "已保存 token=abc123 https://x.example/?sig=1\n"}},
         QStringLiteral("已保存 [已移除敏感内容]")},
        {"silent", {{"output", ""}}, QString()},
        {"not UTF-8", {{"output_hex", "fffe41"}}, QStringLiteral("已保存导入候选，未计入总评。")},
        {"refused", {{"exit_status", 1}}, kImportFailed},
    };
    for (const Case& test : cases) {
        // Set anew for each case, so no case runs with the options of the one before.
        useScenario({{"external_source_action", test.options}});
        EXPECT_EQ(import(file), test.message) << test.name;
    }
    // The stand-in refuses a file without the three columns.
    useScenario();
    // The plain scenario has to be back by now: the last case made the engine exit with 1, which
    // would give the same message whatever the file held.
    project.writeFile(QStringLiteral("bad.csv"), "name,points\nQuiz,8\n");
    EXPECT_EQ(import(project.filePath(QStringLiteral("bad.csv"))), kImportFailed);
}

TEST_F(CourseActionTest, ChoosingAFileImportsItAndReloads)
{
    useScenario();
    project.writeFile(QStringLiteral("one.csv"), "title,score,points_possible\nQuiz 1,8,10\n");
    std::optional<QString> answer = project.filePath(QStringLiteral("one.csv"));
    FileChooserRequest asked;
    StoreServices extra;
    // Captures `answer` by reference, so resetting it later turns the same chooser into a
    // cancelled panel. The captured locals are declared before the store and so outlive it.
    extra.chooseFile = [&](const FileChooserRequest& request, const FileChooserAnswer& reply) {
        asked = request;
        reply(answer);
    };
    auto store = demoStore(extra);
    // A leftover message, to show that starting an import clears it.
    store->setExternalMessage(QStringLiteral("old"));
    // Attached after the store went idle and before the import starts, so it counts only loads
    // from here on.
    QSignalSpy loads(store.get(), &WhistleStore::loadFinished);
    store->chooseGradeCSV(Json{{"id", "MATH"}});
    EXPECT_TRUE(store->externalBusy());
    EXPECT_FALSE(store->externalMessage());
    EXPECT_EQ(asked.allowedSuffixes, QStringList{QStringLiteral("csv")});
    EXPECT_EQ(asked.message, gradeCSVChooserMessage());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->externalBusy(); }, kWaitMs));
    EXPECT_EQ(store->externalMessage(), OptionalText(QStringLiteral("已保存 1 条导入候选，未计入总评。")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads.count() > 0; }, kWaitMs)); // the import ends with a load

    // A cancelled panel changes nothing.
    answer.reset();
    store->chooseGradeCSV(Json{{"id", "MATH"}});
    EXPECT_FALSE(store->externalBusy());
    // The message of the finished import is still there, so cancelling does not clear it as a
    // started import does.
    EXPECT_TRUE(store->externalMessage());
}

} // namespace
} // namespace fw::test
