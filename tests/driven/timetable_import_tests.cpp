// Importing a personal timetable as a student does it: the Schedule page's
// import button, the file chooser, the review sheet with its cards and
// provenance lines, an edit, and the confirmation that saves the timetable,
// after which the page shows it; a cancelled review saves nothing.
#include "support/document_fixtures.h"
#include "support/driven_window.h"
#include "support/fake_file_chooser_portal.h"
#include "support/file_modes_enforced.h"
#include "support/layout_check.h"
#include "support/private_session_bus.h"
#include "support/temp_project.h"
#include "support/test_paths.h"

#include "app/shell/shell_model.h"
#include "core/store/timetable_import.h"
#include "core/store/timetable_import_flow.h"
#include "platform/desktop_file_portal.h"
#include "platform/native_path.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QtQuickTest/quicktest.h>

#include <array>

#include <cstdio>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw::test {
namespace {

struct Words {
    const char* chinese;
    const char* english;
};

class TimetableImport : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    QString words(const Words& pair) const
    {
        return QString::fromUtf8(GetParam() == UILanguage::Chinese ? pair.chinese : pair.english);
    }
    QString schedulePath() const { return project.filePath(QStringLiteral("data/personal_schedule.json")); }

    // The one-page timetable PDF of document_fixtures.h.
    QString timetablePdf()
    {
        const QString path = project.filePath(QStringLiteral("timetable.pdf"));
        EXPECT_TRUE(writeTimetablePdf(path));
        return path;
    }

    void openSchedulePage()
    {
        click("sidebarRow-schedule");
        waitUntil([&] { return isShown(QStringLiteral("schedulePage")); }, QStringLiteral("the Schedule page"));
    }

    QQuickItem* field(const QString& name, int card = 0) const
    {
        const QList<QQuickItem*> fields = findAll(name);
        if (fields.size() <= card)
            throw DrivenFailure("no field " + name.toStdString());
        return fields.at(card);
    }

    // Replaces a text field's content by typing, as the student would.
    void retype(QQuickItem* textField, const QString& text)
    {
        click(textField);
        pressKey(Qt::Key_A, Qt::ControlModifier);
        pressKey(Qt::Key_Backspace);
        if (!text.isEmpty())
            typeText(text);
    }
};

TEST_P(TimetableImport, ChosenFileReviewedEditedAndConfirmedShowsOnTheSchedulePage)
{
    const QString pdf = timetablePdf();
    QStringList offered;
    QString chooserTitle;
    fileChooser = [&](const FileChooserRequest& request, const FileChooserAnswer& answer) {
        offered = request.allowedSuffixes;
        chooserTitle = request.title;
        answer(pdf);
    };
    openSyncedWindow(GetParam());
    openSchedulePage();
    EXPECT_TRUE(visibleText(QStringLiteral("scheduleEmptyState")).contains(words({"还没有个人课表", "No personal schedule yet"})));
    EXPECT_FALSE(isShown(QStringLiteral("scheduleEditButton")));
    // Nothing is done yet: the empty schedule shows a calendar, not a check mark.
    EXPECT_FALSE(visibleText(QStringLiteral("scheduleEmptyState")).contains(QStringLiteral("✓")));
    EXPECT_TRUE(isShown(QStringLiteral("emptyStateIcon")));

    click("scheduleImportButton");
    EXPECT_EQ(offered, (QStringList{"png", "jpg", "jpeg", "pdf"}));
    EXPECT_EQ(chooserTitle, words({"导入课表", "Import schedule"}));
    waitUntil([&] { return isShown(QStringLiteral("draftCard")); }, QStringLiteral("the review sheet's card"));
    ASSERT_EQ(findAll(QStringLiteral("draftCard")).size(), 1);
    EXPECT_TRUE(visibleText(QStringLiteral("reviewMessage"))
                    .startsWith(words({"请逐项核对。", "Review each entry."})));
    EXPECT_EQ(field(QStringLiteral("draftCourseCode"))->property("text").toString(), QStringLiteral("MATH 221"));
    EXPECT_EQ(field(QStringLiteral("draftStartTime"))->property("text").toString(), QStringLiteral("10:00"));
    EXPECT_EQ(find(QStringLiteral("draftWeekdayPickerBox"))->property("currentText").toString(), words({"周一", "Mon"}));
    // A filled field has no placeholder left: each still says what it
    // holds, by its name alone; the placeholder's example ("开始 14:00")
    // above "10:00" would read as a second value.
    const struct {
        const char* field;
        Words caption;
    } captions[] = {{"draftCourseCode", {"课程代码", "Course code"}},
                    {"draftStartTime", {"开始", "Start"}},
                    {"draftEndTime", {"结束", "End"}},
                    {"draftLocation", {"地点", "Location"}}};
    for (const auto& row : captions) {
        QQuickItem* filled = field(QLatin1String(row.field));
        ASSERT_FALSE(filled->property("text").toString().isEmpty()) << row.field;
        EXPECT_EQ(visibleText(findIn(filled, QStringLiteral("draftFieldCaption"))), words(row.caption)) << row.field;
    }
    // Canvas's group for LEC0101 confirmed the printed room.
    EXPECT_TRUE(visibleText(QStringLiteral("draftLocationLines"))
                    .contains(words({"✓ 已核实 Canvas 本人分组：LEC0101", "✓ Your Canvas group verified: LEC0101"})));

    // The student types another room and clears the end time.
    retype(field(QStringLiteral("draftLocation")), QStringLiteral("SS 2105"));
    waitUntil([&] { return visibleText(QStringLiteral("draftLocationLines")).contains(words({"手动填写", "Entered manually"})); },
              QStringLiteral("the location marked as typed"));
    retype(field(QStringLiteral("draftEndTime")), QString());
    EXPECT_EQ(store->timetableImport().scheduleDraft().at(0).data["location"], "SS 2105");
    EXPECT_TRUE(store->timetableImport().scheduleDraft().at(0).data["end_time"].is_null());

    click("reviewConfirmButton");
    waitUntil([&] { return !isShown(QStringLiteral("scheduleReviewContent")); }, QStringLiteral("the sheet to close"));
    settle();
    waitUntil([&] { return isShown(QStringLiteral("untimedMeetingCard")); }, QStringLiteral("the confirmed meeting"));
    // The page says the timetable was saved, not only shows it.
    EXPECT_EQ(visibleText(QStringLiteral("scheduleSavedNotice")), words({"课表已保存。", "Schedule saved."}));
    EXPECT_TRUE(isShown(QStringLiteral("scheduleEditButton")));
    EXPECT_FALSE(isShown(QStringLiteral("scheduleEmptyState")));
    const QString card = visibleText(QStringLiteral("untimedMeetingCard"));
    EXPECT_TRUE(card.contains(QStringLiteral("MATH 221"))) << card.toStdString();
    EXPECT_TRUE(card.contains(QStringLiteral("SS 2105"))) << card.toStdString();
    EXPECT_TRUE(card.contains(QStringLiteral("10:00–"))) << card.toStdString();

    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(schedulePath()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(dictionaryArrayValue(store->personalSchedule(), "meetings").at(0)["location"], "SS 2105");

    saveScreenshot(QStringLiteral("timetable-confirmed"));

    // "Edit schedule" opens the confirmed meetings again.
    click("scheduleEditButton");
    waitUntil([&] { return isShown(QStringLiteral("draftCard")); }, QStringLiteral("the confirmed meeting under review"));
    EXPECT_EQ(field(QStringLiteral("draftLocation"))->property("text").toString(), QStringLiteral("SS 2105"));
    click("reviewCancelButton");
    waitUntil([&] { return !isShown(QStringLiteral("scheduleReviewContent")); }, QStringLiteral("the sheet to close"));
    // Reopening the review is news of its own: the saved note is gone.
    EXPECT_FALSE(isShown(QStringLiteral("scheduleSavedNotice")));
}

// A PDF the reader refuses, or cannot read within its limits, ends the
// import with the reader's own words and the button ready for another
// file: one of 21 pages, a cross-reference stream that inflates to a
// gigabyte, a page tree one level deeper than the PDF library descends. The
// window's memory stays where it was. While the reading child runs the
// window answers; a child killed, as a limit kills it, ends the import the
// same way.
TEST_P(TimetableImport, AFileTheReaderCannotReadEndsTheImportWithTheReadersOwnWords)
{
    QString chosen;
    fileChooser = [&](const FileChooserRequest&, const FileChooserAnswer& answer) { answer(chosen); };
    openSyncedWindow(GetParam());
    openSchedulePage();
    const QString refused = words({"PDF 无法读取、已加密或超过 20 页，请使用课表所在页面。",
                                   "The PDF cannot be read, is encrypted, or exceeds 20 pages. Use the timetable page only."});
    const auto importEnded = [&] {
        return !store->timetableImport().importingSchedule() && isShown(QStringLiteral("scheduleMessage"));
    };
    const auto expectRefused = [&] {
        EXPECT_EQ(visibleText(QStringLiteral("scheduleMessage")), refused);
        EXPECT_TRUE(find(QStringLiteral("scheduleImportButton"))->isEnabled());
        EXPECT_EQ(visibleText(QStringLiteral("scheduleImportButton")), words({"导入课表", "Import schedule"}));
        EXPECT_FALSE(isShown(QStringLiteral("scheduleReviewContent")));
    };

    QList<QList<PlacedText>> pages;
    for (int page = 1; page <= 21; ++page)
        pages.append({{QStringLiteral("Week %1 MAT137 Lecture Monday 10:00 Room BA1130").arg(page), {72, 100}, 16}});
    ASSERT_TRUE(writeTextPdf(project.filePath(QStringLiteral("21.pdf")), pages));
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(project.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return project.filePath(name);
    };
    const QString files[] = {project.filePath(QStringLiteral("21.pdf")),
                             write(QStringLiteral("bomb.pdf"), crossReferenceBombPdf(1000LL * 1000 * 1000, 1)),
                             write(QStringLiteral("deep.pdf"), deepPageTreePdf(1025))};
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        chosen = file;
        click("scheduleImportButton");
        waitUntil(importEnded, QStringLiteral("the import's end"));
        expectRefused();
    }
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kilobytes more at the window's peak";

    // A reader that never ends: it says which process it is and waits.
    const QString pidFile = project.filePath(QStringLiteral("reader.pid"));
    scheduleReaderProgram = project.filePath(QStringLiteral("held-reader.sh"));
    QFile script(scheduleReaderProgram);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho $$ > \"$(dirname \"$0\")/reader.pid.tmp\"\n"
                 "mv \"$(dirname \"$0\")/reader.pid.tmp\" \"$(dirname \"$0\")/reader.pid\"\nexec sleep 600\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    chosen = timetablePdf();
    click("scheduleImportButton");
    waitUntil([&] { return QFileInfo::exists(pidFile); }, QStringLiteral("the reading child"));
    EXPECT_FALSE(find(QStringLiteral("scheduleImportButton"))->isEnabled());
    EXPECT_EQ(visibleText(QStringLiteral("scheduleImportButton")), words({"正在本地解析…", "Parsing locally…"}));
    click("sidebarRow-today");
    waitUntil([&] { return isShown(QStringLiteral("todayPage")); }, QStringLiteral("the Today page"));
    openSchedulePage();
    EXPECT_TRUE(store->timetableImport().importingSchedule());

    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const pid_t reader = pid_t(pid.readAll().trimmed().toInt());
    ASSERT_GT(reader, 1);
    ASSERT_EQ(::kill(reader, SIGKILL), 0);
    waitUntil(importEnded, QStringLiteral("the import's end"));
    expectRefused();
}

