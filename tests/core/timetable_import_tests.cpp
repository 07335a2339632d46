// The timetable import against the stand-in's personal-context module: the
// exchange's replies and failures, the import from a chosen file to the
// drafts under review, rechecks, and the confirmation that saves
// personal_schedule.json; the review sheet's edits of the drafts.
#include "language_fixture.h"
#include "store_action_fixture.h"

#include "core/platform_error.h"
#include "core/schedule_error_domain.h"
#include "core/store/meeting_drafts.h"
#include "core/store/timetable_import.h"
#include "core/store/timetable_import_flow.h"

#include <QFileInfo>

#include <sys/stat.h>

namespace fw::test {
namespace {

// One printed line of a timetable, as positioned tokens.
JsonList timetableLine(const QStringList& words, double y)
{
    JsonList tokens;
    double x = 0.1;
    for (const QString& word : words) {
        tokens.push_back(Json{{"text", word.toStdString()}, {"x", x}, {"y", y}, {"width", 0.05}, {"height", 0.02},
                              {"confidence", 1}, {"page", 0}});
        x += 0.1;
    }
    return tokens;
}

const JsonList kTwoClasses = [] {
    JsonList lines = timetableLine({"MATH", "221", "LEC0101", "Monday", "10:00-11:00", "BA", "1130"}, 0.8);
    const JsonList second = timetableLine({"CSC", "209", "PRA0103", "Thursday", "11:00-12:00"}, 0.6);
    lines.insert(lines.end(), second.begin(), second.end());
    return lines;
}();

// A reading of a file: its items, and the pages read from their text layer.
ReadResult<ScheduleFileReading> reading(JsonList items, QList<int> textLayerPages = {})
{
    return ScheduleFileReading{std::move(items), std::move(textLayerPages)};
}

// The tokens of a line moved to another page.
JsonList onPage(JsonList tokens, int page)
{
    for (Json& token : tokens)
        token["page"] = page;
    return tokens;
}

class TimetableImportTest : public StoreActionTest {
protected:
    // The demo school synced, a store whose file reader answers from
    // `readings` (one answer per read, in order) and records the modes asked.
    std::unique_ptr<WhistleStore> importStore(const Json& syncScenario = Json::object())
    {
        const EngineResult sync = runStandIn(syncScenario);
        EXPECT_TRUE(sync.succeeded()) << sync.output.toStdString();
        StoreServices s = services();
        s.confirm = [this](const ConfirmationAlert& alert, ConfirmationAnswer answer) {
            questions.append(alert);
            pendingAnswer = std::move(answer);
        };
        s.readScheduleFile = [this](const QString&, ScheduleReadMode mode) -> ReadResult<ScheduleFileReading> {
            modes.append(int(mode));
            if (readings.isEmpty())
                return ReadError{QStringLiteral("test"), 1, QStringLiteral("no reading"), QString()};
            return readings.takeFirst();
        };
        s.chooseFile = [this](const FileChooserRequest& request, const FileChooserAnswer& answer) {
            asked = request;
            answer(chosen);
        };
        auto store = std::make_unique<WhistleStore>(project.path(), s);
        waitForIdle(*store);
        return store;
    }

    void importAndWait(WhistleStore& store, const QString& path)
    {
        store.timetableImport().startScheduleParse(path);
        EXPECT_TRUE(store.timetableImport().importingSchedule());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !store.timetableImport().importingSchedule(); }, kWaitMs));
        settle();
    }

    void waitForRequest(WhistleStore& store)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !store.timetableImport().scheduleRequestRunning(); }, kWaitMs));
        settle();
    }

    QString schedulePath() const { return project.filePath(QStringLiteral("data/personal_schedule.json")); }
    // The meetings personal_schedule.json gives the student now.
    qsizetype savedFileMeetings() const
    {
        QFile file(schedulePath());
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        return confirmedMeetingCount(parseJsonObject(file.readAll()).value_or(Json::object()));
    }

    // Gives the open question its answer, as the student's press does.
    void answer(bool empty)
    {
        ASSERT_TRUE(pendingAnswer) << "no question is open";
        std::exchange(pendingAnswer, nullptr)(empty);
        settle();
    }

    QList<ReadResult<ScheduleFileReading>> readings;
    QList<ConfirmationAlert> questions;
    ConfirmationAnswer pendingAnswer;
    QList<int> modes;
    std::optional<QString> chosen;
    FileChooserRequest asked;
};

