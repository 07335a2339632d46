/*
 * Keeps one feedback report and turns it into clipboard text, an exported bundle or a preview
 * record for the receiver. Setters store a change and emit its signal; texts and labels are built
 * on each read, so a language change needs only the signals. Export runs in steps: a save chooser
 * answers, the document is built, a background queue writes it, and the main thread records the
 * outcome. Preview builds a record and wraps it in a review object.
 */
#include "feedback_model.h"

#include "core/bilingual_text.h"
#include "core/character_count.h"
#include "core/ui_language_preference.h"
#include "platform/clock.h"
#include "platform/native_path.h"
#include "platform/serial_queue.h"
#include "product/feedback_bundle.h"
#include "product/feedback_document.h"
#include "product/feedback_receiver.h"
#include "product/feedback_redaction.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QUuid>


namespace fw {
namespace {

// Applied by setDescription() through firstCharacters(): a text of 8001 characters, as that
// function counts them, is kept as its first 8000.
constexpr int kDescriptionLimit = 8000;

struct MessagePair {
    QStringView chinese;
    QStringView english;
};
constexpr MessagePair kCopied{u"已复制经过敏感内容过滤的反馈文字。请检查后再发送。",
                              u"Copied with sensitive content filtered. Review before sending."};
constexpr MessagePair kExported{u"已导出。请检查后再分享；不会自动上传。",
                                u"Exported. Review the bundle before sharing; nothing is uploaded automatically."};
constexpr MessagePair kExportFailed{u"导出失败，请换一个可写入的位置重试。",
                                    u"Export failed. Try a location you can write to."};
// feedbackMessageText() searches this list, so a status sentence missing here would stay in the
// language it was stored in.
constexpr MessagePair kMessages[]{kCopied, kExported, kExportFailed};

QString pairText(const MessagePair& pair)
{
    return bilingualText(pair.chinese.toString(), pair.english.toString());
}

} // namespace

// Finds the pair by its exact wording in either language, then builds the sentence anew through
// bilingualText(). An empty message equals no pair and comes back empty.
QString feedbackMessageText(const QString& message)
{
    for (const MessagePair& pair : kMessages) {
        if (message == pair.chinese)
            return pairText(pair);
    }
    for (const MessagePair& pair : kMessages) {
        if (message == pair.english)
            return pairText(pair);
    }
    return message;
}

FeedbackModel::FeedbackModel(QObject* parent) : QObject(parent), m_category(feedbackCategories().constFirst()) {}

void FeedbackModel::followLanguage(UILanguagePreference& preference)
{
    // showFeedbackWindow() calls this on each showing with the shared preference. Without the
    // disconnect every showing would add another connection, and one language change would emit
    // the signals several times.
    if (m_language)
        disconnect(m_language, nullptr, this, nullptr);
    m_language = &preference;
    connect(m_language, &UILanguagePreference::currentChanged, this, [this] {
        Q_EMIT textsChanged();
        Q_EMIT messageChanged();
    });
    Q_EMIT textsChanged();
    Q_EMIT messageChanged();
}

void FeedbackModel::setCategory(const QString& category)
{
    if (m_category == category)
        return;
    m_category = category;
    Q_EMIT categoryChanged();
}

int FeedbackModel::categoryIndex() const
{
    return static_cast<int>(feedbackCategories().indexOf(m_category));
}

void FeedbackModel::setCategoryIndex(int index)
{
    // An index outside the list, such as the -1 of an empty selection, leaves the category as it
    // was.
    if (index >= 0 && index < feedbackCategories().size())
        setCategory(feedbackCategories().at(index));
}

void FeedbackModel::setDescription(const QString& description)
{
    const QString kept = firstCharacters(description, kDescriptionLimit);
    // A cut text is published even when the model already held it, so the
    // editor that still shows the longer text takes the cut one.
    if (m_description == kept && kept == description)
        return;
    // The old flag is read before the update, and outgoingText() runs after m_description is set
    // because it redacts that member. When the outgoing text goes from empty to non-empty, the
    // flag turns true and previewEnabledChanged is emitted; further typing that keeps it non-empty
    // emits only descriptionChanged.
    const bool hadOutgoingText = m_hasOutgoingText;
    m_description = kept;
    m_hasOutgoingText = !outgoingText().isEmpty();
    Q_EMIT descriptionChanged();
    if (hadOutgoingText != m_hasOutgoingText)
        Q_EMIT previewEnabledChanged();
}

void FeedbackModel::setIncludeDiagnostics(bool include)
{
    if (m_includeDiagnostics == include)
        return;
    m_includeDiagnostics = include;
    Q_EMIT includeDiagnosticsChanged();
}

void FeedbackModel::setMessage(const QString& message)
{
    if (m_message == message)
        return;
    m_message = message;
    Q_EMIT messageChanged();
}

void FeedbackModel::setExporting(bool exporting)
{
    if (m_exporting == exporting)
        return;
    m_exporting = exporting;
    Q_EMIT exportingChanged();
    // The export button's text depends on m_exporting, so the texts must be read again too.
    Q_EMIT textsChanged();
}

QString FeedbackModel::messageText() const
{
    return feedbackMessageText(m_message);
}

FeedbackTexts FeedbackModel::texts() const
{
    return FeedbackTexts{
        .windowTitle = bilingualText(u"反馈问题", u"Share feedback"),
        .heading = bilingualText(u"帮助 Fernwhistle 变得更可靠", u"Help make Fernwhistle more reliable"),
        .intro = bilingualText(u"如果涉及漏任务或错误日期，请尽量立即反馈。", u"Report missing tasks and incorrect dates promptly."),
        .categoryLabel = bilingualText(u"问题类型", u"Issue type"),
        .whatHappened = bilingualText(u"发生了什么？", u"What happened?"),
        .secretsWarning = bilingualText(u"请勿填写 Token、密码、Cookie、验证码或访问码。也不要附上包含这些内容的截图。",
              u"Do not include tokens, passwords, cookies, verification codes, access codes, or screenshots "
              u"containing them."),
        .diagnosticsToggle = bilingualText(u"附带诊断信息", u"Include diagnostics"),
        .diagnosticsNote = bilingualText(u"仅包含版本、系统、课程代码、来源状态与安全性能计数。不读取登录凭据，不包含完整作业、成绩历史或提交文件。"
              u"不会自动上传。",
              u"Includes only version, system, course codes, source status, and safe performance counts. No "
              u"credentials, complete assignments, grade history, or submission files. Nothing is uploaded "
              u"automatically."),
        .copyButton = bilingualText(u"复制反馈文字", u"Copy feedback text"),
        .exportButton = m_exporting ? bilingualText(u"正在导出…", u"Exporting…") : bilingualText(u"导出反馈包", u"Export feedback bundle"),
        .exportPanelTitle = bilingualText(u"导出反馈包", u"Export feedback bundle"),
        .previewButton = bilingualText(u"预览发送给开发者的反馈", u"Preview feedback for the developer"),
        .notConfigured = bilingualText(u"接收方尚未配置，当前不发送；仍可复制或导出反馈。",
              u"Receiver is not configured. Nothing is sent; copy or export remains available."),
    };
}

QStringList FeedbackModel::categoryLabels() const
{
    QStringList labels;
    for (const QString& category : feedbackCategories())
        labels.append(feedbackCategoryLabel(category));
    return labels;
}

Json FeedbackModel::feedbackDocument() const
{
    return buildFeedbackDocument(m_category, m_description, m_includeDiagnostics ? &m_diagnostics : nullptr,
                                 currentFeedbackOrigin());
}

QString FeedbackModel::copyText() const
{
    const Json document = feedbackDocument();
    // Only version, build and timestamp come from the document; the description is redacted here
    // afresh. The replacement follows the redaction because it looks for the mark that redaction
    // leaves, and swaps it for one in the interface language.
    const QString description = redactFeedbackText(m_description)
                                    .replace(kLocalRedactionMark,
                                             bilingualText(kLocalRedactionMark, QStringLiteral("[Sensitive content removed]")));
    return QStringList{QStringLiteral("Fernwhistle Beta ") + stringValue(document, "version") + QStringLiteral(" (")
                           + stringValue(document, "build") + QLatin1Char(')'),
                       bilingualText(u"问题类型：", u"Issue type: ") + feedbackCategoryLabel(m_category), description,
                       bilingualText(u"记录时间：", u"Recorded: ") + stringValue(document, "timestamp")}
        .join(QLatin1Char('\n'));
}

void FeedbackModel::copyFeedbackText()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(copyText());
    }
    // Stored in Chinese whatever the interface language: messageText() finds the pair by this
    // wording and shows the current language.
    setMessage(kCopied.chinese.toString());
}