// The reader's refusal stays on the Schedule page until the next import;
// switched to the other language in Settings meanwhile, the page says it
// in that language, and in the first again once switched back.
TEST_P(TimetableImport, ARefusalFollowsALanguageSwitch)
{
    QList<QList<PlacedText>> pages;
    for (int page = 1; page <= 21; ++page)
        pages.append({{QStringLiteral("Week %1 MAT137 Lecture Monday 10:00 Room BA1130").arg(page), {72, 100}, 16}});
    const QString longPdf = project.filePath(QStringLiteral("21.pdf"));
    ASSERT_TRUE(writeTextPdf(longPdf, pages));
    fileChooser = [&](const FileChooserRequest&, const FileChooserAnswer& answer) { answer(longPdf); };
    openSyncedWindow(GetParam());
    openSchedulePage();
    click("scheduleImportButton");
    waitUntil([&] { return !store->timetableImport().importingSchedule() && isShown(QStringLiteral("scheduleMessage")); },
              QStringLiteral("the import's end"));
    const Words refused{"PDF 无法读取、已加密或超过 20 页，请使用课表所在页面。",
                        "The PDF cannot be read, is encrypted, or exceeds 20 pages. Use the timetable page only."};
    EXPECT_EQ(visibleText(QStringLiteral("scheduleMessage")), words(refused));

    const UILanguage first = GetParam();
    for (const UILanguage language : {first == UILanguage::Chinese ? UILanguage::English : UILanguage::Chinese, first}) {
        click(QStringLiteral("sidebarRow-settings"));
        click(language == UILanguage::Chinese ? "languageOption-0" : "languageOption-1");
        waitUntil([&] { return languagePreference().current() == language; }, QStringLiteral("the language switch"));
        openSchedulePage();
        EXPECT_EQ(visibleText(QStringLiteral("scheduleMessage")),
                  QString::fromUtf8(language == UILanguage::Chinese ? refused.chinese : refused.english));
    }
}

// A week printed on pale course blocks: MATH 221 on Monday and Wednesday
// with no time printed, ECO 101 on Tuesday 9:00-11:00, CHM 135 on Friday
// 9:00-12:00. Every block comes to review, read from the picture and from
// an 8-bit copy alike; the two blocks that print no time are placed on the
// time axis and their cards say so, the others do not.
TEST_P(TimetableImport, EveryCourseBlockOfAWeekPictureComesToReview)
{
    const QString original = testDataPath(QStringLiteral("schedule/timetable-week.png"));
    const QString eightBit = project.filePath(QStringLiteral("timetable-week-8bit.png"));
    ASSERT_TRUE(QImage(original).convertToFormat(QImage::Format_RGBA8888).save(eightBit));
    QString chosen;
    fileChooser = [&](const FileChooserRequest&, const FileChooserAnswer& answer) { answer(chosen); };
    openSyncedWindow(GetParam());
    openSchedulePage();

    const struct {
        const char* code;
        Words weekday;
        const char* start;
        const char* end;
        bool readOnTheAxis;
    } expected[] = {
        {"ECO 101", {"周二", "Tue"}, "09:00", "11:00", false},
        {"CHM 135", {"周五", "Fri"}, "09:00", "12:00", false},
        {"MATH 221", {"周一", "Mon"}, "10:00", "11:00", true},
        {"MATH 221", {"周三", "Wed"}, "10:00", "11:00", true},
    };
    const Words axisNotice{"时间来自原图独立课程块与时间轴；该块未印出完整时间文字，请核对。",
                           "Time was read from the course block and time axis. The block does not print the full "
                           "time; review it."};
    for (const QString& file : {original, eightBit}) {
        SCOPED_TRACE(file.toStdString());
        chosen = file;
        click("scheduleImportButton");
        waitUntil([&] { return !store->timetableImport().importingSchedule() && isShown(QStringLiteral("draftCard")); },
                  QStringLiteral("the picture read and under review"));
        EXPECT_TRUE(visibleText(QStringLiteral("reviewMessage")).startsWith(words({"请逐项核对。", "Review each entry."})));
        const auto drafts = store->timetableImport().scheduleDraft();
        Json read = Json::array();
        for (const MeetingDraft& draft : drafts)
            read.push_back(draft.data);
        ASSERT_EQ(std::size_t(drafts.size()), std::size(expected)) << read.dump();
        QQuickItem* list = find(QStringLiteral("draftList"));
        for (std::size_t index = 0; index < std::size(expected); ++index) {
            const auto& entry = expected[index];
            SCOPED_TRACE(entry.code);
            // The list builds the cards in sight: bring this one in.
            QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, int(index)), Q_ARG(int, 1));
            settle();
            const QString id = stringValue(drafts.at(index).data, "id");
            QQuickItem* card = nullptr;
            for (QQuickItem* candidate : findAll(QStringLiteral("draftCard"))) {
                if (candidate->property("draftId").toString() == id)
                    card = candidate;
            }
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(findIn(card, QStringLiteral("draftCourseCode"))->property("text").toString(),
                      QLatin1String(entry.code));
            EXPECT_EQ(findIn(card, QStringLiteral("draftWeekdayPickerBox"))->property("currentText").toString(),
                      words(entry.weekday));
            EXPECT_EQ(findIn(card, QStringLiteral("draftStartTime"))->property("text").toString(),
                      QLatin1String(entry.start));
            EXPECT_EQ(findIn(card, QStringLiteral("draftEndTime"))->property("text").toString(), QLatin1String(entry.end));
            EXPECT_EQ(visibleText(card).contains(words(axisNotice)), entry.readOnTheAxis);
        }
        if (file == original)
            saveScreenshot(QStringLiteral("timetable-week-review"));
        click("reviewCancelButton");
        waitUntil([&] { return !isShown(QStringLiteral("scheduleReviewContent")); }, QStringLiteral("the sheet to close"));
    }
    EXPECT_FALSE(QFileInfo::exists(schedulePath()));
}

// How the student presses a button of the sheet: by mouse, by Return (the
// default action, for "Confirm schedule" only) or as a screen reader does.
enum class Press { Mouse, ReturnKey, Accessibility };

// A sentence of Latin words, as a text left untranslated shows: three words
// or more in a row.
bool holdsLatinSentence(const QString& text)
{
    static const QRegularExpression sentence(QStringLiteral("[A-Za-z]+(?:[\\s’'][A-Za-z]+){2,}"));
    return sentence.match(text).hasMatch();
}

class TimetableFailure : public TimetableImport {
protected:
    void openEmptyReview()
    {
        if (!isShown(QStringLiteral("scheduleReviewContent")))
            click("scheduleAddManuallyButton");
        waitUntil([&] { return isShown(QStringLiteral("draftCard")); }, QStringLiteral("the review sheet"));
    }

    void press(const QString& button, Press how)
    {
        if (how == Press::Mouse) {
            click(button);
        } else if (how == Press::ReturnKey) {
            pressKey(Qt::Key_Return);
        } else {
            QAccessibleInterface* face = accessible(find(button));
            ASSERT_NE(face, nullptr);
            face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
    }

    // Presses the button and waits until the module's answer has been
    // applied: the exchange ran (the stand-in logged it) and has ended.
    void pressAndWaitForTheModule(const QString& button, Press how)
    {
        const std::size_t asked = loggedRequests(QStringLiteral("personal-context")).size();
        press(button, how);
        waitUntil([&] {
            return loggedRequests(QStringLiteral("personal-context")).size() > asked && !store->timetableImport().scheduleRequestRunning();
        }, QStringLiteral("the module's answer"));
        settle();
    }

    // What the sheet's message line says, as std::string for readable
    // failures; empty when the line is hidden.
    std::string reviewMessage() const
    {
        return isShown(QStringLiteral("reviewMessage")) ? visibleText(QStringLiteral("reviewMessage")).toStdString()
                                                        : std::string();
    }
    std::string said(const Words& pair) const { return words(pair).toStdString(); }

    void expectInTheInterfaceLanguage(const std::string& shown)
    {
        const QString message = QString::fromStdString(shown);
        if (GetParam() == UILanguage::Chinese)
            EXPECT_FALSE(holdsLatinSentence(message)) << message.toStdString();
        else
            EXPECT_FALSE(message.contains(QRegularExpression(QStringLiteral("\\p{Han}")))) << message.toStdString();
    }
};

const Words kNotCompleted{"未能完成操作。（Schedule 错误 4。）", "The operation couldn’t be completed. (Schedule error 4.)"};
const Words kNotJson{"未能读取数据，因为它的格式不正确。",
                     "The data couldn’t be read because it isn’t in the correct format."};
const Words kNotAnObject{"未能打开文件，因为它的格式不正确。",
                         "The file couldn’t be opened because it isn’t in the correct format."};
const Words kNotSaved{"未能存储文件“personal_schedule.json”。", "The file “personal_schedule.json” couldn’t be saved."};

// A confirmation that fails, whether the module says why or not, keeps the
// sheet open with a failure message in the interface language; nothing is
// saved and no sync starts.
TEST_P(TimetableFailure, AFailedConfirmationKeepsTheSheetOpenAndSavesNothing)
{
    openSyncedWindow(GetParam());
    useStoreScenario();
    openSchedulePage();
    struct Case {
        const char* name;
        const char* operation; // the module's step that fails
        Json answer;
        Words message;
    };
    const QList<Case> cases = {
        {"exit 1, nothing printed", "confirm", {{"exit_status", 1}, {"output", ""}}, kNotJson},
        {"error null", "confirm", {{"reply", {{"error", nullptr}}}}, kNotCompleted},
        {"error a number", "confirm", {{"reply", {{"error", 5}}}}, kNotCompleted},
        {"error an object", "confirm", {{"reply", {{"error", Json::object()}}}}, kNotCompleted},
        {"error empty text", "confirm", {{"reply", {{"error", ""}}}}, kNotCompleted},
        {"a schedule, exit 1", "confirm",
         {{"reply", {{"confirmed_by_user", true}, {"meetings", Json::array()}}}, {"exit_status", 1}}, kNotCompleted},
        {"not an object", "confirm", {{"output", "[1, 2]"}}, kNotAnObject},
        {"review: error null", "review", {{"reply", {{"error", nullptr}}}}, kNotCompleted},
        {"review: exit 1, nothing printed", "review", {{"exit_status", 1}, {"output", ""}}, kNotJson},
        {"the file cannot be saved", nullptr, Json::object(), kNotSaved},
    };
    const std::array presses{Press::Mouse, Press::ReturnKey, Press::Accessibility};
    const Json before = store->personalSchedule();
    std::size_t index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Press how = presses[index++ % presses.size()];
        openEmptyReview();
        ASSERT_TRUE(reviewMessage().empty());
        const bool blockSave = c.operation == nullptr;
        if (blockSave) {
            // A folder where the file goes: the module confirms, the save fails.
            useStoreScenario();
            ASSERT_TRUE(QDir().mkpath(schedulePath()));
        } else {
            useStoreScenario({{"personal_context", {{c.operation, c.answer}}}});
        }
        QSignalSpy busy(store.get(), &WhistleStore::busyChanged);

        pressAndWaitForTheModule(QStringLiteral("reviewConfirmButton"), how);

        EXPECT_TRUE(isShown(QStringLiteral("scheduleReviewContent")));
        const std::string message = reviewMessage();
        EXPECT_EQ(message, said(c.message));
        expectInTheInterfaceLanguage(message);
        EXPECT_EQ(QFileInfo(schedulePath()).isFile(), false);
        EXPECT_EQ(store->personalSchedule(), before);
        EXPECT_EQ(busy.count(), 0) << "a sync started";
        if (blockSave) {
            saveScreenshot(QStringLiteral("timetable-confirm-failed"));
            ASSERT_TRUE(QDir(schedulePath()).removeRecursively());
        }

        // Cancelling clears the message for the next case.
        click("reviewCancelButton");
        waitUntil([&] { return !isShown(QStringLiteral("scheduleReviewContent")); }, QStringLiteral("the sheet to close"));
    }
}

