// Saving the grading-category choices of a mapping review: every check
// against the current grade state, the merge into the overrides file, the
// file's privacy, and the store's request with its busy rules.
#include "store_action_fixture.h"

#include "core/store/grade_mapping_save.h"

#include <sys/stat.h>

namespace fw::test {
namespace {

// The store must report exactly this text after a refused save, so a rewording there fails the
// comparison in the store test below.
const QString kMappingFailed =
    QStringLiteral("分类未保存：数据可能已更新，请关闭后重新查看；也请检查本地文件访问权限。");

// Course 2 stands before course 1, so a save that took the first course instead of matching
// course_id would find no items or categories. Tests that alter course 1 reach it as courses[1].
Json currentState()
{
    return Json{{"courses",
                 {{{"course_id", 2}, {"items", Json::array()}, {"categories", Json::array()}},
                  {{"course_id", 1},
                   {"items", {{{"id", "i1"}, {"item_fingerprint", "f1"}}, {{"id", "i2"}, {"item_fingerprint", "f2"}}}},
                   {"categories", {{{"id", "hw"}, {"fingerprint", "c-hw"}}, {{"id", "quiz"}, {"fingerprint", "c-quiz"}}}}}}}};
}

// The fingerprints of i1, i2, hw and quiz equal those in currentState(), which is what lets a save
// pass. The category "unsure" has no counterpart there, and good saves still succeed with it
// present, as long as no item chooses it.
Json reviewedCourse()
{
    return Json{{"course_id", 1},
                {"mapping_review", {{{"id", "i1"}, {"item_fingerprint", "f1"}}, {{"id", "i2"}, {"item_fingerprint", "f2"}}}},
                {"categories",
                 {{{"id", "hw"}, {"fingerprint", "c-hw"}},
                  {{"id", "quiz"}, {"fingerprint", "c-quiz"}},
                  {{"id", "unsure"}, {"fingerprint", "c-u"}, {"needs_user_confirmation", true}}}}};
}

// A complete answer: one choice for each item in the reviewed course's mapping_review. Leaving one
// out is a refused case below.
const std::map<QString, QString> kChoices{{QStringLiteral("i1"), QStringLiteral("hw")},
                                          {QStringLiteral("i2"), QStringLiteral("quiz")}};

// Returns the permission bits together with setuid, setgid and sticky, without the file type: a
// regular file's 0100600 becomes 0600. A failed stat gives 0, so a missing file also fails a
// comparison with 0600.
unsigned fileMode(const QString& path)
{
    // The struct keyword is needed because stat is also the name of the function called on the
    // next line.
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

class GradeMappingTest : public StoreActionTest {
protected:
    void SetUp() override
    {
        StoreActionTest::SetUp();
        // writeDocument takes the bare file name and puts it under data/, while readJson, readFile
        // and writeFile take the path with data/ in it.
        project.writeDocument(QStringLiteral("grade_state.json"), currentState());
    }

    QString statePath() const { return project.filePath(QStringLiteral("data/grade_state.json")); }
    QString overridesPath() const { return project.filePath(QStringLiteral("data/grade_mapping_overrides.json")); }

    // The default time carries 250 ms on purpose: the merge test expects 09:00:00Z, so the
    // fraction has to be dropped from confirmed_at.
    bool save(const Json& course, const std::map<QString, QString>& choices,
              const QDateTime& now = QDateTime(QDate(2026, 9, 14), QTime(9, 0, 0, 250), QTimeZone::utc()))
    {
        return saveGradeCategoryMapping(statePath(), course, overridesPath(), choices, now);
    }
};

// The file starts with a foreign key, an older schema version, an entry for an item outside the
// review and an old entry for i1. The save must keep the first and third, raise the version,
// replace i1 and add i2.
TEST_F(GradeMappingTest, MergesTheChoicesIntoAPrivateOverridesFile)
{
    project.writeDocument(QStringLiteral("grade_mapping_overrides.json"),
                          Json{{"note", "kept"}, {"schema_version", "0.9"},
                               {"items", {{"b1", {{"category_id", "labs"}}}, {"i1", {{"category_id", "old"}}}}}});
    ASSERT_TRUE(save(reviewedCourse(), kChoices));
    const Json written = project.readJson(QStringLiteral("data/grade_mapping_overrides.json"));
    EXPECT_EQ(stringValue(written, "note"), QStringLiteral("kept"));
    EXPECT_EQ(stringValue(written, "schema_version"), QStringLiteral("1.0"));
    const Json items = objectValue(written, "items");
    EXPECT_EQ(objectValue(items, "b1"), Json({{"category_id", "labs"}}));
    // Compares the whole entry, so a leftover or extra key fails as well. Both fingerprints are
    // those of the review, stored beside the choice they were confirmed with.
    EXPECT_EQ(objectValue(items, "i1"), Json({{"category_id", "hw"},
                                             {"item_fingerprint", "f1"},
                                             {"category_fingerprint", "c-hw"},
                                             {"confirmed_by_user", true},
                                             {"confirmed_at", "2026-09-14T09:00:00Z"}}));
    EXPECT_EQ(stringValue(objectValue(items, "i2"), "category_id"), QStringLiteral("quiz"));
    // The file existed before this save, so owner-only access has to hold for a replaced file and
    // not just for a new one.
    EXPECT_EQ(fileMode(overridesPath()), 0600u);

    // A later save of the same item replaces its entry and its time.
    ASSERT_TRUE(save(reviewedCourse(), {{QStringLiteral("i1"), QStringLiteral("quiz")}, {QStringLiteral("i2"), QStringLiteral("quiz")}},
                     QDateTime(QDate(2026, 9, 15), QTime(1, 2, 3), QTimeZone::utc())));
    const Json again = objectValue(project.readJson(QStringLiteral("data/grade_mapping_overrides.json")), "items");
    EXPECT_EQ(stringValue(objectValue(again, "i1"), "category_id"), QStringLiteral("quiz"));
    EXPECT_EQ(stringValue(objectValue(again, "i1"), "confirmed_at"), QStringLiteral("2026-09-15T01:02:03Z"));
    EXPECT_EQ(objectValue(again, "b1"), Json({{"category_id", "labs"}}));
}

// Each case spoils one input of an otherwise good save. The file is compared by its bytes, so even
// rewriting the same content in another layout would show.
TEST_F(GradeMappingTest, AnyMismatchWritesNothing)
{
    const QByteArray before = "{\"items\": {\"b1\": {}}}";
    project.writeFile(QStringLiteral("data/grade_mapping_overrides.json"), before);
    Json stale = currentState();
    // This is item i2 of course 1. Item i1 still matches, so one stale item out of two is enough
    // to refuse the whole save, with no partial merge.
    stale["courses"][1]["items"][1]["item_fingerprint"] = "f2-changed";
    Json recategorised = currentState();
    recategorised["courses"][1]["categories"][1]["fingerprint"] = "c-quiz-2";
    // No course in the grade state has the id 9, although the fingerprints inside the reviewed
    // course are unchanged.
    Json otherCourse = reviewedCourse();
    otherCourse["course_id"] = 9;

    struct Case {
        const char* name;
        Json state;
        Json course;
        std::map<QString, QString> choices;
    };
    const QList<Case> cases = {
        {"item changed since the view opened", stale, reviewedCourse(), kChoices},
        {"category changed since the view opened", recategorised, reviewedCourse(), kChoices},
        {"an item without a choice", currentState(), reviewedCourse(), {{QStringLiteral("i1"), QStringLiteral("hw")}}},
        {"no choices at all", currentState(), reviewedCourse(), {}},
        {"a category that needs confirmation", currentState(), reviewedCourse(),
         {{QStringLiteral("i1"), QStringLiteral("unsure")}, {QStringLiteral("i2"), QStringLiteral("quiz")}}},
        {"an unknown category", currentState(), reviewedCourse(),
         {{QStringLiteral("i1"), QStringLiteral("labs")}, {QStringLiteral("i2"), QStringLiteral("quiz")}}},
        {"a course the grade state lacks", currentState(), otherCourse, kChoices},
    };
    for (const Case& test : cases) {
        // The state is rewritten in each round, so a changed fingerprint from one case can't cause
        // the refusal in the next.
        project.writeDocument(QStringLiteral("grade_state.json"), test.state);
        EXPECT_FALSE(save(test.course, test.choices)) << test.name;
        EXPECT_EQ(project.readFile(QStringLiteral("data/grade_mapping_overrides.json")), before) << test.name;
    }
    // Unreadable inputs fail too.
    project.writeDocument(QStringLiteral("grade_state.json"), currentState());
    // The grade state is good again here, so the unparsable overrides file alone causes the
    // refusal; it is not treated as empty and overwritten.
    project.writeFile(QStringLiteral("data/grade_mapping_overrides.json"), "{not json");
    EXPECT_FALSE(save(reviewedCourse(), kChoices));
    QFile::remove(statePath());
    EXPECT_FALSE(save(reviewedCourse(), kChoices));
}

// With no items to review, an empty set of choices is complete, unlike the "no choices at all"
// case above, where two items wait for one. The save goes through, adds schema_version and leaves
// b1 alone.
TEST_F(GradeMappingTest, ACourseWithoutReviewItemsStillWritesTheFile)
{
    project.writeDocument(QStringLiteral("grade_mapping_overrides.json"), Json{{"items", {{"b1", Json::object()}}}});
    Json course = reviewedCourse();
    course["mapping_review"] = Json::array();
    ASSERT_TRUE(save(course, {}));
    EXPECT_EQ(project.readJson(QStringLiteral("data/grade_mapping_overrides.json")),
              Json({{"schema_version", "1.0"}, {"items", {{"b1", Json::object()}}}}));
}

// Follows the store's saving flag, answer and error text through a good save, a refused one and
// two dropped requests.
TEST_F(GradeMappingTest, TheStoreSavesOnItsLoadQueueAndReportsOnce)
{
    auto store = makeStore();
    waitForIdle(*store);
    std::vector<bool> answers;
    store->requestGradeMappingSave(reviewedCourse(), kChoices, false, [&](bool ok) { answers.push_back(ok); });
    // The flag is already set when the request returns, before the event loop runs again; this is
    // what makes the next request a second one.
    EXPECT_TRUE(store->savingGradeMapping());
    // A second request while saving is dropped without an answer.
    store->requestGradeMappingSave(reviewedCourse(), kChoices, false, [&](bool ok) { answers.push_back(!ok); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->savingGradeMapping(); }, kWaitMs));
    // The answer has been given by the time the flag clears, so waiting for the flag is enough to
    // read the final list.
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(store->gradeMappingError());
    EXPECT_EQ(fileMode(overridesPath()), 0600u);

    answers.clear();
    // Empty choices leave i1 and i2 without a category, so the save is refused: the answer is
    // false and the error text is set.
    store->requestGradeMappingSave(reviewedCourse(), {}, false, [&](bool ok) { answers.push_back(ok); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->savingGradeMapping(); }, kWaitMs));
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(store->gradeMappingError(), OptionalText(kMappingFailed));

