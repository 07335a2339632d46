// "Share feedback" as a student uses it: the settings link opens the
// feedback window; secrets typed into the description never reach the
// preview for the developer, the copied text or the exported bundle, whose
// every file is unpacked and searched; the review sheet shows the exact
// record, queues it only after the student confirms having checked it, and
// the receiver gets that record. Both languages.
#include "support/driven_window.h"
#include "support/loopback_deployment.h"
#include "support/fake_file_chooser_portal.h"
#include "support/loopback_http_server.h"
#include "support/private_session_bus.h"

#include <QRegularExpression>
#include <QtQuickTest/quicktest.h>
#include <QTemporaryDir>

#include "../product/zip_contents.h"
#include "app/product/fernwhistle_feedback.h"
#include "product/feedback_document.h"
#include "product/feedback_receiver.h"

#include <QScopeGuard>
#include "product/feedback_redaction.h"
#include "platform/desktop_file_portal.h"
#include "product/services/telemetry/product_telemetry_client.h"

#include <QAccessibleActionInterface>
#include <QDir>
#include <QFile>

#include <QClipboard>
#include <QGuiApplication>

namespace fw::test {
namespace {

// The receiver acknowledges exactly the message it was sent.
HttpAnswer acknowledgeFeedback(const HttpRequest& request)
{
    const Json body = Json::parse(request.body.toStdString());
    return HttpAnswer::of(200, QByteArray::fromStdString(
                                   Json{{"schema", 1}, {"acknowledged_ids", Json::array({body["feedback_id"]})}}.dump()));
}

const QString kToken = QStringLiteral("sk9Q2x7LmN4pR8tV1wY5zA3bC6dE0fG");
const QString kPassword = QStringLiteral("hunter2-Secret");
const QString kEmail = QStringLiteral("ada.student@example.edu");

class FeedbackWindow : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    void SetUp() override
    {
        DrivenWindowTest::SetUp();
        server.setHandler(acknowledgeFeedback);
        const ProductDeployment deployment = loopbackDeployment(server.url(), LoopbackFeedback::On);
        client = std::make_unique<ProductTelemetryClient>(telemetryFolder(), deployment, QStringLiteral("1.2.3"),
                                                          QStringLiteral("45"), true, clock, redactOutgoingFeedbackText);
        FeedbackReceiver::setCurrent(client.get());
        FeedbackModel* model = FernwhistleFeedback::shared().model();
        model->setDescription(QString());
        model->setIncludeDiagnostics(false);
        // The report outlives its window, as it does for a student, so a
        // copy or export in an earlier test would leave its message here.
        model->setMessage(QString());
        model->dismissPreview();
    }
    void TearDown() override
    {
        FernwhistleFeedback::shared().model()->chooseSaveFile = {};
        setFilePortalBus(std::nullopt);
        FeedbackReceiver::setCurrent(nullptr);
        DrivenWindowTest::TearDown();
        client.reset();
    }

    bool chinese() const { return GetParam() == UILanguage::Chinese; }
    QString text(const char* zh, const char* en) const { return QString::fromUtf8(chinese() ? zh : en); }
    QString telemetryFolder() const { return project.filePath(QStringLiteral("data/product_telemetry")); }

    // Types the description and opens the review sheet from the preview
    // button.
    void openReview(QQuickWindow* feedback, const QString& description)
    {
        click(find("feedbackDescription", feedback));
        typeText(description, feedback);
        QQuickItem* previewButton = find("feedbackPreviewButton", feedback);
        waitUntil([&] { return previewButton->property("enabled").toBool(); }, "the preview button enabled");
        click(previewButton);
        waitUntil([&] { return isShown("feedbackReviewText", feedback); }, "the review sheet");
    }

    // The record the sheet shows, read back.
    Json shownRecord(QQuickWindow* feedback) const
    {
        const auto record = parseJsonObject(visibleText(find("feedbackReviewText", feedback)).toUtf8());
        if (!record)
            throw DrivenFailure("the review sheet shows no JSON record");
        return *record;
    }

    // The view that scrolls the form above the button bar.
    QQuickItem* formView(QQuickWindow* feedback) const
    {
        QQuickItem* form = nullptr;
        for (QQuickItem* item = find("feedbackDescription", feedback); item; item = item->parentItem()) {
            if (item->inherits("QQuickFlickable"))
                form = item;
        }
        return form;
    }

    static void expectNoSecrets(const QString& text, const std::string& where)
    {
        for (const QString& secret : {kToken, kPassword, kEmail, QStringLiteral("hunter2")})
            EXPECT_FALSE(text.contains(secret)) << where << " holds " << secret.toStdString();
    }