TEST_F(TimetableImportTest, TheExchangeReturnsRepliesAndNamesFailures)
{
    auto store = importStore();
    const Json request{{"operation", "review"}, {"meetings", Json::array()}};
    struct Case {
        const char* name;
        Json options;
        QString domain;
        int code;
        QString description;
    };
    const QList<Case> cases = {
        {"error text", {{"reply", {{"error", "课程不存在"}}}}, scheduleErrorDomain, 4, QStringLiteral("课程不存在")},
        {"error null", {{"reply", {{"error", nullptr}}}}, scheduleErrorDomain, 4, QString()},
        {"good reply, status 1", {{"reply", {{"meetings", Json::array()}}}, {"exit_status", 1}}, scheduleErrorDomain, 4,
         QString()},
        {"nothing printed", {{"output", ""}}, fileReadErrorDomain, jsonReadCorruptCode, QString()},
        {"not an object", {{"output", "[1, 2]"}}, fileReadErrorDomain, fileReadCorruptFileCode, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useScenario({{"personal_context", {{"review", c.options}}}});
        const ReadResult<Json> reply = store->runPersonalContext(request);
        ASSERT_FALSE(reply.ok());
        EXPECT_EQ(reply.error().domain, c.domain);
        EXPECT_EQ(reply.error().code, c.code);
        if (c.domain == scheduleErrorDomain) {
            EXPECT_EQ(reply.error().description, c.description);
        }
    }
    // A reply of several megabytes is read whole.
    const std::string large(3'000'000, 'x');
    useScenario({{"personal_context", {{"review", {{"reply", {{"meetings", Json::array()}, {"note", large}}}}}}}});
    const ReadResult<Json> reply = store->runPersonalContext(request);
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(reply.value()["note"].get<std::string>().size(), large.size());

    // Read-only: classifying still runs, nothing else starts a process.
    useScenario();
    writeSetUpConfig({{"daily_writes_enabled", false}});
    const std::size_t asked = loggedRequests(QStringLiteral("personal-context")).size();
    const ReadResult<Json> refused = store->runPersonalContext(request);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, fileReadNoPermissionCode);
    EXPECT_EQ(loggedRequests(QStringLiteral("personal-context")).size(), asked);
    const ReadResult<Json> classified = store->runPersonalContext(Json{{"operation", "classify"}, {"items", Json::array()}});
    EXPECT_TRUE(classified.ok()) << classified.error().description.toStdString();
}

