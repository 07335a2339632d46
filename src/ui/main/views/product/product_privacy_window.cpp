/*
 * Shows the usage-statistics notice and passes its answer to the telemetry client.
 * showUsageNoticeAlert composes the texts from the client's deployment and stores the client and
 * the completion; respond then hands both to handleNoticeResponse, which acknowledges the choice
 * and schedules the completion. m_presenting guards both ends: no second notice opens while one is
 * up, and no answer counts without one.
 */
#include "product_privacy_window.h"

#include "window_sheets.h"

#include "core/bilingual_text.h"

#include <QTimer>

namespace fw {

ProductPrivacyWindow& ProductPrivacyWindow::shared()
{
    static ProductPrivacyWindow* instance = new ProductPrivacyWindow; // lives for the process
    return *instance;
}

// Drops an open notice without an answer: the client gets no acknowledgement and the stored
// completion is discarded, not run.
void ProductPrivacyWindow::resetForNewWindow()
{
    m_presenting = false;
    m_client = nullptr;
    m_completion = nullptr;
    Q_EMIT noticeChanged();
}

void ProductPrivacyWindow::showUsageNoticeAlert(ProductTelemetryClient* client, QQuickWindow* window,
                                                std::function<void()> completion)
{
    // The client is tested for null before its deployment and status are read. A refusal here
    // returns without running the completion, so callers cannot count on being called back.
    if (m_presenting || !client || !client->deployment().isConfigured() || !client->status().noticeRequired
        || !mayPresentSheet(window))
        return;
    const UILanguagePreference& language = m_language ? *m_language : UILanguagePreference::shared();
    const ProductDeployment& deployment = client->deployment();
    const QString receiver = deployment.receiverName;
    // A retention of 30 puts "30" into both texts; an unset one puts "0".
    const QString days = QString::number(deployment.retentionDays.value_or(0));
    // The texts are composed once and kept as strings, so an open notice stays in the language it
    // was opened in.
    m_message = bilingualText(QStringLiteral("产品使用统计说明"), QStringLiteral("Product usage statistics notice"), language);
    m_informative = bilingualText(
        QStringLiteral("接收方：") + receiver
            + QStringLiteral("。首次告知后默认开启基础使用统计；你可现在选择关闭，也可随时在设置关闭并清空待发送队列。首次告知前不发送。明细保留 ")
            + days
            + QStringLiteral(" 天。仅收集启动、打开、连接／同步结果、版本和用于去重的随机本机标识；不含课程、作业、老师、邮箱、成绩、凭据或浏览网址。主动反馈独立保留90天，另行逐字确认。到期数据按小时从服务数据库删除；失败可能延迟。在线删除后，Cloudflare免费版备份恢复历史可能额外保留最长7天。"),
        QStringLiteral("Receiver: ") + receiver
            + QStringLiteral(". Basic usage statistics are on by default after this first notice. You can turn them off now or later in Settings and clear pending data. Nothing is sent before this notice. Details are retained for ")
            + days
            + QStringLiteral(" days. Only launches, opens, connection/sync results, version and a random local ID for deduplication are collected. No courses, assignments, teachers, emails, grades, credentials or browsing URLs. Manual feedback is independently retained for 90 days and reviewed separately. Expired rows are deleted hourly; failures may delay deletion. After online deletion, Cloudflare Free backup recovery history may additionally persist for up to 7 days."),
        language);
    m_first = bilingualText(QStringLiteral("继续，保持默认开启"), QStringLiteral("Continue with statistics on"), language);
    m_second = bilingualText(QStringLiteral("关闭统计"), QStringLiteral("Turn statistics off"), language);
    m_client = client;
    m_completion = std::move(completion);
    // Set after the texts, client and completion, so that QML finds a complete notice when
    // noticeChanged makes it read the properties.
    m_presenting = true;
    Q_EMIT noticeChanged();
}

void ProductPrivacyWindow::respond(int response)
{
    if (!m_presenting)
        return;
    // The exchange empties m_completion before the answer is handled, so a completion runs at most
    // once. The client arrives as null if it was destroyed while the notice was open.
    handleNoticeResponse(response, m_client, std::exchange(m_completion, nullptr));
}

void ProductPrivacyWindow::handleNoticeResponse(int response, ProductTelemetryClient* client,
                                                std::function<void()> completion)
{
    m_presenting = false;
    Q_EMIT noticeChanged();
    // 1000 acknowledges with statistics on and 1001 with statistics off. Another value
    // acknowledges nothing, yet the completion below still runs.
    if (client && response == kFirstButton)
        client->acknowledgeNotice(true);
    else if (client && response == kSecondButton)
        client->acknowledgeNotice(false);
    // The completion runs from the event loop 200 ms later, when m_presenting is already false, so
    // this object no longer refuses a notice on its own account.
    if (completion)
        QTimer::singleShot(200, this, std::move(completion));
}

} // namespace fw