    LoopbackHttpServer server;
    std::unique_ptr<ProductTelemetryClient> client;
};

TEST_P(FeedbackWindow, SecretsNeverLeaveInThePreviewTheCopyOrTheBundle)
{
    const bool chinese = GetParam() == UILanguage::Chinese;
    openSyncedWindow(GetParam());
    QQuickWindow* feedback = openFeedback();
    EXPECT_EQ(feedback->title(), chinese ? QStringLiteral("反馈问题") : QStringLiteral("Share feedback"));
    EXPECT_TRUE(visibleText(find("feedbackCategory", feedback)).contains(chinese ? QStringLiteral("漏了任务")
                                                                                  : QStringLiteral("Missing task")));

    // Nothing typed: nothing to preview.
    QQuickItem* previewButton = find("feedbackPreviewButton", feedback);
    EXPECT_FALSE(previewButton->property("enabled").toBool());

    click(find("feedbackDescription", feedback));
    typeText(QStringLiteral("Deadline wrong. password: ") + kPassword + QStringLiteral("\nmy key ") + kToken
                 + QStringLiteral(" mail ") + kEmail,
             feedback);
    waitUntil([&] { return previewButton->property("enabled").toBool(); }, "the preview button enabled");

    click(previewButton);
    waitUntil([&] { return isShown("feedbackReviewText", feedback); }, "the preview");
    const QString preview = visibleText(find("feedbackReviewText", feedback));
    // The outgoing pass runs over the locally redacted text.
    const QString message = stringValue(shownRecord(feedback), "message");
    EXPECT_TRUE(message.startsWith(QStringLiteral("Deadline wrong. [已移除敏感内容]"))) << message.toStdString();
    expectNoSecrets(preview, "the preview");
    click(find("feedbackReviewClose", feedback));
    waitUntil([&] { return !isShown("feedbackReviewText", feedback); }, "the preview closed");

    click(find("feedbackCopyButton", feedback));
    waitUntil([&] { return isShown("feedbackMessage", feedback); }, "the copy message");
    EXPECT_EQ(visibleText(find("feedbackMessage", feedback)),
              chinese ? QStringLiteral("已复制经过敏感内容过滤的反馈文字。请检查后再发送。")
                      : QStringLiteral("Copied with sensitive content filtered. Review before sending."));
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(chinese ? QStringLiteral("[已移除敏感内容]") : QStringLiteral("[Sensitive content removed]")))
        << copied.toStdString();
    expectNoSecrets(copied, "the copied text");

    // The bundle, with diagnostics.
    click(find("feedbackIncludeDiagnostics", feedback));
    QTemporaryDir target;
    const QString destination = target.filePath(QStringLiteral("report.zip"));
    QString proposed;
    FernwhistleFeedback::shared().model()->chooseSaveFile = [&](const SaveFileRequest& request, FileChooserAnswer answer) {
        proposed = request.proposedName;
        answer(destination);
    };
    click(find("feedbackExportButton", feedback));
    const QString exported = chinese ? QStringLiteral("已导出。请检查后再分享；不会自动上传。")
                                     : QStringLiteral("Exported. Review the bundle before sharing; nothing is uploaded "
                                                      "automatically.");
    waitUntil([&] { return isShown("feedbackMessage", feedback) && visibleText(find("feedbackMessage", feedback)) == exported; },
              "the export message");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Fernwhistle-Feedback-\\d+\\.zip$")).match(proposed).hasMatch())
        << proposed.toStdString();
    const QMap<QString, QByteArray> entries = zipContents(destination);
    ASSERT_EQ(entries.keys(), QStringList{QStringLiteral("feedback.json")});
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry)
        expectNoSecrets(QString::fromUtf8(entry.value()), entry.key().toStdString());
    const auto document = parseJsonObject(entries.value(QStringLiteral("feedback.json")));
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->contains("diagnostics"));
    EXPECT_TRUE(stringValue(*document, "description").startsWith(QStringLiteral("Deadline wrong.")));
}

// The form and the review sheet as a keyboard reaches them: Tab leaves the
// description for the next control instead of typing into it, and Escape
// closes the review back onto the button that opened it.
TEST_P(FeedbackWindow, TheFormAndItsPreviewAreWalkedWithTheKeyboard)
{
    openSyncedWindow(GetParam());
    FernwhistleFeedback::shared().model()->setDescription(QStringLiteral("The week view skips Monday."));
    QQuickWindow* feedback = openFeedback();
    walkWindow(feedback);
    EXPECT_EQ(FernwhistleFeedback::shared().model()->description(), QStringLiteral("The week view skips Monday."))
        << "Tab typed into the description";
    walkSheetFrom(find("feedbackPreviewButton", feedback), "feedbackReviewSheet", feedback);
}

// A home of the test's own, whose documents folder the save panel proposes.
class SaveHome {
public:
    SaveHome()
    {
        QDir().mkpath(documents() + QStringLiteral("/reports"));
    }
    QString documents() const { return m_home.filePath(QStringLiteral("Documents")); }

private:
    QTemporaryDir m_home;
    ScopedEnv m_homeVariable{"HOME", m_home.path().toUtf8()};
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8()};
};

class FeedbackSaveSheet : public FeedbackWindow {
protected:
    enum class Accept { Mouse, Keyboard, Accessibility };