// What the runner's failures say, in each interface language: the program's
// own sentences translated, the module's own words as they came, and a
// failure without words as the operation sentence.
TEST_F(TimetableImportTest, TheExchangesFailuresSpeakTheInterfaceLanguage)
{
    auto store = importStore();
    const PersonalContextRunner unstartable{QStringLiteral("python3"), project.path(), QString(), {}, {}};
    const Json unwritable{{"operation", "review"}, {"note", std::string("\xff\xfe")}};
    struct Case {
        const char* name;
        std::function<ReadResult<Json>()> run;
        const char* chinese;
        const char* english;
    };
    const auto answering = [&](const Json& options) {
        return [&, options] {
            useScenario({{"personal_context", {{"review", options}}}});
            return store->runPersonalContext(Json{{"operation", "review"}});
        };
    };
    const QList<Case> cases = {
        {"module missing", [&] { return unstartable.run(Json{{"operation", "review"}}); }, "未能启动个人课表模块。",
         "The personal context module couldn’t be started."},
        {"request not UTF-8", [&] { return store->runPersonalContext(unwritable); }, "未能把请求交给个人课表模块。",
         "The request couldn’t be handed to the personal context module."},
        {"nothing printed", answering({{"exit_status", 1}, {"output", ""}}), "未能读取数据，因为它的格式不正确。",
         "The data couldn’t be read because it isn’t in the correct format."},
        {"not an object", answering({{"output", "[1, 2]"}}), "未能打开文件，因为它的格式不正确。",
         "The file couldn’t be opened because it isn’t in the correct format."},
        {"error null", answering({{"reply", {{"error", nullptr}}}}), "未能完成操作。（Schedule 错误 4。）",
         "The operation couldn’t be completed. (Schedule error 4.)"},
        {"the module's words", answering({{"reply", {{"error", "Kein Kurs"}}}}), "Kein Kurs", "Kein Kurs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult<Json> reply = c.run();
        ASSERT_FALSE(reply.ok());
        for (const UILanguage language : {UILanguage::Chinese, UILanguage::English}) {
            const auto pinned = pinnedLanguage(language);
            UILanguagePreference::setSharedForTesting(pinned.get());
            EXPECT_EQ(localizedDescription(reply.error()).toStdString(),
                      language == UILanguage::Chinese ? c.chinese : c.english);
            UILanguagePreference::setSharedForTesting(nullptr);
        }
    }
}

TEST_F(TimetableImportTest, AChosenPictureBecomesMeetingsUnderReview)
{
    useScenario();
    readings = {reading(kTwoClasses)};
    chosen = project.filePath(QStringLiteral("timetable.png"));
    auto store = importStore();
    store->setScheduleMessage(QStringLiteral("old"));
    QStringList messages;
    QObject::connect(store.get(), &WhistleStore::scheduleMessageChanged, store.get(),
                     [&] { messages.append(store->scheduleMessage().value_or(QString())); });
    store->timetableImport().chooseScheduleFile();
    EXPECT_EQ(asked.allowedSuffixes, (QStringList{"png", "jpg", "jpeg", "pdf"}));
    EXPECT_EQ(asked.message, scheduleChooserMessage());
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->timetableImport().reviewingSchedule(); }, kWaitMs));
    settle();
    EXPECT_FALSE(store->timetableImport().importingSchedule());
    EXPECT_EQ(modes, QList<int>{0}); // a picture that gave meetings is read once
    EXPECT_EQ(messages, (QStringList{QString(), ScheduleMessages::checkingLocations, ScheduleMessages::review}));

    const MeetingDraftList& drafts = store->timetableImport().scheduleDraft();
    ASSERT_EQ(drafts.size(), 2);
    const Json& math = drafts[0].data;
    EXPECT_EQ(math["course_id"], 41021);
    EXPECT_EQ(math["day_of_week"], 1);
    EXPECT_EQ(math["start_time"], "10:00");
    EXPECT_EQ(math["section"], "LEC0101");
    // The demo school's Canvas group confirms the printed room.
    EXPECT_EQ(math["location_source"], "canvas_personal_group");
    EXPECT_FALSE(drafts[0].id().isEmpty());
    EXPECT_EQ(store->timetableImport().scheduleSource()["filename"], "timetable.png");
    EXPECT_EQ(store->timetableImport().scheduleSource()["method"], "local_vision");
    EXPECT_EQ(store->timetableImport().scheduleSource()["imported_at"], clock.now().toUTC().toString(Qt::ISODate).toStdString());

    const JsonList requests = loggedRequests(QStringLiteral("personal-context"));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]["operation"], "parse");
    EXPECT_EQ(requests[0]["lines"].size(), kTwoClasses.size());
    EXPECT_FALSE(requests[0]["courses"].empty());
    EXPECT_TRUE(requests[0]["canvas"].is_object());
    EXPECT_EQ(requests[1]["operation"], "enrich_locations");
    EXPECT_EQ(requests[1]["native_reader"], QCoreApplication::applicationFilePath().toStdString());
    EXPECT_FALSE(QFileInfo::exists(schedulePath())); // nothing is saved before a confirmation
}

TEST_F(TimetableImportTest, LocationCheckOutcomesKeepOrReplaceTheParsedMeetings)
{
    struct Case {
        const char* name;
        Json enrich;
        qsizetype drafts;
        QString message;
    };
    const QList<Case> cases = {
        {"check fails", {{"exit_status", 1}}, 2, ScheduleMessages::review + ScheduleMessages::locationCheckFailed},
        {"no meetings in the reply", {{"reply", Json::object()}}, 2,
         ScheduleMessages::review + ScheduleMessages::locationCheckFailed},
        {"a warning", {{"reply", {{"meetings", {{{"id", "X"}}}}, {"warnings", {Json::object()}}}}}, 1,
         ScheduleMessages::review + ScheduleMessages::someSourcesUnreachable},
        {"warnings that are texts", {{"reply", {{"meetings", {{{"id", "X"}}}}, {"warnings", {"x"}}}}}, 1,
         ScheduleMessages::review},
        {"an empty list", {{"reply", {{"meetings", Json::array()}}}}, 0, ScheduleMessages::nothingRecognised},
    };
    auto store = importStore();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useScenario({{"personal_context", {{"enrich_locations", c.enrich}}}});
        readings = {reading(kTwoClasses)};
        importAndWait(*store, project.filePath(QStringLiteral("t.jpg")));
        EXPECT_TRUE(store->timetableImport().reviewingSchedule());
        EXPECT_EQ(store->timetableImport().scheduleDraft().size(), c.drafts);
        EXPECT_EQ(store->scheduleMessage(), OptionalText(c.message));
    }
}

