/*
 * Holds one feedback record, fixed at construction, and takes it through checking, sending and the
 * receiver's answer. sendReviewedFeedback() hands the record to the current receiver, whose
 * callback ends in finishSending(). State and language changes share the one changed() signal, so
 * the texts, the flags and confirmEnabled() are read again together.
 */
#include "product_feedback_review.h"

#include "core/bilingual_text.h"
#include "core/ui_language_preference.h"
#include "product/feedback_receiver.h"

#include <QPointer>

namespace fw {
namespace {

} // namespace

ProductFeedbackReview::ProductFeedbackReview(Json feedback, QObject* parent)
    : QObject(parent), m_feedback(std::move(feedback))
{
    connect(&UILanguagePreference::shared(), &UILanguagePreference::currentChanged, this,
            &ProductFeedbackReview::changed);
}

QString ProductFeedbackReview::outgoingFeedbackJSON() const
{
    return QString::fromStdString(m_feedback.dump(2));
}

FeedbackReviewTexts ProductFeedbackReview::texts() const
{
    return FeedbackReviewTexts{
        .title = bilingualText(u"确认待发送内容", u"Review content to send"),
        .close = bilingualText(u"关闭", u"Close"),
        .onlyThis = bilingualText(u"仅发送下列内容。不会附带原诊断包、课程记录或匿名统计标识。",
              u"Only the content below is sent. No original diagnostic bundle, course records or usage-statistics "
              u"ID is attached."),
        .retention = bilingualText(u"主动反馈保留90天，到期按小时从服务数据库自动删除；失败可能延迟。在线删除后，Cloudflare免费版备份恢复历史可能额外保留最长7天。",
              u"Reviewed feedback is retained for 90 days and expired rows are deleted hourly; failures may delay "
              u"deletion. After online deletion, Cloudflare Free backup recovery history may additionally persist "
              u"for up to 7 days."),
        .checkedToggle = bilingualText(u"我已核对全文，并移除了私人信息。", u"I reviewed the full text and removed private information."),
        .mustNotInclude = bilingualText(u"全文不得包含课程/作业名称、课程代码、老师、邮箱、成绩或凭据。",
              u"Do not include course/assignment names, course codes, teachers, emails, grades or credentials."),
        .filterNote = bilingualText(u"过滤器只能识别常见格式，不能识别所有私人名称。请检查实际发送全文。",
              u"The filter recognizes common formats, not every private name. Review the complete outgoing text."),
        .queuedNote = bilingualText(u"已保存至待发送队列；排队不代表开发者已收到。",
              u"Saved to the outgoing queue. Queuing does not mean the developer received it."),
        .failedNote = bilingualText(u"未保存反馈，请稍后重试或使用原导出方式。",
              u"Feedback was not saved. Retry later or use the existing export."),
        .confirm = m_sending ? bilingualText(u"保存中…", u"Saving…") : bilingualText(u"确认并发送此反馈", u"Confirm and send this feedback"),
    };
}

void ProductFeedbackReview::setChecked(bool checked)
{
    if (m_checked == checked)
        return;
    m_checked = checked;
    Q_EMIT changed();
}

bool ProductFeedbackReview::confirmEnabled() const
{
    const FeedbackReceiver* receiver = FeedbackReceiver::current();
    // A record already queued cannot be confirmed twice, and one being sent has to wait for its
    // answer. m_failed is left out on purpose of retrying: after a failure the same record can be
    // confirmed again.
    return m_checked && receiver && receiver->feedbackConfigured() && !m_sending && !m_queued;
}

void ProductFeedbackReview::sendReviewedFeedback()
{
    FeedbackReceiver* receiver = FeedbackReceiver::current();
    if (!confirmEnabled() || !receiver)
        return;
    // Set before the receiver is called: if the answer came within that call, setting it
    // afterwards would leave the review sending forever.
    m_sending = true;
    Q_EMIT changed();
    // The next preview deletes this review, perhaps before the answer arrives; the guarded pointer
    // then drops the answer.
    QPointer<ProductFeedbackReview> self(this);
    receiver->enqueueReviewedFeedback(m_feedback, [self](bool queued) {
        if (self)
            self->finishSending(queued);
    });
}

void ProductFeedbackReview::finishSending(bool queued)
{
    // All three flags change before the single signal, so no reader sees a mixed state. An answer
    // of false gives failed true and queued false, and since the check mark stays,
    // confirmEnabled() can be true again at once.
    m_sending = false;
    m_queued = queued;
    m_failed = !queued;
    Q_EMIT changed();
}

} // namespace fw
