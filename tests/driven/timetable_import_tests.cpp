// Importing a personal timetable as a student does it: the Schedule page's
// import button, the file chooser, the review sheet with its cards and
// provenance lines, an edit, and the confirmation that saves the timetable,
// after which the page shows it; a cancelled review saves nothing.
#include "support/document_fixtures.h"
#include "support/driven_window.h"

#include "app/shell/shell_model.h"
#include "core/store/timetable_import.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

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
    EXPECT_EQ(store->scheduleDraft().at(0).data["location"], "SS 2105");
    EXPECT_TRUE(store->scheduleDraft().at(0).data["end_time"].is_null());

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
    EXPECT_FALSE(store->importingSchedule());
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
    waitUntil([&] { return !store->importingSchedule(); }, QStringLiteral("the picture to be read"));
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