// A recheck that fails without the module's words keeps what the sheet said
// and adds that it failed, once however often it is pressed; one that fails
// with the module's words shows them.
TEST_P(TimetableFailure, AFailedRecheckSaysSoAndKeepsTheMessage)
{
    openSyncedWindow(GetParam());
    useStoreScenario();
    openSchedulePage();
    openEmptyReview();
    pressAndWaitForTheModule(QStringLiteral("reviewRecheckButton"), Press::Mouse);
    const std::string rechecked
        = said({"匹配已更新，请确认未识别字段和 Section 冲突。", "Matches updated. Review unidentified fields and Section conflicts."});
    EXPECT_EQ(reviewMessage(), rechecked);

    useStoreScenario({{"personal_context", {{"review", {{"reply", {{"error", nullptr}}}}}}}});
    const std::string failed = rechecked + said({"", " "}) + said(kNotCompleted);
    pressAndWaitForTheModule(QStringLiteral("reviewRecheckButton"), Press::Accessibility);
    EXPECT_EQ(reviewMessage(), failed);
    pressAndWaitForTheModule(QStringLiteral("reviewRecheckButton"), Press::Mouse);
    EXPECT_EQ(reviewMessage(), failed);
    expectInTheInterfaceLanguage(reviewMessage());
    EXPECT_TRUE(isShown(QStringLiteral("draftCard")));

    useStoreScenario({{"personal_context", {{"review", {{"exit_status", 1}, {"output", "[1, 2]"}}}}}});
    pressAndWaitForTheModule(QStringLiteral("reviewRecheckButton"), Press::Mouse);
    EXPECT_EQ(reviewMessage(), said(kNotAnObject));
    EXPECT_FALSE(QFileInfo::exists(schedulePath()));
}

