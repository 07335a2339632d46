// "Share feedback" as a student uses it: the settings link opens the
// feedback window; secrets typed into the description never reach the
// preview for the developer, the copied text or the exported bundle, whose
// every file is unpacked and searched. Both languages.
#include "support/driven_window.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include "../product/zip_contents.h"
#include "app/product/fernwhistle_feedback.h"
#include "product/feedback_receiver.h"

#include <QClipboard>
#include <QGuiApplication>

namespace fw::test {
namespace {

class ConfiguredReceiver final : public FeedbackReceiver {
public:
    bool feedbackConfigured() const override { return true; }
    QString appVersion() const override { return QStringLiteral("1.0"); }
    QString appBuild() const override { return QStringLiteral("1"); }
};

const QString kToken = QStringLiteral("sk9Q2x7LmN4pR8tV1wY5zA3bC6dE0fG");
const QString kPassword = QStringLiteral("hunter2-Secret");
const QString kEmail = QStringLiteral("ada.student@example.edu");

class FeedbackWindow : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    void SetUp() override
    {
        DrivenWindowTest::SetUp();
        FeedbackReceiver::setCurrent(&m_receiver);
        FeedbackModel* model = FernwhistleFeedback::shared().model();
        model->setDescription(QString());
        model->setIncludeDiagnostics(false);
        model->dismissPreview();
    }
    void TearDown() override
    {
        FernwhistleFeedback::shared().model()->chooseSaveFile = {};
        FeedbackReceiver::setCurrent(nullptr);
        DrivenWindowTest::TearDown();
    }

    QQuickWindow* openFeedback()
    {
        click("sidebarRow-settings");
        click("settingsFeedbackButton");
        waitUntil([] { return FernwhistleFeedback::shared().window() && FernwhistleFeedback::shared().window()->isVisible(); },
                  "the feedback window");
        QQuickWindow* feedback = FernwhistleFeedback::shared().window();
        feedback->requestActivate();
        if (!QTest::qWaitForWindowActive(feedback, 60000))
            throw DrivenFailure("the feedback window never became active");
        return feedback;
    }

    static void expectNoSecrets(const QString& text, const std::string& where)
    {
        for (const QString& secret : {kToken, kPassword, kEmail, QStringLiteral("hunter2")})
            EXPECT_FALSE(text.contains(secret)) << where << " holds " << secret.toStdString();
    }

private:
    ConfiguredReceiver m_receiver;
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
    waitUntil([&] { return isShown("feedbackPreviewMessage", feedback); }, "the preview");
    const QString preview = visibleText(find("feedbackPreviewMessage", feedback));
    // The outgoing pass runs over the locally redacted text.
    EXPECT_TRUE(preview.startsWith(QStringLiteral("Deadline wrong. [已移除敏感内容]"))) << preview.toStdString();
    expectNoSecrets(preview, "the preview");
    click(find("feedbackPreviewClose", feedback));
    waitUntil([&] { return !isShown("feedbackPreviewMessage", feedback); }, "the preview closed");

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

INSTANTIATE_TEST_SUITE_P(BothLanguages, FeedbackWindow, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