    // Export, and the sheet shows over the feedback form.
    QQuickItem* openSheet(QQuickWindow* feedback)
    {
        click(find("feedbackExportButton", feedback));
        waitUntil([&] { return isShown("saveFileSheet", feedback); }, "the save sheet");
        return find("saveFileSheet", feedback);
    }
    // Types over the whole file name, as a student replacing it does.
    void typeFileName(QQuickWindow* feedback, const QString& name)
    {
        QQuickItem* field = find("saveFileName", feedback);
        if (!field->hasActiveFocus())
            click(field);
        pressKey(Qt::Key_A, Qt::ControlModifier, feedback);
        typeText(name, feedback);
        EXPECT_EQ(field->property("text").toString(), name);
    }
    void accept(QQuickWindow* feedback, Accept how)
    {
        QQuickItem* save = find("saveFileSave", feedback);
        switch (how) {
        case Accept::Mouse:
            click(save);
            break;
        case Accept::Keyboard:
            pressKey(Qt::Key_Return, Qt::NoModifier, feedback);
            break;
        case Accept::Accessibility:
            accessible(save)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            break;
        }
    }
    void waitForBundle(const QString& path)
    {
        FeedbackModel* model = FernwhistleFeedback::shared().model();
        waitUntil([&] { return QFile::exists(path) && !model->exporting() && model->exportSucceeded() == true; },
                  QStringLiteral("the bundle at ") + path);
        EXPECT_EQ(zipContents(path).keys(), QStringList{QStringLiteral("feedback.json")}) << path.toStdString();
    }
};

// Where the desktop has no save dialog of its own, the window's sheet is a
// real save dialog: it proposes the name and the documents folder, says
// "Save", and writes where the student typed, whichever way Save is
// pressed.
TEST_P(FeedbackSaveSheet, WritesTheBundleWhereTheStudentTyped)
{
    const SaveHome home;
    QTemporaryDir elsewhere;
    openSyncedWindow(GetParam());
    QQuickWindow* feedback = openFeedback();

    QQuickItem* sheet = openSheet(feedback);
    EXPECT_EQ(visibleText(find("saveFileTitle", feedback)), text("导出反馈包", "Export feedback bundle"));
    EXPECT_EQ(visibleText(find("saveFileSave", feedback)), text("保存", "Save"));
    EXPECT_EQ(visibleText(find("saveFileCancel", feedback)), text("取消", "Cancel"));
    EXPECT_EQ(visibleText(find("saveFileFolder", feedback)), home.documents());
    QQuickItem* field = find("saveFileName", feedback);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Fernwhistle-Feedback-\\d+\\.zip$"))
                    .match(field->property("text").toString()).hasMatch())
        << field->property("text").toString().toStdString();
    EXPECT_TRUE(field->hasActiveFocus()) << "the file name does not take the keyboard";
    waitUntil([&] { return isShown("saveFileEntry-reports", feedback); }, "the reports folder in the list");

    // A name of one's own, in a folder of the list, by the mouse.
    click(findIn(sheet, QStringLiteral("saveFileEntry-reports")));
    waitUntil([&] { return visibleText(find("saveFileFolder", feedback)) == home.documents() + "/reports"; },
              "the reports folder entered");
    typeFileName(feedback, QStringLiteral("my report.zip"));
    accept(feedback, Accept::Mouse);
    waitForBundle(home.documents() + "/reports/my report.zip");
    EXPECT_FALSE(isShown("saveFileSheet", feedback));

    // A whole path typed is honoured, by the keyboard and by a screen reader.
    for (const Accept how : {Accept::Keyboard, Accept::Accessibility}) {
        const QString path = elsewhere.filePath(how == Accept::Keyboard ? "typed.zip" : "pressed.zip");
        openSheet(feedback);
        typeFileName(feedback, path);
        accept(feedback, how);
        waitForBundle(path);
        EXPECT_FALSE(isShown("saveFileSheet", feedback));
    }

    // An existing file is replaced only once the student says so.
    const QString existing = elsewhere.filePath("typed.zip");
    QFile::remove(existing);
    QFile old(existing);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older file");
    old.close();
    openSheet(feedback);
    typeFileName(feedback, existing);
    accept(feedback, Accept::Keyboard);
    waitUntil([&] { return isShown("saveFileReplaceQuestion", feedback); }, "the question before replacing");
    EXPECT_EQ(visibleText(find("saveFileReplaceQuestion", feedback)),
              text("“typed.zip”已存在。要替换它吗？", "“typed.zip” already exists. Do you want to replace it?"));
    EXPECT_TRUE(find("saveFileReplace", feedback)->hasActiveFocus());
    pressKey(Qt::Key_Space, Qt::NoModifier, feedback);
    waitForBundle(existing);
}