TEST_F(TimetableImportTest, NothingRecognisedAndUnreadableFiles)
{
    useScenario();
    auto store = importStore();
    // A picture without classes: no second read, the review opens empty.
    readings = {reading(timetableLine({"Week", "one"}, 0.5))};
    importAndWait(*store, project.filePath(QStringLiteral("blank.png")));
    EXPECT_EQ(modes, QList<int>{0});
    EXPECT_TRUE(store->timetableImport().reviewingSchedule());
    EXPECT_TRUE(store->timetableImport().scheduleDraft().isEmpty());
    EXPECT_EQ(store->scheduleMessage(), OptionalText(ScheduleMessages::nothingRecognised));
    EXPECT_EQ(loggedRequests(QStringLiteral("personal-context")).back()["operation"], "enrich_locations");

    // A scanned PDF, whose every page was recognised, is not read again:
    // the second reading would give the same lines. The review opens empty.
    store->timetableImport().setReviewingSchedule(false);
    modes.clear();
    readings = {reading(timetableLine({"Page", "1"}, 0.1))};
    importAndWait(*store, project.filePath(QStringLiteral("scan.PDF")));
    EXPECT_EQ(modes, QList<int>{0});
    EXPECT_EQ(store->scheduleMessage(), OptionalText(ScheduleMessages::nothingRecognised));
    EXPECT_TRUE(store->timetableImport().reviewingSchedule());

    // A PDF whose text layer yields nothing has those pages recognised once
    // more; a failure of that second read fails the import although the
    // first read worked.
    store->timetableImport().setReviewingSchedule(false);
    store->timetableImport().setScheduleDraft(meetingDrafts({Json{{"id", "kept"}}}));
    modes.clear();
    readings = {reading(timetableLine({"Page", "1"}, 0.1), {0})};
    importAndWait(*store, project.filePath(QStringLiteral("layer.PDF")));
    EXPECT_EQ(modes, (QList<int>{0, 2}));
    EXPECT_EQ(store->scheduleMessage(), OptionalText(ScheduleMessages::parseFailed));
    EXPECT_FALSE(store->timetableImport().reviewingSchedule());
    EXPECT_EQ(store->timetableImport().scheduleDraft().size(), 1); // the drafts stay as they were

    // The second reading that finds the classes goes to review. The parse
    // is given the pages read again in place of their text layer and the
    // recognised pages as the first reading gave them, in page order.
    modes.clear();
    const JsonList footer = onPage(timetableLine({"Room", "list"}, 0.1), 1);
    JsonList firstLines = timetableLine({"Page", "1"}, 0.1);
    firstLines.insert(firstLines.end(), footer.begin(), footer.end());
    readings = {reading(firstLines, {0}), reading(kTwoClasses, {0})};
    importAndWait(*store, project.filePath(QStringLiteral("layer.pdf")));
    EXPECT_EQ(modes, (QList<int>{0, 2}));
    EXPECT_EQ(store->timetableImport().scheduleDraft().size(), 2);
    EXPECT_EQ(store->timetableImport().scheduleSource()["method"], "local_pdfkit_vision");
    const JsonList requests = loggedRequests(QStringLiteral("personal-context"));
    ASSERT_GE(requests.size(), 3u);
    const Json& secondParse = requests[requests.size() - 2];
    EXPECT_EQ(secondParse["operation"], "parse");
    JsonList expected = kTwoClasses;
    expected.insert(expected.end(), footer.begin(), footer.end());
    EXPECT_EQ(secondParse["lines"], Json(expected));

    // The parse itself failing.
    useScenario({{"personal_context", {{"parse", {{"exit_status", 1}}}}}});
    store->timetableImport().setReviewingSchedule(false);
    readings = {reading(kTwoClasses)};
    importAndWait(*store, project.filePath(QStringLiteral("t.png")));
    EXPECT_EQ(store->scheduleMessage(), OptionalText(ScheduleMessages::parseFailed));
    EXPECT_FALSE(store->timetableImport().reviewingSchedule());
    EXPECT_FALSE(QFileInfo::exists(schedulePath()));
}