void FeedbackModel::exportFeedback(QWindow* from)
{
    if (m_exporting)
        return;
    const QString proposed = QStringLiteral("Fernwhistle-Feedback-")
        + QString::number(Clock::current().now().toSecsSinceEpoch()) + QStringLiteral(".zip");
    const QString title = texts().exportPanelTitle;
    // The chooser may answer after the model is gone, so the callback holds a guarded pointer. No
    // path or an empty one ends the attempt and leaves the message alone.
    QPointer<FeedbackModel> self(this);
    FileChooserAnswer answer = [self](const std::optional<QString>& path) {
        if (self && path && !path->isEmpty())
            self->startExport(*path);
    };
    const SaveFileRequest request{title, proposed, {QStringLiteral("zip")}};
    if (chooseSaveFile)
        chooseSaveFile(request, std::move(answer));
    else
        m_savePanel.ask(request, std::move(answer), from);
}

void FeedbackModel::startExport(const QString& destination)
{
    // Checked again because exporting is set only below, after the answer: two choosers can be
    // open at once, and the second answer must not start a second write.
    if (m_exporting)
        return;
    setExporting(true);
    // Clearing the old sentence also makes the result a change again: setMessage() would emit
    // nothing if a second export ended with the same words.
    setMessage(QString());
    // Built before the work is queued, so edits made during the write do not reach the bundle and
    // the worker never reads the model. The worker only carries self along; it is tested and used
    // back on the main thread.
    const Json document = feedbackDocument();
    QPointer<FeedbackModel> self(this);
    runOnGlobalQueue([self, document, destination] {
        const bool written = exportFeedbackBundle(document, destination);
        runOnMainThread([self, written] {
            if (!self)
                return;
            self->setExporting(false);
            // Set before the message, so a messageChanged handler already finds the new outcome;
            // this field has no signal of its own.
            self->m_exportSucceeded = written;
            // Stored in the language of the moment; shown in the current one.
            self->setMessage(pairText(written ? kExported : kExportFailed));
        });
    });
}

