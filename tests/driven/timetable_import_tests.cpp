// Importing a personal timetable as a student does it: the Schedule page's
// import button, the file chooser, the review sheet with its cards and
// provenance lines, an edit, and the confirmation that saves the timetable,
// after which the page shows it; a cancelled review saves nothing.
#include "support/document_fixtures.h"
#include "support/driven_window.h"

#include "app/shell/shell_model.h"
#include "core/store/timetable_import.h"
#include "core/store/timetable_import_flow.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalSpy>

#include <array>

#include <sys/stat.h>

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

    // A one-page timetable PDF with a text layer: weekday headers, a time
    // axis and one coloured course block (MATH 221, Monday 10:00-11:00).
    QString timetablePdf()
    {
        const QString path = project.filePath(QStringLiteral("timetable.pdf"));
        const bool written = writePdf(path, 1, [](QPainter& painter, int) {
            painter.fillRect(QRect(80, 150, 100, 90), QColor(250, 170, 170));
            drawTexts(painter, {{"Monday", {90, 110}, 12},
                                {"Tuesday", {190, 110}, 12},
                                {"Wednesday", {290, 110}, 12},
                                {"Thursday", {390, 110}, 12},
                                {"Friday", {490, 110}, 12},
                                {"MATH", {88, 172}, 12},
                                {"221", {130, 172}, 12},
                                {"LEC0101", {88, 192}, 12},
                                {"10:00-11:00", {88, 212}, 11},
                                {"BA", {88, 232}, 11},
                                {"1130", {110, 232}, 11}});
        });
        EXPECT_TRUE(written);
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
    fileChooser = [&](const FileChooserRequest& request, const FileChooserAnswer& answer) {
        offered = request.allowedSuffixes;
        answer(pdf);
    };
    openSyncedWindow(GetParam());
    openSchedulePage();
    EXPECT_TRUE(visibleText(QStringLiteral("scheduleEmptyState")).contains(words({"还没有个人课表", "No personal schedule yet"})));
    EXPECT_FALSE(isShown(QStringLiteral("scheduleEditButton")));

    click("scheduleImportButton");
    EXPECT_EQ(offered, (QStringList{"png", "jpg", "jpeg", "pdf"}));
    waitUntil([&] { return isShown(QStringLiteral("draftCard")); }, QStringLiteral("the review sheet's card"));
    ASSERT_EQ(findAll(QStringLiteral("draftCard")).size(), 1);
    EXPECT_TRUE(visibleText(QStringLiteral("reviewMessage"))
                    .startsWith(words({"请逐项核对。", "Review each entry."})));
    EXPECT_EQ(field(QStringLiteral("draftCourseCode"))->property("text").toString(), QStringLiteral("MATH 221"));
    EXPECT_EQ(field(QStringLiteral("draftStartTime"))->property("text").toString(), QStringLiteral("10:00"));
    EXPECT_EQ(find(QStringLiteral("draftWeekdayPickerBox"))->property("currentText").toString(), words({"周一", "Mon"}));
    // Canvas's group for LEC0101 confirmed the printed room.
    EXPECT_TRUE(visibleText(QStringLiteral("draftLocationLines"))
                    .contains(words({"✓ 已核实 Canvas 本人分组：LEC0101", "✓ Your Canvas group verified: LEC0101"})));

    saveScreenshot(QStringLiteral("timetable-review"));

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

class TimetableImportDialog : public TimetableImport {};

// The window's own file dialog offers pictures and PDFs; a recognised
// picture goes to review, and cancelling the review leaves nothing saved.
TEST_P(TimetableImportDialog, RecognisedPictureCancelledSavesNothing)
{
    const QString png = project.filePath(QStringLiteral("timetable.png"));
    ASSERT_TRUE(timetablePicture(QSize(1500, 1000),
                                 {{"Monday", {60, 80}, 30}, {"Tuesday", {340, 80}, 30}, {"Wednesday", {620, 80}, 30}},
                                 {{QRect(60, 200, 300, 220), QColor(250, 170, 170), {"MATH 221", "LEC0101", "10:00-11:00"}}})
                    .save(png));
    openSyncedWindow(GetParam());
    openSchedulePage();
    click("scheduleImportButton");
    QObject* dialog = window->findChild<QObject*>(QStringLiteral("fileDialog"));
    ASSERT_NE(dialog, nullptr);
    waitUntil([&] { return dialog->property("visible").toBool(); }, QStringLiteral("the file dialog"));
    EXPECT_EQ(dialog->property("title").toString(), scheduleChooserMessage());
    EXPECT_EQ(dialog->property("nameFilters").toStringList(),
              QStringList{QStringLiteral("PNG JPG JPEG PDF (*.png *.PNG *.jpg *.JPG *.jpeg *.JPEG *.pdf *.PDF)")});

    // Cancelling the dialog starts nothing.
    QMetaObject::invokeMethod(dialog, "reject");
    settle();
    EXPECT_FALSE(store->timetableImport().importingSchedule());
    EXPECT_TRUE(find(QStringLiteral("scheduleImportButton"))->isEnabled());

    click("scheduleImportButton");
    waitUntil([&] { return dialog->property("visible").toBool(); }, QStringLiteral("the file dialog again"));
    // Offscreen the dialog is Qt's own QML one, whose file list a test
    // cannot pick from reliably: the chosen file is given as the dialog's
    // selection and the dialog reports it accepted, as picking does.
    dialog->setProperty("selectedFile", QUrl::fromLocalFile(png));
    QMetaObject::invokeMethod(dialog, "accepted");
    QMetaObject::invokeMethod(dialog, "close");
    EXPECT_EQ(visibleText(QStringLiteral("scheduleImportButton")), QStringLiteral("Parsing locally…"));
    EXPECT_FALSE(find(QStringLiteral("scheduleImportButton"))->isEnabled());
    waitUntil([&] { return !store->timetableImport().importingSchedule(); }, QStringLiteral("the picture to be read"));
    waitUntil([&] { return isShown(QStringLiteral("scheduleReviewContent")); }, QStringLiteral("the review sheet"));
    EXPECT_FALSE(findAll(QStringLiteral("draftCard")).isEmpty());

    click("reviewCancelButton");
    waitUntil([&] { return !isShown(QStringLiteral("scheduleReviewContent")); }, QStringLiteral("the sheet to close"));
    settle();
    EXPECT_FALSE(QFileInfo::exists(schedulePath()));
    EXPECT_TRUE(isShown(QStringLiteral("scheduleEmptyState")));
    EXPECT_FALSE(isShown(QStringLiteral("scheduleMessage")));
}

INSTANTIATE_TEST_SUITE_P(English, TimetableImportDialog, ::testing::Values(UILanguage::English),
                         [](const auto&) { return "English"; });

} // namespace
} // namespace fw::test