    // While a sync runs the request is dropped too.
    answers.clear();
    // Stands in for a running sync. A dropped request gets no answer at all, while a read-only
    // project answers false.
    store->setBusy(true);
    store->requestGradeMappingSave(reviewedCourse(), kChoices, false, [&](bool ok) { answers.push_back(ok); });
    EXPECT_FALSE(store->savingGradeMapping());
    EXPECT_TRUE(answers.empty());
}

// The review hands the store its own course and choices, and rebuilds what
// it holds when the saving shows: the save still writes what was asked.
TEST_F(GradeMappingTest, TheSaveKeepsWhatItWasAskedForWhenTheCallerRebuildsItsCopy)
{
    auto store = makeStore();
    waitForIdle(*store);
    Json course = reviewedCourse();
    std::map<QString, QString> choices = kChoices;
    // The handler runs when the flag changes, which includes the start of the save, and empties
    // the very objects passed to the request. A store that kept references to them would go on to
    // save an empty course with no choices.
    QObject::connect(store.get(), &WhistleStore::savingGradeMappingChanged, store.get(), [&] {
        course = Json::object();
        choices.clear();
    });
    std::optional<bool> answer;
    store->requestGradeMappingSave(course, choices, false, [&](bool ok) { answer = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, kWaitMs));
    EXPECT_TRUE(*answer);
    const Json items = objectValue(project.readJson(QStringLiteral("data/grade_mapping_overrides.json")), "items");
    EXPECT_EQ(stringValue(objectValue(items, "i1"), "category_id"), QStringLiteral("hw"));
    EXPECT_EQ(stringValue(objectValue(items, "i2"), "category_id"), QStringLiteral("quiz"));
}

TEST_F(GradeMappingTest, ASavedMappingAsksForAUserVisibleSync)
{
    useScenario();
    auto store = makeStore();
    waitForIdle(*store);
    std::optional<bool> answer;
    // Starts as true, so the later check for false also shows that the callback ran and stored
    // what it saw.
    bool busyWhenAnswered = true;
    store->requestGradeMappingSave(reviewedCourse(), kChoices, true, [&](bool ok) {
        answer = ok;
        // busy() has to be read inside the callback, because the sync is already running once the
        // wait below returns.
        busyWhenAnswered = store->busy();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, kWaitMs));
    EXPECT_TRUE(*answer);
    // The answer comes first; the sync starts right after it.
    EXPECT_FALSE(busyWhenAnswered);
    EXPECT_TRUE(store->busy());
    // Lets the sync finish before the test ends and the store is destroyed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->busy(); }, kWaitMs));
    EXPECT_FALSE(store->savingGradeMapping());
}

TEST_F(GradeMappingTest, AReadOnlyProjectAnswersFalseAtOnce)
{
    writeSetUpConfig({{"daily_writes_enabled", false}});
    auto store = makeStore();
    waitForIdle(*store);
    std::vector<bool> answers;
    store->requestGradeMappingSave(reviewedCourse(), kChoices, true, [&](bool ok) { answers.push_back(ok); });
    // Nothing waits between the request and this check, so the answer must come from within the
    // call itself. Asking for a sync as well makes no difference.
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(store->savingGradeMapping());
    EXPECT_FALSE(QFile::exists(overridesPath()));
}

} // namespace
} // namespace fw::test