bool FeedbackModel::previewOffered() const
{
    return FeedbackReceiver::current() != nullptr;
}

bool FeedbackModel::receiverConfigured() const
{
    const FeedbackReceiver* receiver = FeedbackReceiver::current();
    return receiver && receiver->feedbackConfigured();
}

bool FeedbackModel::previewEnabled() const
{
    return receiverConfigured() && m_hasOutgoingText;
}

QString FeedbackModel::outgoingText() const
{
    return redactOutgoingFeedbackText(redactFeedbackText(m_description));
}

void FeedbackModel::receiverUpdated()
{
    Q_EMIT receiverChanged();
    Q_EMIT previewEnabledChanged();
}

void FeedbackModel::prepareRemotePreview()
{
    // The button is disabled then; a caller that asks anyway gets nothing to
    // queue either.
    const FeedbackReceiver* receiver = FeedbackReceiver::current();
    if (!receiver || !previewEnabled())
        return;
    const QString outgoing = outgoingText();
    // A snapshot of this moment: later edits to the form do not change it, and the diagnostics are
    // not read at all. Each call draws a new feedback_id, so previewing the same text twice gives
    // two distinct records.
    m_remotePreview = Json{{"schema", 1},
                           {"feedback_id", QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString()},
                           {"occurred_at", hourBucket(Clock::current().now()).toStdString()},
                           {"app_version", receiver->appVersion().toStdString()},
                           {"app_build", receiver->appBuild().toStdString()},
                           {"category", feedbackCategoryKey(m_category).toStdString()},
                           {"message", outgoing.toStdString()},
                           {"reviewed", true}};
    // Every preview starts a fresh review: nothing checked, nothing sent.
    if (m_review)
        m_review->deleteLater();
    // The review holds its own copy of the record, so dismissPreview() can reset m_remotePreview
    // while the closing sheet still shows it. Both members are set before the signal, since
    // previewShown and review are read again on it.
    m_review = new ProductFeedbackReview(*m_remotePreview, this);
    Q_EMIT remotePreviewChanged();
}

void FeedbackModel::dismissPreview()
{
    // Hiding the window and destroying it both lead here, so a repeated call must do nothing.
    if (!m_remotePreview)
        return;
    // The review stays with the closing sheet until the next preview
    // replaces it.
    m_remotePreview.reset();
    Q_EMIT remotePreviewChanged();
}

} // namespace fw