// Cancel, by its button or by Escape, writes nothing and leaves the form as
// it was.
// A double click on a folder of the save sheet enters that folder only:
// its own first folder, which takes the row under the pointer, takes no
// second press.
TEST_P(FeedbackSaveSheet, ADoubleClickOnAFolderEntersThatFolderOnly)
{
    const SaveHome home;
    const QString reports = home.documents() + QStringLiteral("/reports");
    ASSERT_TRUE(QDir().mkpath(reports + QStringLiteral("/2026")));
    openSyncedWindow(GetParam());
    QQuickWindow* feedback = openFeedback();
    openSheet(feedback);
    waitUntil([&] { return isShown("saveFileEntry-reports", feedback); }, "the reports folder in the list");
    doubleClick(find("saveFileEntry-reports", feedback), [&](QPointF pointer) {
        waitUntil([&] { return visibleText(find("saveFileFolder", feedback)) == reports; }, "the reports folder entered");
        waitUntil([&] { return isShown("saveFileEntry-2026", feedback); }, "the folder's own folder in the list");
        QQuickTest::qWaitForPolish(feedback);
        QQuickItem* arrived = find("saveFileEntry-2026", feedback);
        if (!arrived->contains(arrived->mapFromScene(pointer)))
            throw DrivenFailure("the folder's own folder did not come under the pointer");
    });
    settle();
    EXPECT_EQ(visibleText(find("saveFileFolder", feedback)).toStdString(), reports.toStdString())
        << "the second press entered the folder under it";
    EXPECT_TRUE(isShown("saveFileSheet", feedback));
}

TEST_P(FeedbackSaveSheet, CancelWritesNothing)
{
    const SaveHome home;
    QTemporaryDir elsewhere;
    openSyncedWindow(GetParam());
    QQuickWindow* feedback = openFeedback();
    QQuickItem* exportButton = find("feedbackExportButton", feedback);
    // The form keeps its last message for the process: whatever it is.
    const QString message = FernwhistleFeedback::shared().model()->message();
    for (const bool byEscape : {false, true}) {
        openSheet(feedback);
        typeFileName(feedback, elsewhere.filePath("never.zip"));
        if (byEscape)
            pressKey(Qt::Key_Escape, Qt::NoModifier, feedback);
        else
            click(find("saveFileCancel", feedback));
        waitUntil([&] { return !isShown("saveFileSheet", feedback); }, "the sheet closed");
        settle();
        EXPECT_FALSE(QFile::exists(elsewhere.filePath("never.zip")));
        EXPECT_FALSE(FernwhistleFeedback::shared().model()->exporting());
        EXPECT_EQ(FernwhistleFeedback::shared().model()->message(), message);
        EXPECT_TRUE(exportButton->hasActiveFocus()) << "the focus did not come back to the export button";
    }
    EXPECT_EQ(QDir(home.documents()).entryList(QDir::Files), QStringList());
}