// Confirming what would leave none of the saved timetable's meetings: the
// window's alert asks first, keeping the timetable unless emptying it is
// chosen.
class TimetableEmptying : public TimetableFailure {
protected:
    QByteArray savedBytes() const
    {
        QFile file(schedulePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The meetings personal_schedule.json gives the student now.
    qsizetype savedMeetings() const
    {
        return confirmedMeetingCount(parseJsonObject(savedBytes()).value_or(Json::object()));
    }

    // A phone's scan of a page of lecture notes: prose, no timetable.
    QString proseScan()
    {
        const QString path = project.filePath(QStringLiteral("notes-scan.pdf"));
        const QStringList lines{QStringLiteral("Lecture 7 notes: eigenvalues and eigenvectors"),
                                QStringLiteral("A square matrix A has eigenvalue t when Av = tv"),
                                QStringLiteral("for some vector v that is not zero. The characteristic"),
                                QStringLiteral("polynomial det(A - tI) has the eigenvalues as roots."),
                                QStringLiteral("Read section 5.2 before the tutorial and try the"),
                                QStringLiteral("exercises at the end of the chapter.")};
        QList<PlacedText> texts;
        for (int line = 0; line < lines.size(); ++line)
            texts.append({lines.at(line), QPointF(120, 200 + line * 70), 34});
        EXPECT_TRUE(writeScannedPdf(path, {textPicture(QSize(1240, 1754), texts)}));
        return path;
    }

    // The question, as the student reads it.
    void expectQuestion(qsizetype meetings)
    {
        // Keeping is the default: the keyboard is on it once the question shows.
        waitUntil([&] { return isShown(QStringLiteral("confirmationAlertCancel"))
                               && find(QStringLiteral("confirmationAlertCancel"))->hasActiveFocus(); },
                  QStringLiteral("the question, with the keyboard on keeping"));
        settle();
        const QString count = QString::number(meetings);
        EXPECT_EQ(visibleText(QStringLiteral("confirmationAlertMessage")), words({"清空已保存的课表？", "Empty your saved schedule?"}));
        EXPECT_EQ(visibleText(QStringLiteral("confirmationAlertText")),
                  GetParam() == UILanguage::Chinese
                      ? QStringLiteral("确认后将清空已保存的 %1 节课，且无法撤销；本次确认不会保存任何课程。").arg(count)
                      : QStringLiteral("Confirming will remove your %1 saved classes. This cannot be undone, and no "
                                       "classes would be saved in their place.")
                            .arg(count));
        EXPECT_EQ(visibleText(QStringLiteral("confirmationAlertCancel")), words({"保留原课表", "Keep saved schedule"}));
        EXPECT_EQ(visibleText(QStringLiteral("confirmationAlertConfirm")), words({"清空课表", "Empty schedule"}));
    }

    // Answers the question with one of its buttons: the keyboard takes Tab
    // to the button (none for the default) and Return.
    void answer(const QString& button, Press how)
    {
        if (how == Press::ReturnKey) {
            QQuickItem* target = find(button);
            for (int tabs = 0; !target->hasActiveFocus() && tabs < 6; ++tabs)
                pressKey(Qt::Key_Tab);
            ASSERT_TRUE(target->hasActiveFocus()) << "Tab never reaches " << button.toStdString();
        }
        press(button, how);
        waitUntil([&] { return !isShown(QStringLiteral("confirmationAlertConfirm")) && !store->timetableImport().scheduleRequestRunning(); },
                  QStringLiteral("the answer taken"));
        settle();
    }

    // Emptied: the sheet closes, the page says the timetable was saved and
    // shows none, the file holds none.
    void expectEmptied()
    {
        waitUntil([&] { return !isShown(QStringLiteral("scheduleReviewContent")); }, QStringLiteral("the sheet to close"));
        waitUntil([&] { return isShown(QStringLiteral("scheduleEmptyState")); }, QStringLiteral("the empty timetable"));
        EXPECT_EQ(visibleText(QStringLiteral("scheduleSavedNotice")), words({"课表已保存。", "Schedule saved."}));
        EXPECT_EQ(savedMeetings(), 0);
        EXPECT_FALSE(isShown(QStringLiteral("scheduleEditButton")));
    }
};

const Words kKept{"已保留原课表，未作修改。", "Your saved schedule was kept unchanged."};

// A scan of lecture notes holds no class: the review opens empty, and its
// confirmation, however pressed, asks before the saved timetable is emptied.
// Kept (Return, the mouse, a screen reader, Escape), the file is untouched
// and the sheet says so; emptied, the page says the timetable was saved.
TEST_P(TimetableEmptying, AnImportThatFoundNoClassesAsksBeforeEmptyingTheSavedTimetable)
{
    const QString scan = proseScan();
    fileChooser = [&](const FileChooserRequest&, const FileChooserAnswer& answer) { answer(scan); };
    openSyncedWindow(GetParam(), Json{{"timetable", true}});
    useStoreScenario();
    openSchedulePage();
    const QByteArray saved = savedBytes();
    const qsizetype meetings = savedMeetings();
    ASSERT_GT(meetings, 1);

    click("scheduleImportButton");
    waitUntil([&] { return !store->timetableImport().importingSchedule() && isShown(QStringLiteral("scheduleReviewContent")); },
              QStringLiteral("the scan read and under review"));
    EXPECT_EQ(reviewMessage(), said({"未能可靠识别课程。可以手动添加，或取消后换一张清晰课表。原课表未被修改。",
                                     "Classes could not be identified reliably. Add them manually or cancel and use "
                                     "a clear timetable. Your original schedule is unchanged."}));
    EXPECT_TRUE(findAll(QStringLiteral("draftCard")).isEmpty());

    for (const Press how : {Press::ReturnKey, Press::Mouse, Press::Accessibility}) {
        SCOPED_TRACE(static_cast<int>(how));
        press(QStringLiteral("reviewConfirmButton"), how);
        expectQuestion(meetings);
        if (how == Press::ReturnKey)
            saveScreenshot(QStringLiteral("timetable-emptying-question"));
        answer(QStringLiteral("confirmationAlertCancel"), how);
        EXPECT_TRUE(isShown(QStringLiteral("scheduleReviewContent")));
        EXPECT_EQ(reviewMessage(), said(kKept));
        EXPECT_EQ(savedBytes(), saved);
        EXPECT_EQ(confirmedMeetingCount(store->personalSchedule()), meetings);
    }
    // Escape leaves the question as keeping does, and only the question.
    press(QStringLiteral("reviewConfirmButton"), Press::Mouse);
    expectQuestion(meetings);
    pressKey(Qt::Key_Escape);
    waitUntil([&] { return !isShown(QStringLiteral("confirmationAlertConfirm")) && !store->timetableImport().scheduleRequestRunning(); },
              QStringLiteral("the question to close"));
    settle();
    EXPECT_TRUE(isShown(QStringLiteral("scheduleReviewContent")));
    EXPECT_EQ(savedBytes(), saved);

    press(QStringLiteral("reviewConfirmButton"), Press::Mouse);
    expectQuestion(meetings);
    answer(QStringLiteral("confirmationAlertConfirm"), Press::Mouse);
    expectEmptied();
}

// Emptying the timetable on purpose still works, through the question: the
// student edits it, deletes every entry and confirms, then chooses to empty
// it by the keyboard, the mouse or a screen reader.
TEST_P(TimetableEmptying, EmptyingTheTimetableOnPurposeStillWorksAfterTheQuestion)
{
    openSyncedWindow(GetParam(), Json{{"timetable", true}});
    useStoreScenario();
    openSchedulePage();
    const QByteArray saved = savedBytes();
    const qsizetype meetings = savedMeetings();
    ASSERT_GT(meetings, 1);

    for (const Press how : {Press::ReturnKey, Press::Mouse, Press::Accessibility}) {
        SCOPED_TRACE(static_cast<int>(how));
        click("scheduleEditButton");
        waitUntil([&] { return isShown(QStringLiteral("draftCard")); }, QStringLiteral("the saved timetable under review"));
        settle();
        for (qsizetype left = meetings; left > 0; --left) {
            // The first entry's card: the list keeps the next ones built
            // below the sheet's view.
            const QString first = store->timetableImport().scheduleDraft().first().id();
            QQuickItem* card = nullptr;
            waitUntil([&] {
                for (QQuickItem* candidate : findAll(QStringLiteral("draftCard"))) {
                    if (candidate->isVisible() && candidate->property("draftId").toString() == first)
                        card = candidate;
                }
                return card != nullptr;
            }, QStringLiteral("the first entry's card"));
            click(findIn(card, QStringLiteral("draftDeleteButton")));
            waitUntil([&] { return store->timetableImport().scheduleDraft().size() == left - 1; }, QStringLiteral("the entry deleted"));
            settle();
        }
        waitUntil([&] { return !isShown(QStringLiteral("draftCard")); }, QStringLiteral("no entry left"));

        press(QStringLiteral("reviewConfirmButton"), how);
        expectQuestion(meetings);
        answer(QStringLiteral("confirmationAlertConfirm"), how);
        expectEmptied();

        // The saved timetable back for the next way, once the sync the
        // saving started has ended (the sheet confirms nothing meanwhile).
        waitForReload([&] { return !store->busy(); }, QStringLiteral("the sync after saving"));
        project.writeFile(QStringLiteral("data/personal_schedule.json"), saved);
        store->startLoad();
        waitForReload([&] { return !store->busy() && isShown(QStringLiteral("scheduleEditButton")); },
                      QStringLiteral("the timetable back"));
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TimetableEmptying, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

INSTANTIATE_TEST_SUITE_P(BothLanguages, TimetableFailure, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

INSTANTIATE_TEST_SUITE_P(BothLanguages, TimetableImport, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });


// The review sheet as a keyboard reaches it: every field, picker and button
// of the drafts on the walk, and Escape cancels back onto the import button.
TEST_P(TimetableImport, TheReviewSheetIsWalkedWithTheKeyboard)
{
    const QString pdf = timetablePdf();
    fileChooser = [&](const FileChooserRequest&, const FileChooserAnswer& answer) { answer(pdf); };
    openSyncedWindow(GetParam());
    openSchedulePage();
    walkSheetFrom(find(QStringLiteral("scheduleImportButton")), QStringLiteral("draftCard"));
    EXPECT_FALSE(QFile::exists(project.filePath(QStringLiteral("data/personal_schedule.json"))));
}

// In the smallest window the title, the instructions and the engine's
// message scroll away with the cards: they take no fixed room from the
// list, which runs from the sheet's top to its buttons. The message is in
// sight when the sheet opens, and the wheel takes it away for the cards.
TEST_P(TimetableImport, TheSmallestWindowGivesTheCardsTheSheetsHeight)
{
    const QString pdf = timetablePdf();
    fileChooser = [&](const FileChooserRequest&, const FileChooserAnswer& answer) { answer(pdf); };
    openSyncedWindow(GetParam());
    window->resize(700, 500);
    openSchedulePage();
    click("scheduleImportButton");
    waitUntil([&] { return isShown(QStringLiteral("draftCard")); }, QStringLiteral("the review sheet's card"));
    settle();
    ASSERT_TRUE(QQuickTest::qWaitForPolish(window));
    const auto scene = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    QQuickItem* list = find(QStringLiteral("draftList"));
    const QRectF content = scene(find(QStringLiteral("scheduleReviewContent")));
    const QRectF buttons = scene(find(QStringLiteral("reviewCancelButton")));
    EXPECT_NEAR(scene(list).top(), content.top(), 0.5) << "the intro keeps a fixed place above the list";
    EXPECT_GT(scene(list).height(), 0.75 * (buttons.top() - content.top()))
        << "a list " << list->height() << " high in a sheet " << buttons.top() - content.top() << " high above its buttons";
    // The engine's message is read first.
    ASSERT_TRUE(isShown(QStringLiteral("reviewMessage")));
    QQuickItem* message = find(QStringLiteral("reviewMessage"));
    EXPECT_TRUE(scene(list).contains(scene(message))) << "the message is out of sight";
    // The wheel scrolls the intro away with the cards, as far as the cards
    // need: up to the end of the list.
    const QPoint centre = list->mapToScene(QPointF(list->width() / 2, list->height() / 2)).toPoint();
    QElapsedTimer since;
    since.start();
    const auto atEnd = [&] { return list->property("atYEnd").toBool(); };
    for (int step = 0; step < 20 && scene(message).bottom() > scene(list).top() && !atEnd(); ++step) {
        QWheelEvent wheel(centre, window->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // A flickable takes turns that carry one moment as one.
        wheel.setTimestamp(static_cast<ulong>(since.elapsed()) + 1 + step * 1000);
        QCoreApplication::sendEvent(window, &wheel);
        waitUntil([&] { return !list->property("moving").toBool(); }, QStringLiteral("the list at rest"));
        QQuickTest::qWaitForPolish(window);
    }
    QQuickItem* card = find(QStringLiteral("draftCard"));
    if (atEnd()) {
        EXPECT_TRUE(scene(list).adjusted(0, -0.5, 0, 0.5).contains(scene(card))) << "the card is still cut";
    } else {
        EXPECT_LE(scene(message).bottom(), scene(list).top() + 0.5) << "the message stays in the cards' way";
    }
    saveScreenshot(QStringLiteral("schedule-review-700x500"));
    click("reviewCancelButton");
    waitUntil([&] { return !isShown(QStringLiteral("scheduleReviewContent")); }, QStringLiteral("the sheet to close"));
}

// In the smallest window (700 x 500) an entry is laid out in less height,
// so that one whole entry is seen at once in the list: one as an import
// gives it, with the lines on its origin, its time read off the grid, its
// room confirmed in Canvas and its section matched; scrolled to the next,
// that one is seen whole too. In a window of the sheet's own height the
// entries keep their full layout.
TEST_P(TimetableImport, TheSmallestWindowShowsAWholeEntry)
{
    const Json full{{"id", "FULL"},
                    {"source", "image"},
                    {"course_code", "MATH 221"},
                    {"course_name", "Matrix Algebra"},
                    {"source_course_code", "MATH 221"},
                    {"canvas_course_name", "MATH 221 101 2025W Matrix Algebra"},
                    {"meeting_type", "lecture"},
                    {"section", "LEC0101"},
                    {"day_of_week", 1},
                    {"start_time", "10:00"},
                    {"end_time", "11:00"},
                    {"time_source", "visual_time_axis"},
                    {"location", "BA 1130"},
                    {"original_schedule_location", "BA 1130"},
                    {"resolved_location", "BA 1130"},
                    {"location_source", "canvas_personal_group"},
                    {"location_source_title", "LEC0101"},
                    {"location_source_url", "https://canvas.example/groups"},
                    {"date_range", {{"start", "2025-09-02"}, {"end", "2025-12-05"}}},
                    {"raw_section_text", "LEC 0101"},
                    {"canvas_sections", {"LEC0101"}},
                    {"canvas_section_match", "matched"}};
    Json plain = full;
    plain["id"] = "PLAIN";
    for (const char* key : {"source_course_code", "canvas_course_name", "time_source", "original_schedule_location",
                            "resolved_location", "location_source", "location_source_title", "location_source_url",
                            "raw_section_text", "canvas_sections", "canvas_section_match"})
        plain.erase(key);
    const Json meetings{full, plain};
    const QString pdf = timetablePdf();
    fileChooser = [&](const FileChooserRequest&, const FileChooserAnswer& answer) { answer(pdf); };
    openSyncedWindow(GetParam());
    useStoreScenario({{"personal_context",
                       {{"parse", {{"reply", {{"meetings", meetings}}}}},
                        {"enrich_locations", {{"reply", {{"meetings", meetings}}}}}}}});
    const auto scene = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    const auto cardOf = [&](const QString& id) -> QQuickItem* {
        for (QQuickItem* card : findAll(QStringLiteral("draftCard"))) {
            if (card->property("draftId").toString() == id)
                return card;
        }
        return nullptr;
    };
    openSchedulePage();

    // The sheet's own height: the full layout.
    click("scheduleImportButton");
    waitUntil([&] { return cardOf(QStringLiteral("FULL")) != nullptr; }, QStringLiteral("the review sheet's card"));
    EXPECT_FALSE(cardOf(QStringLiteral("FULL"))->property("compact").toBool());
    click("reviewCancelButton");
    waitUntil([&] { return !isShown(QStringLiteral("scheduleReviewContent")); }, QStringLiteral("the sheet to close"));

    window->resize(700, 500);
    click("scheduleImportButton");
    waitUntil([&] { return cardOf(QStringLiteral("FULL")) != nullptr; }, QStringLiteral("the review sheet's card"));
    settle();
    ASSERT_TRUE(QQuickTest::qWaitForPolish(window));
    auto* list = qobject_cast<QQuickItem*>(find(QStringLiteral("draftList")));
    for (const QString id : {QStringLiteral("FULL"), QStringLiteral("PLAIN")}) {
        SCOPED_TRACE(id.toStdString());
        QQuickItem* card = cardOf(id);
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->property("compact").toBool());
        EXPECT_LE(card->height(), list->height()) << "an entry " << card->height() << " high in a list "
                                                  << list->height() << " high";
        // Brought into view as Tab or the wheel brings it, it is seen whole.
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, id == QLatin1String("FULL") ? 0 : 1),
                                  Q_ARG(int, 2 /* ListView.Contain */));
        settle();
        QQuickTest::qWaitForPolish(window);
        EXPECT_TRUE(scene(list).adjusted(-0.5, -0.5, 0.5, 0.5).contains(scene(card)))
            << "the entry runs from " << scene(card).top() << " to " << scene(card).bottom() << ", the list from "
            << scene(list).top() << " to " << scene(list).bottom();
        saveScreenshot(QStringLiteral("schedule-review-entry-700x500-") + id.toLower());
    }
    // Still every field and line of the entry.
    QQuickItem* card = cardOf(QStringLiteral("FULL"));
    for (const char* name : {"draftCourseCode", "draftCourseName", "draftSection", "draftStartTime", "draftEndTime",
                             "draftLocation", "draftStartDate", "draftEndDate", "draftLocationLines",
                             "draftSectionLines"})
        EXPECT_TRUE(findIn(card, QString::fromLatin1(name))->isVisible()) << name;
    const QStringList problems = layoutProblems(window);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    click("reviewCancelButton");
    waitUntil([&] { return !isShown(QStringLiteral("scheduleReviewContent")); }, QStringLiteral("the sheet to close"));
}

// Whether a one-line field's text is wider than its room, and where its
// first character is drawn, from the left edge of the field's text area: at
// 0 while the start of the text is in sight, left of it (negative) while the
// field is scrolled to a later part.
struct FieldView {
    bool overflows = false;
    qreal firstCharacter = 0;
    bool showsStart() const { return firstCharacter >= -0.5; }
};

FieldView fieldView(QQuickItem* field)
{
    const qreal room
        = field->width() - field->property("leftPadding").toReal() - field->property("rightPadding").toReal();
    QRectF first;
    QMetaObject::invokeMethod(field, "positionToRectangle", Q_RETURN_ARG(QRectF, first), Q_ARG(int, 0));
    return {field->property("contentWidth").toReal() > room + 1, first.x()};
}

// A course named in both languages, as a Chinese university's timetable
// prints it, is longer than its field in the smallest window (700 x 500),
// and so are a room and a section written out whole. Each field shows the
// start of its text, the way it is read: when the review opens, at another
// size of the window, when the student left a field they edited, after a
// recheck brought new names (into the field the student is in, too), and in
// a review opened after the language was switched. While the student edits,
// the cursor stays where they put it and the field shows it, also after
// another window had the keyboard for a moment.
TEST_P(TimetableImport, LongNamesShowTheirStartInTheSmallestWindow)
{
    const auto meetingNamed = [](const QString& name, const char* room) {
        return Json{{"id", "LONG"},
                    {"source", "image"},
                    {"course_code", "ECO 101"},
                    {"course_name", name.toStdString()},
                    {"meeting_type", "lecture"},
                    {"section", "LEC0101 / TUT0203 Tuesday tutorial group"},
                    {"day_of_week", 2},
                    {"start_time", "09:00"},
                    {"end_time", "11:00"},
                    {"location", room}};
    };
    const QString micro = QStringLiteral("微观经济学原理 Principles of Microeconomics");
    const QString macro = QStringLiteral("宏观经济学原理 Principles of Macroeconomics");
    const Json imported = Json::array({meetingNamed(micro, "Sidney Smith Hall 2117, Lecture Theatre")});
    const Json reread = Json::array({meetingNamed(macro, "Medical Sciences Building 3153, Auditorium")});
    const QString pdf = timetablePdf();
    fileChooser = [&](const FileChooserRequest&, const FileChooserAnswer& answer) { answer(pdf); };
    openSyncedWindow(GetParam());
    useStoreScenario({{"personal_context",
                       {{"parse", {{"reply", {{"meetings", imported}}}}},
                        {"enrich_locations", {{"reply", {{"meetings", imported}}}}},
                        {"review", {{"reply", {{"meetings", reread}}}}}}}});
    window->resize(700, 500);
    openSchedulePage();
    const QStringList longFields{QStringLiteral("draftCourseName"), QStringLiteral("draftLocation"),
                                 QStringLiteral("draftSection")};
    // Every field of the entry whose text is longer than it shows its start.
    const auto expectStartsInSight = [&](const char* when) {
        SCOPED_TRACE(when);
        settle();
        ASSERT_TRUE(QQuickTest::qWaitForPolish(window));
        for (const QString& name : longFields) {
            const FieldView view = fieldView(field(name));
            EXPECT_TRUE(view.showsStart()) << name.toStdString() << " is scrolled " << -view.firstCharacter
                                           << " px past the start of «"
                                           << field(name)->property("text").toString().toStdString() << "»";
        }
    };
    const auto openReview = [&] {
        click("scheduleImportButton");
        waitUntil([&] { return isShown(QStringLiteral("draftCard")); }, QStringLiteral("the review sheet's card"));
        settle();
        ASSERT_TRUE(QQuickTest::qWaitForPolish(window));
        // The case holds only while the texts are longer than their fields.
        for (const QString& name : {QStringLiteral("draftCourseName"), QStringLiteral("draftLocation")})
            ASSERT_TRUE(fieldView(field(name)).overflows) << name.toStdString() << " holds its whole text";
    };

    openReview();
    EXPECT_EQ(field(QStringLiteral("draftCourseName"))->property("text").toString().toStdString(), micro.toStdString());
    expectStartsInSight("the review opened");
    saveScreenshot(QStringLiteral("schedule-review-long-names-700x500"));

    window->resize(1040, 800);
    expectStartsInSight("the window at its usual size");
    window->resize(700, 500);
    expectStartsInSight("the window back at its smallest");

    // The student puts the cursor after the second character and types:
    // the cursor stays there. At the end of the text the field shows the end.
    QQuickItem* name = field(QStringLiteral("draftCourseName"));
    click(name);
    pressKey(Qt::Key_Home);
    pressKey(Qt::Key_Right);
    pressKey(Qt::Key_Right);
    typeText(QStringLiteral("X"));
    settle();
    EXPECT_EQ(stringValue(store->timetableImport().draftRecord(QStringLiteral("LONG")), "course_name"),
              QStringLiteral("微观X经济学原理 Principles of Microeconomics"));
    EXPECT_EQ(name->property("cursorPosition").toInt(), 3);
    EXPECT_TRUE(fieldView(name).showsStart());
    // Another window has the keyboard for a moment: back in this one, the
    // cursor is where the student left it.
    {
        QWindow other;
        other.resize(200, 100);
        other.show();
        other.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        ASSERT_FALSE(name->hasActiveFocus());
    }
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_TRUE(name->hasActiveFocus());
    EXPECT_EQ(name->property("cursorPosition").toInt(), 3);
    pressKey(Qt::Key_End);
    settle();
    EXPECT_EQ(name->property("cursorPosition").toInt(), name->property("text").toString().size());
    EXPECT_FALSE(fieldView(name).showsStart()) << "the cursor at the end is out of sight";
    // Tab leaves the field: it shows the start again.
    pressKey(Qt::Key_Tab);
    ASSERT_FALSE(name->hasActiveFocus());
    expectStartsInSight("the edited field left");

    // A recheck, pressed as a screen reader does while the keyboard is in
    // the course name, brings other names: the new name shows its start too.
    click(field(QStringLiteral("draftCourseName")));
    pressKey(Qt::Key_End);
    accessibleAction(find(QStringLiteral("reviewRecheckButton")), QAccessibleActionInterface::pressAction());
    waitUntil([&] { return field(QStringLiteral("draftCourseName"))->property("text").toString() == macro; },
              QStringLiteral("the rechecked names"));
    EXPECT_TRUE(field(QStringLiteral("draftCourseName"))->hasActiveFocus());
    expectStartsInSight("the names rechecked");

    // In the other language, the review opened again.
    click("reviewCancelButton");
    waitUntil([&] { return !isShown(QStringLiteral("scheduleReviewContent")); }, QStringLiteral("the sheet to close"));
    const UILanguage other = GetParam() == UILanguage::Chinese ? UILanguage::English : UILanguage::Chinese;
    click(QStringLiteral("sidebarRow-settings"));
    click(other == UILanguage::Chinese ? "languageOption-0" : "languageOption-1");
    waitUntil([&] { return languagePreference().current() == other; }, QStringLiteral("the language switch"));
    openSchedulePage();
    openReview();
    expectStartsInSight("the review opened in the other language");
    saveScreenshot(QStringLiteral("schedule-review-long-names-700x500"));
    click("reviewCancelButton");
    waitUntil([&] { return !isShown(QStringLiteral("scheduleReviewContent")); }, QStringLiteral("the sheet to close"));
    EXPECT_FALSE(QFileInfo::exists(schedulePath()));
}

// The module may answer with any number of meetings. The sheet builds only
// the cards in sight, however many there are, and scrolls to the last; each
// card can still be edited by mouse, keyboard and screen reader, and the
// confirmation saves every meeting whole, a room of 5,000 characters too.
class HugeTimetableReview : public TimetableImport {
protected:
    static constexpr int kMeetings = 20000;
    static QString meetingID(int index) { return QStringLiteral("M%1").arg(index, 5, 10, QLatin1Char('0')); }

    // The card of one meeting, when the list has built it.
    QQuickItem* card(const QString& id) const
    {
        for (QQuickItem* candidate : findAll(QStringLiteral("draftCard"))) {
            if (candidate->property("draftId").toString() == id)
                return candidate;
        }
        return nullptr;
    }

    // Drags the list's scroll bar handle to the bottom, as a student does.
    void dragToTheEnd(QQuickItem* list)
    {
        QQuickItem* bar = nullptr;
        for (QQuickItem* child : list->childItems()) {
            if (child->inherits("QQuickScrollBar"))
                bar = child;
        }
        ASSERT_NE(bar, nullptr);
        auto* handle = bar->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(handle, nullptr);
        const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        const QPoint to = bar->mapToScene(QPointF(bar->width() / 2, bar->height() + 40)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(window, from + (to - from) * step / 10);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
        settle();
    }
};

TEST_P(HugeTimetableReview, EveryCardOfAHugeDraftStaysEditableAndIsSavedWhole)
{
    const QString longRoom = QString(5000, QLatin1Char('R'));
    Json meetings = Json::array();
    for (int i = 0; i < kMeetings; ++i) {
        meetings.push_back({{"id", meetingID(i).toStdString()},
                            {"source", "image"},
                            {"course_code", "HIST " + std::to_string(100 + i % 400)},
                            {"course_name", "History " + std::to_string(i)},
                            {"meeting_type", "lecture"},
                            {"day_of_week", 1 + i % 5},
                            {"start_time", "09:00"},
                            {"end_time", "10:00"},
                            {"location", i == 0 ? longRoom.toStdString() : "Room " + std::to_string(i)}});
    }
    const QString pdf = timetablePdf();
    fileChooser = [&](const FileChooserRequest&, const FileChooserAnswer& answer) { answer(pdf); };
    openSyncedWindow(GetParam());
    useStoreScenario({{"personal_context", {{"parse", {{"reply", {{"meetings", meetings}}}}}}}});
    openSchedulePage();

    click("scheduleImportButton");
    waitUntil([&] { return isShown(QStringLiteral("draftCard")); }, QStringLiteral("the review sheet's cards"));
    ASSERT_EQ(store->timetableImport().scheduleDraft().size(), kMeetings);
    EXPECT_LE(findAll(QStringLiteral("draftCard")).size(), 40) << "a card was built for every meeting";
    // The field being edited holds the whole room, not a cut one.
    EXPECT_EQ(findIn(card(meetingID(0)), QStringLiteral("draftLocation"))->property("text").toString(), longRoom);

    // The last card, reached with the scroll bar, edited by mouse and keys.
    QQuickItem* list = find(QStringLiteral("draftList"));
    const QString lastID = meetingID(kMeetings - 1);
    dragToTheEnd(list);
    waitUntil([&] { return card(lastID) != nullptr && card(lastID)->isVisible(); }, QStringLiteral("the last card"));
    EXPECT_LE(findAll(QStringLiteral("draftCard")).size(), 40);
    retype(findIn(card(lastID), QStringLiteral("draftLocation")), QStringLiteral("SS 2105"));
    QQuickItem* weekday = findIn(card(lastID), QStringLiteral("draftWeekdayPickerBox"));
    weekday->forceActiveFocus(Qt::TabFocusReason);
    pressKey(Qt::Key_Down);
    waitUntil([&] { return intValue(store->timetableImport().draftRecord(lastID), "day_of_week").value_or(0) == 6; },
              QStringLiteral("the weekday picked with the keyboard"));

    // Tab leaves the end date of one card for the next card's first control.
    const QString previousID = meetingID(kMeetings - 2);
    findIn(card(previousID), QStringLiteral("draftEndDate"))->forceActiveFocus(Qt::TabFocusReason);
    QQuickItem* focused = nullptr;
    for (int press = 0; press < 6; ++press) {
        pressKey(Qt::Key_Tab);
        focused = window->activeFocusItem();
        if (focused && card(lastID) && card(lastID)->isAncestorOf(focused))
            break;
    }
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(card(lastID)->isAncestorOf(focused)) << "Tab went to " << focused->objectName().toStdString();

    // A screen reader deletes the card before the last.
    accessibleAction(findIn(card(previousID), QStringLiteral("draftDeleteButton")), QAccessibleActionInterface::pressAction());
    waitUntil([&] { return store->timetableImport().scheduleDraft().size() == kMeetings - 1; }, QStringLiteral("the card deleted"));
    EXPECT_EQ(findIn(card(lastID), QStringLiteral("draftLocation"))->property("text").toString(), QStringLiteral("SS 2105"));

    click("reviewConfirmButton");
    waitUntil([&] { return !isShown(QStringLiteral("scheduleReviewContent")); }, QStringLiteral("the sheet to close"));
    settle();
    const JsonList saved = dictionaryArrayValue(project.readJson("data/personal_schedule.json"), "meetings");
    ASSERT_EQ(saved.size(), static_cast<std::size_t>(kMeetings - 1));
    EXPECT_EQ(stringValue(saved.front(), "location"), longRoom);
    EXPECT_EQ(stringValue(saved.back(), "id"), lastID);
    EXPECT_EQ(stringValue(saved.back(), "location"), QStringLiteral("SS 2105"));
    EXPECT_EQ(intValue(saved.back(), "day_of_week").value_or(0), 6);
}

INSTANTIATE_TEST_SUITE_P(English, HugeTimetableReview, ::testing::Values(UILanguage::English),
                         [](const auto&) { return "English"; });

// Choosing the timetable with no chooser given to the store: the desktop's
// own dialog through the portal where there is one, else the window's own
// sheet. Both keep a file name that is not UTF-8, so that file is read.
class TimetableImportDialog : public TimetableImport {
protected:
    void TearDown() override
    {
        setFilePortalBus(std::nullopt);
        playedPortal.reset();
        portalBus.reset();
        TimetableImport::TearDown();
    }

    // The desktop's own dialog, played by the test through a portal on a
    // private bus; the program asks it from now on. Null, with the test
    // failed, when the bus or the portal could not be set up.
    FakeFileChooserPortal* usePortal()
    {
        portalBus.emplace();
        if (!portalBus->failure().isEmpty()) {
            ADD_FAILURE() << portalBus->failure().toStdString();
            return nullptr;
        }
        playedPortal.emplace();
        if (!playedPortal->publish(portalBus->connect(QStringLiteral("fake-portal")))) {
            ADD_FAILURE() << "the portal's name could not be taken on the bus";
            return nullptr;
        }
        setFilePortalBus(portalBus->connect(QStringLiteral("program")));
        return &*playedPortal;
    }

    // The timetable PDF under a name that is the bytes FF FE and ".pdf".
    QByteArray oddlyNamedPdf()
    {
        const QByteArray odd = nativePath(project.path()) + "/\xff\xfe.pdf";
        EXPECT_EQ(std::rename(nativePath(timetablePdf()).constData(), odd.constData()), 0);
        return odd;
    }

    // The import's button opens the window's own sheet, and the student
    // types the folder to look in.
    void openSheetAt(const QString& folder)
    {
        click("scheduleImportButton");
        waitUntil([&] { return isShown(QStringLiteral("openFileSheet")); }, QStringLiteral("the open sheet"));
        typeText(folder);
        pressKey(Qt::Key_Return);
        waitUntil([&] { return visibleText(QStringLiteral("openFileFolder")) == folder; }, QStringLiteral("the folder entered"));
    }

    void expectTheTimetableUnderReview()
    {
        waitUntil([&] { return isShown(QStringLiteral("draftCard")); }, QStringLiteral("the file read and under review"));
        EXPECT_EQ(field(QStringLiteral("draftCourseCode"))->property("text").toString(), QStringLiteral("MATH 221"));
        click("reviewCancelButton");
        waitUntil([&] { return !isShown(QStringLiteral("scheduleReviewContent")); }, QStringLiteral("the sheet to close"));
    }

    std::optional<PrivateSessionBus> portalBus;
    std::optional<FakeFileChooserPortal> playedPortal;
};

// The portal is asked for one picture or PDF with an "Open" button; the file
// it answers with is read even though its name is not UTF-8, and a cancel
// starts nothing.
TEST_P(TimetableImportDialog, TheDesktopsOwnDialogChoosesThroughThePortal)
{
    FakeFileChooserPortal* portal = usePortal();
    ASSERT_TRUE(portal);
    const QByteArray odd = oddlyNamedPdf();
    // A home whose documents folder the dialog starts in.
    const QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Documents")));
    const ScopedEnv homeVariable{"HOME", home.path().toUtf8()};
    const ScopedEnv config{"XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8()};
    openSyncedWindow(GetParam());
    openSchedulePage();

    click("scheduleImportButton");
    waitUntil([&] { return portal->calls().size() == 1; }, QStringLiteral("the portal's OpenFile call"));
    const PortalCallSeen call = portal->calls().first();
    EXPECT_EQ(call.method, QStringLiteral("OpenFile"));
    EXPECT_EQ(call.title, QStringLiteral("Import schedule"));
    EXPECT_EQ(call.currentFolder, home.filePath(QStringLiteral("Documents")));
    EXPECT_EQ(call.acceptLabel, QStringLiteral("Open"));
    EXPECT_FALSE(call.multiple);
    EXPECT_FALSE(call.directory);
    EXPECT_FALSE(call.modal);
    EXPECT_EQ(call.filterPatterns.size(), 8);
    EXPECT_TRUE(call.filterPatterns.contains(QStringLiteral("PNG JPG JPEG PDF 0 *.pdf")));
    EXPECT_FALSE(isShown(QStringLiteral("openFileSheet")));

    portal->answerChosenBytes(odd);
    expectTheTimetableUnderReview();

    click("scheduleImportButton");
    waitUntil([&] { return portal->calls().size() == 2; }, QStringLiteral("the second OpenFile call"));
    portal->answerCancelled();
    waitUntil([&] { return find(QStringLiteral("scheduleImportButton"))->isEnabled(); }, QStringLiteral("the cancel"));
    settle();
    EXPECT_FALSE(store->timetableImport().importingSchedule());
    EXPECT_FALSE(isShown(QStringLiteral("scheduleReviewContent")));
}

// Without the portal the window's own sheet lists the folder's pictures and
// PDFs (a name that is not UTF-8 among them) and opens what the student
// picks by mouse, types with the keyboard or presses with a screen reader;
// Escape and Cancel start nothing.
TEST_P(TimetableImportDialog, TheWindowsOwnSheetListsAndOpensEveryFile)
{
    const QString png = project.filePath(QStringLiteral("timetable.png"));
    ASSERT_TRUE(timetablePicture(QSize(1500, 1000),
                                 {{"Monday", {60, 80}, 30}, {"Tuesday", {340, 80}, 30}, {"Wednesday", {620, 80}, 30}},
                                 {{QRect(60, 200, 300, 220), QColor(250, 170, 170), {"MATH 221", "LEC0101", "10:00-11:00"}}})
                    .save(png));
    oddlyNamedPdf();
    project.writeFile(QStringLiteral("notes.txt"), "not a timetable");
    openSyncedWindow(GetParam());
    openSchedulePage();

    // The keyboard walks every control of the sheet; Escape starts nothing.
    walkSheetFrom(find(QStringLiteral("scheduleImportButton")), QStringLiteral("openFileSheet"));
    settle();
    EXPECT_FALSE(store->timetableImport().importingSchedule());
    EXPECT_TRUE(find(QStringLiteral("scheduleImportButton"))->isEnabled());

    // The keyboard: the folder typed into the name field and Return.
    click("scheduleImportButton");
    waitUntil([&] { return isShown(QStringLiteral("openFileSheet")); }, QStringLiteral("the open sheet again"));
    EXPECT_EQ(visibleText(QStringLiteral("openFileTitle")), QStringLiteral("Import schedule"));
    EXPECT_EQ(visibleText(QStringLiteral("openFileMessage")), scheduleChooserMessage());
    typeText(project.path());
    pressKey(Qt::Key_Return);
    waitUntil([&] { return visibleText(QStringLiteral("openFileFolder")) == project.path(); }, QStringLiteral("the folder entered"));
    const QString oddShown = QString::fromUtf8("\xef\xbf\xbd\xef\xbf\xbd.pdf");
    EXPECT_TRUE(isShown(QStringLiteral("openFileEntry-") + oddShown));
    EXPECT_TRUE(isShown(QStringLiteral("openFileEntry-timetable.png")));
    EXPECT_TRUE(isShown(QStringLiteral("openFileEntry-data")));
    EXPECT_FALSE(isShown(QStringLiteral("openFileEntry-notes.txt")));

    // The mouse: the oddly named file, then Open.
    click(QStringLiteral("openFileEntry-") + oddShown);
    EXPECT_EQ(find(QStringLiteral("openFileName"))->property("text").toString(), oddShown);
    click("openFileOpen");
    expectTheTimetableUnderReview();

    // A screen reader: into a folder, up again, and Cancel.
    click("scheduleImportButton");
    waitUntil([&] { return isShown(QStringLiteral("openFileSheet")); }, QStringLiteral("the open sheet a third time"));
    EXPECT_EQ(visibleText(QStringLiteral("openFileFolder")), project.path());
    accessibleAction(find(QStringLiteral("openFileEntry-data")), QAccessibleActionInterface::pressAction());
    waitUntil([&] { return visibleText(QStringLiteral("openFileFolder")) == project.filePath(QStringLiteral("data")); },
              QStringLiteral("the folder entered by a screen reader"));
    accessibleAction(find(QStringLiteral("openFileUp")), QAccessibleActionInterface::pressAction());
    waitUntil([&] { return visibleText(QStringLiteral("openFileFolder")) == project.path(); }, QStringLiteral("back up"));
    accessibleAction(find(QStringLiteral("openFileCancel")), QAccessibleActionInterface::pressAction());
    waitUntil([&] { return !isShown(QStringLiteral("openFileSheet")); }, QStringLiteral("the sheet cancelled"));
    settle();
    EXPECT_FALSE(store->timetableImport().importingSchedule());

    // A path typed whole opens the picture.
    click("scheduleImportButton");
    waitUntil([&] { return isShown(QStringLiteral("openFileSheet")); }, QStringLiteral("the open sheet a fourth time"));
    typeText(png);
    pressKey(Qt::Key_Return);
    waitUntil([&] { return !store->timetableImport().importingSchedule() && isShown(QStringLiteral("scheduleReviewContent")); },
              QStringLiteral("the picture to be read"));
    EXPECT_FALSE(findAll(QStringLiteral("draftCard")).isEmpty());
    click("reviewCancelButton");
    waitUntil([&] { return !isShown(QStringLiteral("scheduleReviewContent")); }, QStringLiteral("the sheet to close"));
    settle();
    EXPECT_FALSE(QFileInfo::exists(schedulePath()));
}

// A double click on a folder opens the folder and nothing in it: the
// folder's own picture takes the row under the pointer, and the second
// press does not open it.
TEST_P(TimetableImportDialog, ADoubleClickOnAFolderOpensTheFolderOnly)
{
    const QTemporaryDir place;
    ASSERT_TRUE(QDir(place.path()).mkpath(QStringLiteral("week")));
    const QString week = QDir(place.path()).filePath(QStringLiteral("week"));
    ASSERT_TRUE(timetablePicture(QSize(1500, 1000),
                                 {{"Monday", {60, 80}, 30}, {"Tuesday", {340, 80}, 30}, {"Wednesday", {620, 80}, 30}},
                                 {{QRect(60, 200, 300, 220), QColor(250, 170, 170), {"MATH 221", "LEC0101", "10:00-11:00"}}})
                    .save(QDir(week).filePath(QStringLiteral("timetable.png"))));
    openSyncedWindow(GetParam());
    openSchedulePage();
    openSheetAt(place.path());

    doubleClick(find(QStringLiteral("openFileEntry-week")), [&](QPointF pointer) {
        waitUntil([&] { return visibleText(QStringLiteral("openFileFolder")) == week; }, QStringLiteral("the folder opened"));
        QQuickTest::qWaitForPolish(window);
        QQuickItem* picture = find(QStringLiteral("openFileEntry-timetable.png"));
        if (!picture->contains(picture->mapFromScene(pointer)))
            throw DrivenFailure("the folder's picture did not come under the pointer");
    });
    settle();
    EXPECT_TRUE(isShown(QStringLiteral("openFileSheet")));
    EXPECT_EQ(visibleText(QStringLiteral("openFileFolder")), week);
    EXPECT_FALSE(store->timetableImport().importingSchedule());
    EXPECT_FALSE(isShown(QStringLiteral("scheduleReviewContent")));
    pressKey(Qt::Key_Escape);
    waitUntil([&] { return !isShown(QStringLiteral("openFileSheet")); }, QStringLiteral("the sheet cancelled"));
}

// The sheet's name field, like every one-line field of the program, shows
// the start of a long name put in it: a timetable's file named for its
// course, picked from the list by the mouse in the smallest window.
TEST_P(TimetableImportDialog, ALongFileNamePickedShowsItsStart)
{
    const QString longName = QStringLiteral("微观经济学原理 Principles of Microeconomics 2026 秋季学期 个人课表（第 1 至 14 周）.pdf");
    ASSERT_TRUE(QFile::rename(timetablePdf(), project.filePath(longName)));
    openSyncedWindow(GetParam());
    window->resize(700, 500);
    openSchedulePage();
    openSheetAt(project.path());

    click(QStringLiteral("openFileEntry-") + longName);
    QQuickItem* name = find(QStringLiteral("openFileName"));
    ASSERT_EQ(name->property("text").toString().toStdString(), longName.toStdString());
    settle();
    ASSERT_TRUE(QQuickTest::qWaitForPolish(window));
    const FieldView view = fieldView(name);
    ASSERT_TRUE(view.overflows) << "the field holds the whole name";

    EXPECT_TRUE(view.showsStart()) << "scrolled " << -view.firstCharacter << " px past the start";

    click("openFileOpen");
    expectTheTimetableUnderReview();
}

INSTANTIATE_TEST_SUITE_P(English, TimetableImportDialog, ::testing::Values(UILanguage::English),
                         [](const auto&) { return "English"; });

// A name that names no file, in either language: the window's own sheet
// and the desktop's own dialog.
class TimetableImportMissingFile : public TimetableImportDialog {
protected:
    QString noSuchFile(const QString& name) const
    {
        const Words missing{"未能打开文件“%1”，因为没有这个文件。",
                            "The file “%1” couldn’t be opened because there is no such file."};
        return words(missing).arg(name);
    }

    QString notOpened(const QString& name) const
    {
        return words({"未能打开文件“%1”。", "The file “%1” couldn’t be opened."}).arg(name);
    }

    QString folderNotOpened(const QString& name) const
    {
        return words({"未能打开文件夹“%1”。", "The folder “%1” couldn’t be opened."}).arg(name);
    }
};

// Typed into the sheet's name field, a name that names no file (no such
// file, a folder that is not there, a link to a file moved away) says so
// under the name, however it is opened: Return, the Open button, a screen
// reader's press, in the smallest window too; so does a name that names
// something the sheet does not open (a pipe, a device), and a listed file
// deleted before its row is opened. The sheet stays with the name as
// typed, nothing is read, and changing the name takes the message away.
TEST_P(TimetableImportMissingFile, TheSheetSaysANameNamesNoFileAndImportsNothing)
{
    ASSERT_EQ(::symlink(nativePath(project.filePath(QStringLiteral("moved.pdf"))).constData(),
                        nativePath(project.filePath(QStringLiteral("timetable-link.pdf"))).constData()),
              0);
    ASSERT_EQ(::mkfifo(nativePath(project.filePath(QStringLiteral("timetable-pipe.pdf"))).constData(), 0600), 0);
    const QString gone = QStringLiteral("第 3 周课表.pdf");
    QFile listed(project.filePath(gone));
    ASSERT_TRUE(listed.open(QIODevice::WriteOnly) && listed.write("%PDF-1.4\n") > 0);
    listed.close();
    openSyncedWindow(GetParam());
    useStoreScenario();
    window->resize(700, 500);
    openSchedulePage();
    openSheetAt(project.path());
    EXPECT_FALSE(isShown(QStringLiteral("openFileProblem")));

    enum class Open { ReturnKey, Mouse, ScreenReader };
    const struct {
        QString typed;
        Open how;
        QString said;
    } cases[] = {
        {QStringLiteral("课表 2026 秋季.png"), Open::ReturnKey, noSuchFile(QStringLiteral("课表 2026 秋季.png"))},
        {QStringLiteral("no-such-folder/timetable.pdf"), Open::Mouse,
         noSuchFile(QStringLiteral("no-such-folder/timetable.pdf"))},
        {QStringLiteral("timetable-link.pdf"), Open::ScreenReader, noSuchFile(QStringLiteral("timetable-link.pdf"))},
        {QStringLiteral("timetable-pipe.pdf"), Open::ReturnKey, notOpened(QStringLiteral("timetable-pipe.pdf"))},
        {QStringLiteral("/dev/null"), Open::ScreenReader, notOpened(QStringLiteral("/dev/null"))},
    };
    QQuickItem* name = find(QStringLiteral("openFileName"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        name->forceActiveFocus(Qt::TabFocusReason);
        pressKey(Qt::Key_A, Qt::ControlModifier);
        typeText(c.typed);
        switch (c.how) {
        case Open::ReturnKey: pressKey(Qt::Key_Return); break;
        case Open::Mouse: click("openFileOpen"); break;
        case Open::ScreenReader:
            accessibleAction(find(QStringLiteral("openFileOpen")), QAccessibleActionInterface::pressAction());
            break;
        }
        settle();
        ASSERT_TRUE(isShown(QStringLiteral("openFileProblem"))) << "the sheet says nothing";
        EXPECT_EQ(visibleText(QStringLiteral("openFileProblem")).toStdString(), c.said.toStdString());
        EXPECT_TRUE(isShown(QStringLiteral("openFileSheet")));
        EXPECT_EQ(name->property("text").toString().toStdString(), c.typed.toStdString());
        EXPECT_FALSE(store->timetableImport().importingSchedule());
    }
    const QStringList problems = layoutProblems(window);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    saveScreenshot(QStringLiteral("open-sheet-no-such-file-700x500"));
    // The student corrects the name: the message is about the old one.
    name->forceActiveFocus(Qt::TabFocusReason);
    pressKey(Qt::Key_Backspace);
    settle();
    EXPECT_FALSE(isShown(QStringLiteral("openFileProblem")));

    // A file listed when the folder was entered, deleted before its row is
    // opened.
    ASSERT_TRUE(isShown(QStringLiteral("openFileEntry-") + gone));
    ASSERT_TRUE(QFile::remove(project.filePath(gone)));
    doubleClick(find(QStringLiteral("openFileEntry-") + gone), [](QPointF) {});
    settle();
    ASSERT_TRUE(isShown(QStringLiteral("openFileProblem"))) << "the sheet says nothing of the row";
    EXPECT_EQ(visibleText(QStringLiteral("openFileProblem")).toStdString(), noSuchFile(gone).toStdString());
    EXPECT_FALSE(store->timetableImport().importingSchedule());

    click("openFileCancel");
    waitUntil([&] { return !isShown(QStringLiteral("openFileSheet")); }, QStringLiteral("the sheet cancelled"));
    settle();
    EXPECT_TRUE(loggedRequests(QStringLiteral("personal-context")).empty());
    EXPECT_FALSE(isShown(QStringLiteral("scheduleReviewContent")));
    EXPECT_FALSE(isShown(QStringLiteral("scheduleMessage")));
    EXPECT_FALSE(QFileInfo::exists(schedulePath()));

    // Opened again, the sheet starts without the old message.
    click("scheduleImportButton");
    waitUntil([&] { return isShown(QStringLiteral("openFileSheet")); }, QStringLiteral("the open sheet again"));
    EXPECT_FALSE(isShown(QStringLiteral("openFileProblem")));
    pressKey(Qt::Key_Escape);
    waitUntil([&] { return !isShown(QStringLiteral("openFileSheet")); }, QStringLiteral("the sheet closed"));
}

// What the student may not open: a file that may not be read, typed or
// opened from its row, and a folder that may not be listed (not to be
// read, or read but not looked into), typed, opened from its row or
// reached by "Up". The sheet stays where it was with the name and says
// that it could not open it; nothing is read. A sheet that opens again in
// a folder no longer listed says so too. The mode bits bind the test also
// when it runs as root.
TEST_P(TimetableImportMissingFile, TheSheetSaysWhatTheStudentMayNotOpen)
{
    const QDir place(project.path());
    // Were it read, its classes would come to review.
    const QString picture = QStringLiteral("课表 第 2 周.png");
    ASSERT_TRUE(timetablePicture(QSize(1500, 1000), {{"Monday", {60, 80}, 30}, {"Tuesday", {340, 80}, 30}},
                                 {{QRect(60, 200, 300, 220), QColor(250, 170, 170), {"MATH 221", "LEC0101", "10:00-11:00"}}})
                    .save(place.filePath(picture)));
    for (const char* folder : {"locked", "unsearchable", "passage/week"})
        ASSERT_TRUE(place.mkpath(QString::fromLatin1(folder)));
    ASSERT_TRUE(QFile::copy(place.filePath(picture), place.filePath(QStringLiteral("unsearchable/timetable.png"))));
    // A link into a folder that may not be looked into takes only its own
    // row out of the listing.
    ASSERT_TRUE(QFile::copy(place.filePath(picture), place.filePath(QStringLiteral("locked/hidden.png"))));
    ASSERT_EQ(::symlink("locked/hidden.png", nativePath(place.filePath(QStringLiteral("elsewhere.png"))).constData()), 0);
    const struct {
        const char* path;
        mode_t mode;
    } modes[] = {{"课表 第 2 周.png", 0}, {"locked", 0}, {"unsearchable", 0400}, {"passage", 0100}};
    for (const auto& m : modes)
        ASSERT_EQ(::chmod(nativePath(place.filePath(QString::fromUtf8(m.path))).constData(), m.mode), 0) << m.path;
    // Open again for the project's removal.
    const auto reopen = qScopeGuard([&] {
        for (const auto& m : modes)
            ::chmod(nativePath(place.filePath(QString::fromUtf8(m.path))).constData(), 0700);
    });
    openSyncedWindow(GetParam());
    useStoreScenario();
    openSchedulePage();
    openSheetAt(project.path());
    const FileModesEnforced enforced;
    ASSERT_FALSE(enforced.failed());

    enum class Open { Typed, Row, Up };
    const struct {
        QString name;
        Open how;
        QString said;
    } cases[] = {
        {picture, Open::Typed, notOpened(picture)},
        {picture, Open::Row, notOpened(picture)},
        {QStringLiteral("locked"), Open::Typed, folderNotOpened(QStringLiteral("locked"))},
        {QStringLiteral("locked"), Open::Row, folderNotOpened(QStringLiteral("locked"))},
        {QStringLiteral("unsearchable"), Open::Row, folderNotOpened(QStringLiteral("unsearchable"))},
        {QStringLiteral("unsearchable/timetable.png"), Open::Typed,
         notOpened(QStringLiteral("unsearchable/timetable.png"))},
        {QStringLiteral("passage"), Open::Up, folderNotOpened(QStringLiteral("passage"))},
    };
    QQuickItem* name = find(QStringLiteral("openFileName"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QString folder = project.path();
        switch (c.how) {
        case Open::Typed:
            name->forceActiveFocus(Qt::TabFocusReason);
            pressKey(Qt::Key_A, Qt::ControlModifier);
            typeText(c.name);
            pressKey(Qt::Key_Return);
            break;
        case Open::Row:
            doubleClick(find(QStringLiteral("openFileEntry-") + c.name), [](QPointF) {});
            break;
        case Open::Up:
            // Reached through the folder it may not list, which may be
            // passed through.
            folder = place.filePath(QStringLiteral("passage/week"));
            name->forceActiveFocus(Qt::TabFocusReason);
            pressKey(Qt::Key_A, Qt::ControlModifier);
            typeText(folder);
            pressKey(Qt::Key_Return);
            waitUntil([&] { return visibleText(QStringLiteral("openFileFolder")) == folder; },
                      QStringLiteral("the folder entered"));
            click("openFileUp");
            break;
        }
        settle();
        ASSERT_TRUE(isShown(QStringLiteral("openFileProblem"))) << "the sheet says nothing";
        EXPECT_EQ(visibleText(QStringLiteral("openFileProblem")).toStdString(), c.said.toStdString());
        EXPECT_TRUE(isShown(QStringLiteral("openFileSheet")));
        EXPECT_EQ(visibleText(QStringLiteral("openFileFolder")), folder) << "the sheet moved";
        EXPECT_FALSE(store->timetableImport().importingSchedule());
        if (c.how == Open::Up) {
            // Back to where the others were opened.
            name->forceActiveFocus(Qt::TabFocusReason);
            pressKey(Qt::Key_A, Qt::ControlModifier);
            typeText(project.path());
            pressKey(Qt::Key_Return);
            waitUntil([&] { return visibleText(QStringLiteral("openFileFolder")) == project.path(); },
                      QStringLiteral("the project folder again"));
            EXPECT_FALSE(isShown(QStringLiteral("openFileProblem")));
            EXPECT_TRUE(isShown(QStringLiteral("openFileEntry-") + picture));
        }
    }
    const QStringList problems = layoutProblems(window);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();

    // The sheet opens again where it was left, which the student may no
    // longer list: it stands there, empty, and says so.
    const QString week = place.filePath(QStringLiteral("passage/week"));
    name->forceActiveFocus(Qt::TabFocusReason);
    pressKey(Qt::Key_A, Qt::ControlModifier);
    typeText(week);
    pressKey(Qt::Key_Return);
    waitUntil([&] { return visibleText(QStringLiteral("openFileFolder")) == week; }, QStringLiteral("the week folder"));
    pressKey(Qt::Key_Escape);
    waitUntil([&] { return !isShown(QStringLiteral("openFileSheet")); }, QStringLiteral("the sheet cancelled"));
    ASSERT_EQ(::chmod(nativePath(week).constData(), 0), 0);
    const auto reopenWeek = qScopeGuard([&] { ::chmod(nativePath(week).constData(), 0700); });
    click("scheduleImportButton");
    waitUntil([&] { return isShown(QStringLiteral("openFileSheet")); }, QStringLiteral("the open sheet again"));
    settle();
    EXPECT_EQ(visibleText(QStringLiteral("openFileFolder")), week);
    ASSERT_TRUE(isShown(QStringLiteral("openFileProblem"))) << "the sheet says nothing of its folder";
    EXPECT_EQ(visibleText(QStringLiteral("openFileProblem")).toStdString(),
              folderNotOpened(QStringLiteral("week")).toStdString());

    pressKey(Qt::Key_Escape);
    waitUntil([&] { return !isShown(QStringLiteral("openFileSheet")); }, QStringLiteral("the sheet cancelled"));
    settle();
    EXPECT_FALSE(isShown(QStringLiteral("scheduleReviewContent")));
    EXPECT_FALSE(isShown(QStringLiteral("scheduleMessage")));
    EXPECT_TRUE(loggedRequests(QStringLiteral("personal-context")).empty());
}

// The desktop's own dialog answers with a file that is not there (moved or
// deleted after it was chosen): the import says so on the Schedule page,
// in the interface language also after a switch, reads nothing and leaves
// the button ready for another file.
TEST_P(TimetableImportMissingFile, AFileTheDesktopsDialogNamesThatIsNotThereIsSaidSo)
{
    FakeFileChooserPortal* portal = usePortal();
    ASSERT_TRUE(portal);
    openSyncedWindow(GetParam());
    useStoreScenario();
    openSchedulePage();

    click("scheduleImportButton");
    waitUntil([&] { return portal->calls().size() == 1; }, QStringLiteral("the portal's OpenFile call"));
    portal->answerChosen(project.filePath(QStringLiteral("课表 2026 秋季.pdf")));
    waitUntil([&] { return !store->timetableImport().importingSchedule() && isShown(QStringLiteral("scheduleMessage")); },
              QStringLiteral("the import's end"));
    EXPECT_EQ(visibleText(QStringLiteral("scheduleMessage")).toStdString(),
              words({"未能打开文件，因为没有这个文件。", "The file couldn’t be opened because there is no such file."})
                  .toStdString());
    EXPECT_TRUE(find(QStringLiteral("scheduleImportButton"))->isEnabled());
    EXPECT_FALSE(isShown(QStringLiteral("scheduleReviewContent")));
    EXPECT_TRUE(loggedRequests(QStringLiteral("personal-context")).empty());
    EXPECT_FALSE(QFileInfo::exists(schedulePath()));
    saveScreenshot(QStringLiteral("timetable-import-no-such-file"));

    // The message stays until the next import and follows a switch of the
    // interface language.
    const UILanguage other = GetParam() == UILanguage::Chinese ? UILanguage::English : UILanguage::Chinese;
    click(QStringLiteral("sidebarRow-settings"));
    click(other == UILanguage::Chinese ? "languageOption-0" : "languageOption-1");
    waitUntil([&] { return languagePreference().current() == other; }, QStringLiteral("the language switch"));
    openSchedulePage();
    EXPECT_EQ(visibleText(QStringLiteral("scheduleMessage")).toStdString(),
              other == UILanguage::Chinese ? "未能打开文件，因为没有这个文件。"
                                           : "The file couldn’t be opened because there is no such file.");
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TimetableImportMissingFile,
                         ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test