// The file reader's own refusal, of the first read or of the second, says
// what to do about the file; a refusal by anyone else stays the general
// failure. The refusal is kept in Chinese whatever the interface language
// is at the time, as the flow's own messages are, and its English is known
// for when it is shown.
TEST_F(TimetableImportTest, TheReadersOwnRefusalIsKeptAsTheFlowsMessagesAre)
{
    useScenario();
    auto store = importStore();
    const auto english = pinnedLanguage(UILanguage::English);
    UILanguagePreference::setSharedForTesting(english.get());
    const ErrorWording tooLong{QStringLiteral("读取课表用时过长，已停止。请只保留课表所在页面，或换一张更清晰的图片。"),
                               QStringLiteral("Reading the timetable took too long and was stopped. Keep only the "
                                              "timetable pages, or use a clearer image.")};
    const ErrorWording unreadable{QStringLiteral("PDF 无法读取、已加密或超过 20 页，请使用课表所在页面。"),
                                  QStringLiteral("The PDF cannot be read, is encrypted, or exceeds 20 pages. Use the "
                                                 "timetable page only.")};
    readings = {ReadError::worded(scheduleErrorDomain, 5, tooLong)};
    importAndWait(*store, project.filePath(QStringLiteral("timetable.pdf")));
    EXPECT_EQ(store->scheduleMessage(), OptionalText(tooLong.chinese));
    EXPECT_FALSE(store->timetableImport().reviewingSchedule());
    const auto known = scheduleFailureSentences();
    EXPECT_NE(std::find(known.begin(), known.end(), std::pair{tooLong.chinese, tooLong.english}), known.end());

    modes.clear();
    readings = {reading(timetableLine({"Page", "1"}, 0.1), {0}), ReadError::worded(scheduleErrorDomain, 2, unreadable)};
    importAndWait(*store, project.filePath(QStringLiteral("scan.pdf")));
    EXPECT_EQ(modes, (QList<int>{0, 2}));
    EXPECT_EQ(store->scheduleMessage(), OptionalText(unreadable.chinese));
    UILanguagePreference::setSharedForTesting(nullptr);

    readings = {ReadError{scheduleErrorDomain, personalContextFailedCode, QStringLiteral("engine"), QString()}};
    importAndWait(*store, project.filePath(QStringLiteral("timetable.pdf")));
    EXPECT_EQ(store->scheduleMessage(), OptionalText(ScheduleMessages::parseFailed));

    // A file the student may not read (the desktop's dialog named one) is
    // not the picture's fault, nor the import's: the file's own sentence.
    readings = {noPermissionReadError()};
    importAndWait(*store, project.filePath(QStringLiteral("timetable.png")));
    EXPECT_EQ(store->scheduleMessage(), OptionalText(FileErrorWording::noPermission.chinese));
    const auto knownNow = scheduleFailureSentences();
    EXPECT_NE(std::find(knownNow.begin(), knownNow.end(),
                        std::pair{FileErrorWording::noPermission.chinese, FileErrorWording::noPermission.english}),
              knownNow.end());
}

TEST_F(TimetableImportTest, ConfirmationSavesTheEnginesScheduleAndStartsASync)
{
    useScenario();
    readings = {reading(kTwoClasses)};
    auto store = importStore();
    // An older file with looser permissions is replaced by a private one.
    project.writeFile(QStringLiteral("data/personal_schedule.json"), "{}");
    ASSERT_EQ(::chmod(QFile::encodeName(schedulePath()).constData(), 0644), 0);
    importAndWait(*store, project.filePath(QStringLiteral("t.png")));
    const QString id = store->timetableImport().scheduleDraft()[1].id();
    store->timetableImport().editDraftField(id, QStringLiteral("location"), QStringLiteral("BA 2210/B"));

    QSignalSpy busy(store.get(), &WhistleStore::busyChanged);
    store->timetableImport().confirmSchedule(true);
    EXPECT_TRUE(store->timetableImport().scheduleRequestRunning());
    store->timetableImport().confirmSchedule(true); // a second press while it runs does nothing
    waitForRequest(*store);
    EXPECT_FALSE(store->timetableImport().reviewingSchedule());
    EXPECT_FALSE(store->scheduleMessage());
    EXPECT_TRUE(lenientBoolValue(store->personalSchedule(), "confirmed_by_user"));

    const JsonList requests = loggedRequests(QStringLiteral("personal-context"));
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[2]["operation"], "review");
    EXPECT_EQ(requests[2]["meetings"][1]["location"], "BA 2210/B"); // the edit reached the engine
    EXPECT_EQ(requests[2]["source"]["filename"], "t.png");
    EXPECT_EQ(requests[3]["operation"], "confirm");

    QFile file(schedulePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto saved = parseJsonObject(bytes);
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, store->personalSchedule());
    EXPECT_TRUE(bytes.contains("BA 2210\\/B"));
    EXPECT_TRUE(bytes.startsWith("{\n  \"confirmed_at\""));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(schedulePath()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    // A user-visible sync from the app started (it marks the store busy).
    EXPECT_GE(busy.count(), 1);
}