// Where the desktop has the portal, its own dialog is asked, with the
// proposed name, folder, filter and a "Save" button; the bundle goes where
// it answers, a cancel writes nothing, and without a portal on the bus the
// window's sheet shows instead.
TEST_P(FeedbackSaveSheet, TheDesktopsOwnDialogIsAskedThroughThePortal)
{
    const SaveHome home;
    QTemporaryDir elsewhere;
    const PrivateSessionBus bus;
    ASSERT_TRUE(bus.failure().isEmpty()) << bus.failure().toStdString();
    FakeFileChooserPortal portal;
    QDBusConnection portalSide = bus.connect(QStringLiteral("fake-portal"));
    ASSERT_TRUE(portal.publish(portalSide));
    setFilePortalBus(bus.connect(QStringLiteral("program")));

    openSyncedWindow(GetParam());
    QQuickWindow* feedback = openFeedback();
    click(find("feedbackExportButton", feedback));
    waitUntil([&] { return portal.calls().size() == 1; }, "the portal's SaveFile call");
    const PortalCallSeen call = portal.calls().first();
    EXPECT_EQ(call.method, QStringLiteral("SaveFile"));
    EXPECT_EQ(call.title, text("导出反馈包", "Export feedback bundle"));
    EXPECT_EQ(call.acceptLabel, text("保存", "Save"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Fernwhistle-Feedback-\\d+\\.zip$")).match(call.currentName).hasMatch())
        << call.currentName.toStdString();
    EXPECT_EQ(call.currentFolder, home.documents());
    EXPECT_EQ(call.filterPatterns, (QStringList{QStringLiteral("ZIP 0 *.zip"), QStringLiteral("ZIP 0 *.ZIP")}));
    EXPECT_FALSE(call.modal);
    EXPECT_FALSE(isShown("saveFileSheet", feedback));

    const QString chosen = elsewhere.filePath("from the portal.zip");
    portal.answerChosen(chosen);
    waitForBundle(chosen);

    click(find("feedbackExportButton", feedback));
    waitUntil([&] { return portal.calls().size() == 2; }, "the second SaveFile call");
    QFile::remove(chosen);
    portal.answerCancelled();
    waitUntil([&] { return !FernwhistleFeedback::shared().model()->savePanel()->isOpen(); }, "the cancel");
    settle();
    EXPECT_FALSE(QFile::exists(chosen));
    EXPECT_FALSE(FernwhistleFeedback::shared().model()->exporting());

    // The portal gone from the bus: the window's own sheet.
    ASSERT_TRUE(portalSide.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop")));
    openSheet(feedback);
    click(find("saveFileCancel", feedback));
    waitUntil([&] { return !isShown("saveFileSheet", feedback); }, "the sheet closed");
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, FeedbackSaveSheet, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

// A student scrolls the form down to its buttons and presses Copy: the
// confirmation shows where they are looking, not below the window's edge.
TEST_P(FeedbackWindow, TheCopyConfirmationShowsInSight)
{
    openSyncedWindow(GetParam());
    FernwhistleFeedback::shared().model()->setDescription(QStringLiteral("The week view skips Monday."));
    QQuickWindow* feedback = openFeedback();
    settle();
    ASSERT_TRUE(QQuickTest::qWaitForPolish(feedback));
    ASSERT_FALSE(isShown("feedbackMessage", feedback));
    // The form scrolled to its end, as far as a student can scroll.
    QQuickItem* form = formView(feedback);
    ASSERT_NE(form, nullptr);
    form->setProperty("contentY", std::max(0.0, form->property("contentHeight").toReal() - form->height()));
    settle();
    click(find("feedbackCopyButton", feedback));
    waitUntil([&] { return isShown("feedbackMessage", feedback); }, "the copy message");
    settle();
    ASSERT_TRUE(QQuickTest::qWaitForPolish(feedback));
    QQuickItem* message = find("feedbackMessage", feedback);
    const QRectF box = message->mapRectToScene(QRectF(0, 0, message->width(), message->height()));
    EXPECT_TRUE(QRectF(QPointF(0, 0), feedback->size()).contains(box))
        << "the confirmation lies at " << box.top() << ".." << box.bottom() << " of a window " << feedback->height()
        << " high";
}

// Escape closes the window as Ctrl+W does, but while the review sheet or
// the issue type's list is open it closes only that.
TEST_P(FeedbackWindow, EscapeClosesTheWindowOnceNothingIsOpenOverIt)
{
    openSyncedWindow(GetParam());
    QQuickWindow* feedback = openFeedback();
    openReview(feedback, QStringLiteral("Timetable shows Friday twice."));
    pressKey(Qt::Key_Escape, Qt::NoModifier, feedback);
    waitUntil([&] { return !isShown("feedbackReviewText", feedback); }, "the review sheet closed by Escape");
    settle();
    EXPECT_TRUE(feedback->isVisible()) << "Escape on the sheet closed the window too";

    QQuickItem* category = find("feedbackCategory", feedback);
    click(category);
    QObject* list = category->property("popup").value<QObject*>();
    ASSERT_NE(list, nullptr);
    waitUntil([&] { return list->property("visible").toBool(); }, "the issue types");
    pressKey(Qt::Key_Escape, Qt::NoModifier, feedback);
    waitUntil([&] { return !list->property("visible").toBool(); }, "the issue types closed by Escape");
    settle();
    EXPECT_TRUE(feedback->isVisible()) << "Escape on the list closed the window too";

    click(find("feedbackDescription", feedback));
    pressKey(Qt::Key_Escape, Qt::NoModifier, feedback);
    waitUntil([&] { return !feedback->isVisible(); }, "the feedback window closed by Escape");
}

// The diagnostics explanation (long in English) is never cut by the button
// bar: in the window's first size the whole form fits above the buttons,
// also where a receiver that takes no feedback adds the disabled preview and
// its note to the bar (English wraps the three buttons to two rows); where
// the form is taller than the window its scroll bar shows, and at the
// window's smallest size scrolling brings the whole note into sight above
// the bar.
TEST_P(FeedbackWindow, TheDiagnosticsNoteIsWhollyInSightOrTheFormShowsItScrolls)
{
    ProductTelemetryClient unconfigured(telemetryFolder(), loopbackDeployment(server.url()), QStringLiteral("1.2.3"),
                                        QStringLiteral("45"), true, clock, redactOutgoingFeedbackText);
    FeedbackReceiver::setCurrent(&unconfigured);
    const auto restoreReceiver = qScopeGuard([&] { FeedbackReceiver::setCurrent(client.get()); });
    openSyncedWindow(GetParam());
    QQuickWindow* feedback = openFeedback();
    settle();
    ASSERT_TRUE(QQuickTest::qWaitForPolish(feedback));
    ASSERT_TRUE(isShown("feedbackNotConfigured", feedback));
    QQuickItem* form = nullptr;
    for (QQuickItem* item = find("feedbackDescription", feedback); item; item = item->parentItem()) {
        if (item->inherits("QQuickFlickable"))
            form = item;
    }
    ASSERT_NE(form, nullptr);
    EXPECT_LE(form->property("contentHeight").toReal(), form->height() + 0.5)
        << "in its first size " << feedback->width() << "x" << feedback->height()
        << " the window cuts its form at the button bar";
    for (const QSize size : {feedback->size(), feedback->minimumSize()}) {
        feedback->resize(size);
        settle();
        ASSERT_TRUE(QQuickTest::qWaitForPolish(feedback));
        QQuickItem* note = find("feedbackDiagnosticsNote", feedback);
        const QRectF shown = form->mapRectToScene(QRectF(0, 0, form->width(), form->height()));
        const QRectF box = note->mapRectToScene(QRectF(0, 0, note->width(), note->height()));
        const bool overflows = form->property("contentHeight").toReal() > form->height() + 0.5;
        QQuickItem* scrollBar = nullptr;
        for (QQuickItem* child : find("feedbackForm", feedback)->childItems()) {
            if (child->inherits("QQuickScrollBar") && child->property("orientation").toInt() == Qt::Vertical)
                scrollBar = child;
        }
        ASSERT_NE(scrollBar, nullptr);
        if (overflows) {
            EXPECT_TRUE(scrollBar->isVisible());
            EXPECT_EQ(scrollBar->property("policy").toInt(), 2 /* ScrollBar.AlwaysOn */)
                << "the form runs on under the buttons at " << size.width() << "x" << size.height()
                << " with no scroll bar";
        } else {
            EXPECT_FALSE(scrollBar->isVisible()) << "a scroll bar beside a form that fits, at " << size.width() << "x"
                                                 << size.height();
            EXPECT_LE(box.bottom(), shown.bottom() + 0.5) << "at " << size.width() << "x" << size.height();
        }
    }
    form->setProperty("contentY", std::max(0.0, form->property("contentHeight").toReal() - form->height()));
    settle();
    ASSERT_TRUE(QQuickTest::qWaitForPolish(feedback));
    QQuickItem* note = find("feedbackDiagnosticsNote", feedback);
    EXPECT_GE(note->height() + 0.5, note->property("contentHeight").toReal()) << "the note's own box cuts it";
    const QRectF shown = form->mapRectToScene(QRectF(0, 0, form->width(), form->height()));
    const QRectF box = note->mapRectToScene(QRectF(0, 0, note->width(), note->height()));
    EXPECT_LE(box.bottom(), shown.bottom() + 0.5)
        << "the note ends at " << box.bottom() << ", the form's view at " << shown.bottom();
    const QRectF actions = find("feedbackActions", feedback)->mapRectToScene(QRectF(0, 0, 1, 1));
    EXPECT_LE(box.bottom(), actions.top()) << "the note runs under the button bar";
}

// Made in one language and then switched to the other, the window fits its
// form again: the diagnostics note, longer in English, is not left cut at
// the button bar of a window sized for the shorter Chinese form.
TEST_P(FeedbackWindow, TheDiagnosticsNoteStaysInSightWhenTheLanguageChanges)
{
    ProductTelemetryClient unconfigured(telemetryFolder(), loopbackDeployment(server.url()), QStringLiteral("1.2.3"),
                                        QStringLiteral("45"), true, clock, redactOutgoingFeedbackText);
    FeedbackReceiver::setCurrent(&unconfigured);
    const auto restoreReceiver = qScopeGuard([&] { FeedbackReceiver::setCurrent(client.get()); });
    openSyncedWindow(chinese() ? UILanguage::English : UILanguage::Chinese);
    QQuickWindow* feedback = openFeedback();
    settle();
    ASSERT_TRUE(QQuickTest::qWaitForPolish(feedback));

    languagePreference().select(GetParam());
    waitUntil([&] { return feedback->title() == text("反馈问题", "Share feedback"); }, "the window in the other language");
    settle();
    ASSERT_TRUE(QQuickTest::qWaitForPolish(feedback));
    QQuickItem* form = formView(feedback);
    ASSERT_NE(form, nullptr);
    QQuickItem* note = find("feedbackDiagnosticsNote", feedback);
    const QRectF shown = form->mapRectToScene(QRectF(0, 0, form->width(), form->height()));
    const QRectF box = note->mapRectToScene(QRectF(0, 0, note->width(), note->height()));
    EXPECT_LE(form->property("contentHeight").toReal(), form->height() + 0.5)
        << "at " << feedback->width() << "x" << feedback->height() << " the window cuts its form at the button bar";
    EXPECT_LE(box.bottom(), shown.bottom() + 0.5)
        << "the note ends at " << box.bottom() << ", the form's view at " << shown.bottom();
    const QRectF actions = find("feedbackActions", feedback)->mapRectToScene(QRectF(0, 0, 1, 1));
    EXPECT_LE(box.bottom(), actions.top()) << "the note runs under the button bar";
}

TEST_P(FeedbackWindow, ABlankDescriptionKeepsThePreviewDisabled)
{
    openSyncedWindow(GetParam());
    QQuickWindow* feedback = openFeedback();
    click(find("feedbackDescription", feedback));
    typeText(QStringLiteral("   \n  "), feedback);
    settle();
    EXPECT_FALSE(find("feedbackPreviewButton", feedback)->property("enabled").toBool());
    EXPECT_FALSE(isShown("feedbackNotConfigured", feedback));
}

// The preview is offered only when something would go out: after a paste
// whose first 2,000 characters are blanks, the words that follow are cut
// away, so the button stays disabled and neither a click nor a screen
// reader's press shows a sheet; a word typed in front goes out.
TEST_P(FeedbackWindow, ThePreviewIsOfferedOnlyWhenSomethingWouldGoOut)
{
    openSyncedWindow(GetParam());
    FeedbackModel* model = FernwhistleFeedback::shared().model();
    model->setDescription(QString(2000, QLatin1Char(' ')) + QStringLiteral("The week view skips Monday."));
    QQuickWindow* feedback = openFeedback();
    QQuickItem* previewButton = find("feedbackPreviewButton", feedback);
    settle();
    EXPECT_FALSE(previewButton->isEnabled());
    QTest::mouseClick(feedback, Qt::LeftButton, Qt::NoModifier,
                      previewButton->mapToScene(QPointF(previewButton->width() / 2, previewButton->height() / 2)).toPoint());
    accessibleAction(previewButton, QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_FALSE(model->previewShown());
    EXPECT_FALSE(isShown("feedbackReviewText", feedback));

    click(find("feedbackDescription", feedback));
    pressKey(Qt::Key_Home, Qt::ControlModifier, feedback);
    typeText(QStringLiteral("Hi"), feedback);
    waitUntil([&] { return previewButton->isEnabled(); }, "the preview button enabled");
    accessibleAction(previewButton, QAccessibleActionInterface::pressAction());
    waitUntil([&] { return isShown("feedbackReviewText", feedback); }, "the review sheet");
    EXPECT_EQ(stringValue(shownRecord(feedback), "message"), QStringLiteral("Hi"));
}

// A receiver that takes no feedback: the preview button is disabled and
// stays so for a screen reader's press too; nothing is shown for review.
TEST_P(FeedbackWindow, ADisabledPreviewOpensNothingForAScreenReader)
{
    ProductTelemetryClient unconfigured(telemetryFolder(), loopbackDeployment(server.url()), QStringLiteral("1.2.3"),
                                        QStringLiteral("45"), true, clock, redactOutgoingFeedbackText);
    FeedbackReceiver::setCurrent(&unconfigured);
    openSyncedWindow(GetParam());
    FeedbackModel* model = FernwhistleFeedback::shared().model();
    model->setDescription(QStringLiteral("The week view skips Monday."));
    QQuickWindow* feedback = openFeedback();
    QQuickItem* previewButton = find("feedbackPreviewButton", feedback);
    EXPECT_TRUE(isShown("feedbackNotConfigured", feedback));
    EXPECT_FALSE(previewButton->isEnabled());
    accessibleAction(previewButton, QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_FALSE(model->previewShown());
    EXPECT_FALSE(isShown("feedbackReviewText", feedback));
    FeedbackReceiver::setCurrent(client.get());
}

TEST_P(FeedbackWindow, TheReviewSheetQueuesTheRecordItShowsOnlyOnceConfirmed)
{
    openSyncedWindow(GetParam());
    QQuickWindow* feedback = openFeedback();
    openReview(feedback, QStringLiteral("The due time looks an hour off."));

    const QStringList lines = visibleText(find("feedbackReviewSheet", feedback)).split(QLatin1Char('\n'));
    for (const QString& expected :
         {text("确认待发送内容", "Review content to send"), text("关闭", "Close"),
          text("仅发送下列内容。不会附带原诊断包、课程记录或匿名统计标识。",
               "Only the content below is sent. No original diagnostic bundle, course records or usage-statistics ID "
               "is attached."),
          text("主动反馈保留90天，到期按小时从服务数据库自动删除；失败可能延迟。在线删除后，Cloudflare免费版备份恢复历史可能额外保留最长7天。",
               "Reviewed feedback is retained for 90 days and expired rows are deleted hourly; failures may delay "
               "deletion. After online deletion, Cloudflare Free backup recovery history may additionally persist for "
               "up to 7 days."),
          text("我已核对全文，并移除了私人信息。", "I reviewed the full text and removed private information."),
          text("全文不得包含课程/作业名称、课程代码、老师、邮箱、成绩或凭据。",
               "Do not include course/assignment names, course codes, teachers, emails, grades or credentials."),
          text("过滤器只能识别常见格式，不能识别所有私人名称。请检查实际发送全文。",
               "The filter recognizes common formats, not every private name. Review the complete outgoing text."),
          text("确认并发送此反馈", "Confirm and send this feedback")})
        EXPECT_TRUE(lines.contains(expected)) << expected.toStdString();
    EXPECT_FALSE(isShown("feedbackReviewQueued", feedback));
    EXPECT_FALSE(isShown("feedbackReviewFailed", feedback));

    // Exactly the record that will be queued, keys sorted.
    const Json record = shownRecord(feedback);
    EXPECT_EQ(record.size(), 8u);
    EXPECT_EQ(record["schema"], 1);
    EXPECT_EQ(record["reviewed"], true);
    EXPECT_EQ(stringValue(record, "category"), QStringLiteral("missing_task"));
    EXPECT_EQ(stringValue(record, "message"), QStringLiteral("The due time looks an hour off."));
    EXPECT_EQ(stringValue(record, "app_version"), QStringLiteral("1.2.3"));
    EXPECT_EQ(stringValue(record, "app_build"), QStringLiteral("45"));
    EXPECT_EQ(stringValue(record, "occurred_at"), hourBucket(clock.now()));
    EXPECT_TRUE(visibleText(find("feedbackReviewText", feedback)).startsWith(QStringLiteral("{\n  \"app_build\": \"45\"")));

    QQuickItem* confirm = find("feedbackReviewConfirm", feedback);
    EXPECT_FALSE(confirm->isEnabled()) << "nothing is sent before the student confirms having checked it";
    feedback->resize(feedback->minimumSize());
    settle();
    saveScreenshot(QStringLiteral("feedback-review"), feedback);
    click(find("feedbackReviewChecked", feedback));
    waitUntil([&] { return confirm->isEnabled(); }, "the confirm button enabled");
    click(confirm);
    waitUntil([&] { return isShown("feedbackReviewQueued", feedback); }, "the queued note");
    EXPECT_EQ(visibleText(find("feedbackReviewQueued", feedback)),
              text("已保存至待发送队列；排队不代表开发者已收到。",
                   "Saved to the outgoing queue. Queuing does not mean the developer received it."));
    EXPECT_FALSE(confirm->isEnabled()) << "a queued message cannot be queued again";
    EXPECT_FALSE(isShown("feedbackReviewFailed", feedback));

    waitUntil([&] { return server.requests().size() == 1 && client->status().lastResult == ProductResult::sent; },
              "the receiver's acknowledgement");
    EXPECT_EQ(server.requests().at(0).path, "/v1/feedback");
    EXPECT_EQ(Json::parse(server.requests().at(0).body.toStdString()), record);
    click(find("feedbackReviewClose", feedback));
    waitUntil([&] { return !isShown("feedbackReviewText", feedback); }, "the sheet closed");
}

TEST_P(FeedbackWindow, ClosingSendsNothingAndAFailedSaveCanBeRetried)
{
    // A file where the queue's folder belongs: nothing can be saved.
    project.writeFile(QStringLiteral("data/product_telemetry"), "in the way");
    openSyncedWindow(GetParam());
    QQuickWindow* feedback = openFeedback();
    openReview(feedback, QStringLiteral("Timetable shows Friday twice."));
    click(find("feedbackReviewChecked", feedback));
    click(find("feedbackReviewClose", feedback));
    waitUntil([&] { return !isShown("feedbackReviewText", feedback); }, "the sheet closed");

    // Opened again: a fresh review, nothing checked. Escape closes it too.
    click(find("feedbackPreviewButton", feedback));
    waitUntil([&] { return isShown("feedbackReviewText", feedback); }, "the review sheet again");
    EXPECT_FALSE(find("feedbackReviewChecked", feedback)->property("checked").toBool());
    EXPECT_FALSE(find("feedbackReviewConfirm", feedback)->isEnabled());
    pressKey(Qt::Key_Escape, Qt::NoModifier, feedback);
    waitUntil([&] { return !isShown("feedbackReviewText", feedback); }, "the sheet closed by Escape");
    settle();
    EXPECT_TRUE(client->stateSnapshot().feedback.isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());

    click(find("feedbackPreviewButton", feedback));
    waitUntil([&] { return isShown("feedbackReviewText", feedback); }, "the review sheet a third time");
    click(find("feedbackReviewChecked", feedback));
    QQuickItem* confirm = find("feedbackReviewConfirm", feedback);
    click(confirm);
    waitUntil([&] { return isShown("feedbackReviewFailed", feedback); }, "the failure note");
    EXPECT_EQ(visibleText(find("feedbackReviewFailed", feedback)),
              text("未保存反馈，请稍后重试或使用原导出方式。",
                   "Feedback was not saved. Retry later or use the existing export."));
    EXPECT_FALSE(isShown("feedbackReviewQueued", feedback));
    EXPECT_TRUE(confirm->isEnabled()) << "a failed save can be tried again";
    EXPECT_TRUE(server.requests().isEmpty()) << "nothing unsaved is sent";
}

// Closing the window with the review sheet open dismisses the sheet: the
// window opens again at the form, whose controls answer, with no preview
// left from before.
TEST_P(FeedbackWindow, ClosingTheWindowDismissesItsReviewSheet)
{
    openSyncedWindow(GetParam());
    QQuickWindow* feedback = openFeedback();
    openReview(feedback, QStringLiteral("Timetable shows Friday twice."));
    FeedbackModel* model = FernwhistleFeedback::shared().model();
    ASSERT_TRUE(model->previewShown());
    feedback->close();
    waitUntil([&] { return !feedback->isVisible(); }, "the window closed");
    EXPECT_FALSE(model->previewShown());
    settle();
    EXPECT_TRUE(server.requests().isEmpty()) << "closing sends nothing";

    feedback = openFeedback();
    EXPECT_FALSE(isShown("feedbackReviewText", feedback));
    QQuickItem* box = find("feedbackIncludeDiagnostics", feedback);
    const bool before = model->includeDiagnostics();
    click(box);
    settle();
    EXPECT_EQ(model->includeDiagnostics(), !before);
    model->setIncludeDiagnostics(false);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, FeedbackWindow, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