TEST_F(TimetableImportTest, FailedAndReadOnlyConfirmationsKeepTheReviewOpen)
{
    useScenario({{"personal_context", {{"confirm", {{"reply", {{"error", "确认失败"}}}}}}}});
    readings = {reading(kTwoClasses)};
    auto store = importStore();
    importAndWait(*store, project.filePath(QStringLiteral("t.png")));
    store->timetableImport().confirmSchedule(true);
    waitForRequest(*store);
    EXPECT_TRUE(store->timetableImport().reviewingSchedule());
    EXPECT_EQ(store->scheduleMessage(), OptionalText(QStringLiteral("确认失败")));
    EXPECT_FALSE(QFileInfo::exists(schedulePath()));

    writeSetUpConfig({{"daily_writes_enabled", false}});
    const qsizetype asked = loggedRequests(QStringLiteral("personal-context")).size();
    store->timetableImport().confirmSchedule(true);
    EXPECT_FALSE(store->timetableImport().scheduleRequestRunning());
    EXPECT_EQ(store->scheduleMessage(), OptionalText(ScheduleMessages::readOnly));
    // A recheck fails inside the exchange with its permission error, kept
    // in Chinese as the flow's messages are.
    store->timetableImport().rematchScheduleDraft();
    waitForRequest(*store);
    EXPECT_EQ(store->scheduleMessage(), OptionalText(FileErrorWording::noPermission.chinese));
    EXPECT_EQ(loggedRequests(QStringLiteral("personal-context")).size(), static_cast<std::size_t>(asked));
    EXPECT_TRUE(store->timetableImport().reviewingSchedule());
    EXPECT_FALSE(QFileInfo::exists(schedulePath()));
}

// Confirming what would leave none of the saved timetable's meetings asks
// first, whatever left nothing to save: no entry under review, a review or a
// confirmation by the module that drops every entry, a confirmation that is
// not confirmed. Kept (the default), nothing is written and the review stays
// open saying so; emptied, the file holds no meeting. Confirming meetings
// asks nothing.
TEST_F(TimetableImportTest, ConfirmingNoMeetingsOverSavedOnesAsksFirst)
{
    useScenario();
    auto store = importStore({{"timetable", true}});
    const Json saved = store->personalSchedule();
    const qsizetype meetings = confirmedMeetingCount(saved);
    ASSERT_GT(meetings, 0);
    QFile file(schedulePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray savedBytes = file.readAll();
    file.close();
    const auto fileBytes = [&] {
        QFile current(schedulePath());
        return current.open(QIODevice::ReadOnly) ? current.readAll() : QByteArray();
    };
    const Json entry{{"id", "A"}, {"course_code", "MATH 221"}, {"day_of_week", 1}};
    struct Case {
        const char* name;
        JsonList drafts;
        Json module; // the personal-context scenario
        bool asks;
    };
    const QList<Case> cases = {
        {"no entry under review", {}, Json::object(), true},
        {"the review drops every entry", {entry}, {{"review", {{"reply", {{"meetings", Json::array()}}}}}}, true},
        {"the confirmation drops every entry", {entry},
         {{"confirm", {{"reply", {{"confirmed_by_user", true}, {"meetings", Json::array()}}}}}}, true},
        {"the confirmation is not confirmed", {entry}, {{"confirm", {{"reply", {{"meetings", {entry}}}}}}}, true},
        {"an entry to save", {entry}, Json::object(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useScenario({{"personal_context", c.module}});
        for (const bool empty : {false, true}) {
            SCOPED_TRACE(empty ? "emptied" : "kept");
            questions.clear();
            store->timetableImport().addManualMeeting(false);
            store->timetableImport().setScheduleDraft(meetingDrafts(c.drafts));
            store->timetableImport().confirmSchedule(true);
            ASSERT_TRUE(QTest::qWaitFor([&] { return pendingAnswer || !store->timetableImport().scheduleRequestRunning(); },
                                        kWaitMs));
            settle();
            if (!c.asks) {
                EXPECT_TRUE(questions.isEmpty());
                EXPECT_FALSE(store->timetableImport().reviewingSchedule());
                EXPECT_EQ(confirmedMeetingCount(store->personalSchedule()), 1);
                break;
            }
            ASSERT_EQ(questions.size(), 1);
            // While the question is open nothing is written and the review waits.
            EXPECT_TRUE(store->timetableImport().scheduleRequestRunning());
            EXPECT_EQ(fileBytes(), savedBytes);
            answer(empty);
            EXPECT_FALSE(store->timetableImport().scheduleRequestRunning());
            if (!empty) {
                EXPECT_EQ(fileBytes(), savedBytes);
                EXPECT_EQ(store->personalSchedule(), saved);
                EXPECT_TRUE(store->timetableImport().reviewingSchedule());
                EXPECT_EQ(store->scheduleMessage(), OptionalText(ScheduleMessages::scheduleKept));
                continue;
            }
            EXPECT_FALSE(store->timetableImport().reviewingSchedule());
            EXPECT_EQ(savedFileMeetings(), 0);
            EXPECT_EQ(confirmedMeetingCount(store->personalSchedule()), 0);
        }
        // The saved timetable again, for the next case.
        waitForIdle(*store);
        project.writeFile(QStringLiteral("data/personal_schedule.json"), savedBytes);
        store->setPersonalSchedule(saved);
    }
    // The question counts what would go.
    const auto pinned = pinnedLanguage(UILanguage::Chinese);
    UILanguagePreference::setSharedForTesting(pinned.get());
    const ConfirmationAlert alert = emptyingScheduleAlert(meetings);
    UILanguagePreference::setSharedForTesting(nullptr);
    EXPECT_EQ(alert.informative.toStdString(),
              "确认后将清空已保存的 " + std::to_string(meetings) + " 节课，且无法撤销；本次确认不会保存任何课程。");
    EXPECT_EQ(alert.cancel, QStringLiteral("保留原课表"));
}

// An answer answers the question it was given for: one given after the saved
// timetable changed under the question asks again about the new one; one
// given after the review was cancelled changes nothing, and one given after
// the project turned read-only writes nothing. With no alert to ask with,
// the saved timetable is kept.
TEST_F(TimetableImportTest, AnAnswerToTheEmptyingQuestionChecksItIsStillCurrent)
{
    useScenario();
    auto store = importStore({{"timetable", true}});
    const Json saved = store->personalSchedule();
    const qsizetype meetings = confirmedMeetingCount(saved);
    ASSERT_GT(meetings, 2);
    const auto confirmEmpty = [&](WhistleStore& confirming) {
        confirming.timetableImport().addManualMeeting(false);
        confirming.timetableImport().setScheduleDraft({});
        confirming.timetableImport().confirmSchedule(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return pendingAnswer || !confirming.timetableImport().scheduleRequestRunning(); },
                                    kWaitMs));
        settle();
    };

    confirmEmpty(*store);
    Json changed = saved;
    changed["meetings"] = Json::array({saved["meetings"][0], saved["meetings"][1]});
    store->setPersonalSchedule(changed);
    answer(true);
    ASSERT_EQ(questions.size(), 2) << "the changed timetable was emptied without a question about it";
    EXPECT_TRUE(questions.last().informative.contains(QStringLiteral(" 2 "))) << questions.last().informative.toStdString();
    EXPECT_EQ(savedFileMeetings(), meetings);
    answer(false);
    EXPECT_EQ(store->personalSchedule(), changed);
    EXPECT_EQ(savedFileMeetings(), meetings);

    // The review cancelled while the question is open: the late answer is dropped.
    store->setPersonalSchedule(saved);
    confirmEmpty(*store);
    ASSERT_EQ(questions.size(), 3);
    store->timetableImport().cancelScheduleReview();
    EXPECT_FALSE(store->timetableImport().scheduleRequestRunning());
    answer(true);
    EXPECT_EQ(store->personalSchedule(), saved);
    EXPECT_FALSE(store->timetableImport().reviewingSchedule());
    EXPECT_EQ(savedFileMeetings(), meetings);

    // The project turned read-only while the question was open.
    confirmEmpty(*store);
    ASSERT_EQ(questions.size(), 4);
    writeSetUpConfig({{"daily_writes_enabled", false}});
    answer(true);
    EXPECT_EQ(store->scheduleMessage(), OptionalText(ScheduleMessages::readOnly));
    EXPECT_FALSE(store->timetableImport().scheduleRequestRunning());
    EXPECT_EQ(savedFileMeetings(), meetings);
    writeSetUpConfig({{"daily_writes_enabled", true}});

    // No alert: kept, and the review says so.
    store.reset();
    StoreServices s = services();
    WhistleStore unasked(project.path(), s);
    waitForIdle(unasked);
    confirmEmpty(unasked);
    EXPECT_FALSE(pendingAnswer);
    EXPECT_EQ(unasked.scheduleMessage(), OptionalText(ScheduleMessages::scheduleKept));
    EXPECT_TRUE(unasked.timetableImport().reviewingSchedule());
    EXPECT_EQ(savedFileMeetings(), meetings);
}

TEST_F(TimetableImportTest, RechecksAndEditingTheConfirmedTimetable)
{
    useScenario({{"personal_context", {{"review", {{"reply", Json::object()}}}}}});
    auto store = importStore();
    store->timetableImport().setScheduleDraft(meetingDrafts({Json{{"id", "A"}}}));
    store->timetableImport().rematchScheduleDraft();
    waitForRequest(*store);
    EXPECT_TRUE(store->timetableImport().scheduleDraft().isEmpty());
    EXPECT_EQ(store->scheduleMessage(), OptionalText(ScheduleMessages::rechecked));

    // Opening the confirmed timetable gives ids to meetings without one.
    store->setPersonalSchedule(Json{{"meetings", {{{"course_code", "X"}}, {{"id", "B"}}}}, {"source_metadata", "bad"}});
    store->timetableImport().addManualMeeting(false);
    ASSERT_EQ(store->timetableImport().scheduleDraft().size(), 2);
    EXPECT_EQ(store->timetableImport().scheduleDraft()[0].id().size(), 36);
    EXPECT_EQ(store->timetableImport().scheduleDraft()[1].id(), QStringLiteral("B"));
    EXPECT_EQ(store->timetableImport().scheduleSource(), (Json{{"method", "manual"}}));
    EXPECT_TRUE(store->timetableImport().reviewingSchedule());
    EXPECT_FALSE(store->scheduleMessage());

    store->timetableImport().cancelScheduleReview();
    EXPECT_FALSE(store->timetableImport().reviewingSchedule());
    EXPECT_EQ(store->timetableImport().scheduleDraft().size(), 2); // cancelling keeps the drafts
    store->timetableImport().addManualMeeting(true);
    ASSERT_EQ(store->timetableImport().scheduleDraft().size(), 1);
    EXPECT_EQ(store->timetableImport().scheduleDraft()[0].data["source"], "manual");
    EXPECT_FALSE(QFileInfo::exists(schedulePath()));
}

// The import's drafts beside a store that reads nothing.
class DraftEditTest : public ::testing::Test {
protected:
    TimetableImport& drafts() { return *m_import; }
    void SetUp() override
    {
        m_store = WhistleStore::initSnapshotStore(QStringLiteral("/nonexistent"), QString(), {});
        m_import = std::make_unique<TimetableImport>(*m_store);
    }
    QStringList ids() const
    {
        QStringList list;
        for (const MeetingDraft& draft : m_import->scheduleDraft())
            list.append(draft.id());
        return list;
    }

private:
    std::unique_ptr<WhistleStore> m_store;
    std::unique_ptr<TimetableImport> m_import;
};

TEST_F(DraftEditTest, EditsFindTheirDraftByIdAfterOthersAreRemoved)
{
    drafts().setScheduleDraft(meetingDrafts({Json{{"id", "A"}}, Json{{"id", "B"}}, Json{{"id", "A"}, {"n", 2}}}));
    int changes = 0;
    QObject::connect(&drafts(), &TimetableImport::scheduleDraftChanged, [&changes] { ++changes; });
    drafts().editDraftField(QStringLiteral("B"), QStringLiteral("section"), QStringLiteral("LEC0101"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(drafts().draftRecord(QStringLiteral("B"))["section"], "LEC0101");
    // Two drafts share an id only when the engine sent them so: edits reach
    // the first, removal takes both.
    drafts().setDraftWeekday(QStringLiteral("A"), 2);
    EXPECT_EQ(drafts().scheduleDraft()[0].data["day_of_week"], 2);
    EXPECT_FALSE(drafts().scheduleDraft()[2].data.contains("day_of_week"));
    drafts().removeDraft(QStringLiteral("A"));
    EXPECT_EQ(ids(), QStringList{QStringLiteral("B")});
    drafts().setDraftSectionResolution(QStringLiteral("B"), true);
    EXPECT_EQ(drafts().draftRecord(QStringLiteral("B"))["section_resolution"], "schedule");

    // An edit for a removed draft changes nothing.
    changes = 0;
    drafts().editDraftField(QStringLiteral("A"), QStringLiteral("location"), QStringLiteral("X"));
    drafts().editDraftDateRange(QStringLiteral("A"), QStringLiteral("start"), QStringLiteral("2026-09-01"));
    drafts().selectDraftCourse(QStringLiteral("A"), 5);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(drafts().draftRecord(QStringLiteral("A")), Json::object());

    drafts().appendManualDraft();
    drafts().appendManualDraft();
    ASSERT_EQ(drafts().scheduleDraft().size(), 3);
    EXPECT_NE(drafts().scheduleDraft()[1].id(), drafts().scheduleDraft()[2].id());
    EXPECT_EQ(drafts().scheduleDraft()[2].data.size(), 2u); // "source" and "id" only
    EXPECT_EQ(drafts().scheduleDraft()[2].data["source"], "manual");
}

} // namespace
} // namespace fw::test
