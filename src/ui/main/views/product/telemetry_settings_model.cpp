/*
 * Composes the statistics section on demand from the client's deployment and status and the
 * interface language. No text or flag is stored, so a getter shows the state at the moment it is
 * read, and the changed signal tells QML to read again. Actions go the other way: setEnabled and
 * stopCollection reach the client, and reviewNotice goes to the shared privacy window. Without a
 * client the flags read false, the numbers 0 and the receiver's name empty.
 */
#include "telemetry_settings_model.h"

#include "product_privacy_window.h"

#include "core/bilingual_text.h"

namespace fw {

TelemetrySettingsModel::TelemetrySettingsModel(ProductTelemetryClient* client, UILanguagePreference& language,
                                               QObject* parent)
    : QObject(parent), m_client(client), m_language(language)
{
    // The client may be null, in which case only language changes trigger a new read.
    if (client)
        connect(client, &ProductTelemetryClient::statusChanged, this, &TelemetrySettingsModel::changed);
    connect(&language, &UILanguagePreference::currentChanged, this, &TelemetrySettingsModel::changed);
}

// Serves the fixed texts, whose literals must be UTF-8. Texts with inserted values call
// bilingualText directly, since they are built as QString first.
QString TelemetrySettingsModel::text(const char* chinese, const char* english) const
{
    return bilingualText(QString::fromUtf8(chinese), QString::fromUtf8(english), m_language);
}

// Gives the bare number, "30" for a retention of 30 days, and "0" when there is no client or no
// retention is set.
QString TelemetrySettingsModel::days() const
{
    return QString::number(m_client ? m_client->deployment().retentionDays.value_or(0) : 0);
}

QString TelemetrySettingsModel::title() const
{
    return text("产品反馈统计", "Product feedback statistics");
}

bool TelemetrySettingsModel::configured() const
{
    return m_client && m_client->deployment().isConfigured();
}

QString TelemetrySettingsModel::receiverLine() const
{
    return text("接收方：", "Receiver: ") + (m_client ? m_client->deployment().receiverName : QString());
}

// With a retention of 30 the English line reads "Retained for 30 days".
QString TelemetrySettingsModel::retentionLine() const
{
    return bilingualText(QStringLiteral("保留 ") + days() + QStringLiteral(" 天"),
                         QStringLiteral("Retained for ") + days() + QStringLiteral(" days"), m_language);
}

// showUsageNoticeAlert tests the same status flag, so while this is false a request to review the
// notice shows nothing.
bool TelemetrySettingsModel::noticeRequired() const
{
    return m_client && m_client->status().noticeRequired;
}

QString TelemetrySettingsModel::noticeText() const
{
    return text("默认开启基础使用统计；首次说明完成前不发送。你可以选择关闭。",
                "Basic usage statistics are on by default after the first notice; nothing is sent before it. You can "
                "turn them off.");
}

QString TelemetrySettingsModel::noticeButton() const
{
    return text("查看首次收集说明", "Review collection notice");
}

QString TelemetrySettingsModel::toggleLabel() const
{
    return text("产品使用统计", "Product usage statistics");
}

// Reads the client's own flag and keeps no copy, so the switch cannot drift from what the client
// holds.
bool TelemetrySettingsModel::collecting() const
{
    return m_client && m_client->status().enabled;
}

QString TelemetrySettingsModel::stopButton() const
{
    return text("停止收集并清空待发送队列", "Stop collection and clear pending data");
}

// With 3 queued and 1 dropped the English line reads "Pending: 3 · dropped: 1".
QString TelemetrySettingsModel::counters() const
{
    const QString queued = QString::number(m_client ? m_client->status().queued : 0);
    const QString dropped = QString::number(m_client ? m_client->status().dropped : 0);
    return bilingualText(QStringLiteral("待发送：") + queued + QStringLiteral(" · 已丢弃：") + dropped,
                         QStringLiteral("Pending: ") + queued + QStringLiteral(" · dropped: ") + dropped, m_language);
}

QString TelemetrySettingsModel::notEnabledText() const
{
    return text("接收服务尚未启用，当前不会外传。首次收集说明和设置开关会在启用后提供。",
                "The receiving service is not enabled. Nothing is sent. A first collection notice and Settings "
                "control will be available when enabled.");
}

// This text is fixed and takes nothing from the client. When the collected data changes, both
// languages must be edited here and in the notice of ProductPrivacyWindow, which lists the same
// kinds of data.
QString TelemetrySettingsModel::collectionText() const
{
    return text("首次告知后默认开启，可随时在这里关闭并清空待发送记录；已有关闭选择会保留。仅统计启动、打开、连接/同步结果和版本。随机本机标识用于去重，不是设备指纹或人数。不发送课程、作业、课程代码、老师、邮箱、成绩、凭据或浏览网址。",
                "After the first notice, statistics are on by default. You can turn them off here and clear pending "
                "records at any time; an existing off choice is preserved. Only launches, opens, connection/sync "
                "results and version are counted. A random local ID supports deduplication; it is not a device "
                "fingerprint or a person count. No course, assignment, course code, teacher, email, grade, "
                "credential or browsing URL is sent.");
}

// Only the usage days come from the deployment. The 90 and 7 days are written into both languages
// here and again in the privacy notice, so they have to be changed together.
QString TelemetrySettingsModel::retentionText() const
{
    // The usage retention is the deployment's own, not a fixed period.
    return bilingualText(
        QStringLiteral("在线使用记录明细保留") + days()
            + QStringLiteral("天，主动问题反馈单独确认并保留90天。到期后按小时自动从服务数据库删除；清理失败会延迟删除。在线删除后，Cloudflare免费版备份恢复历史可能额外保留最长7天，因此不能保证删除后立即不可恢复。"),
        QStringLiteral("Usage event details are retained for ") + days()
            + QStringLiteral(" days; reviewed feedback for 90 days. Expired rows are automatically deleted hourly; failures may delay deletion. After online deletion, Cloudflare Free backup recovery history may additionally persist for up to 7 days, so immediate irreversible deletion cannot be guaranteed."),
        m_language);
}

// Emits nothing itself: QML hears of the new state only when the client reports statusChanged.
void TelemetrySettingsModel::setEnabled(bool enabled)
{
    if (m_client)
        m_client->setEnabled(enabled);
}

// Same path as switching off; the pending queue belongs to the client, and this model does not
// touch it.
void TelemetrySettingsModel::stopCollection()
{
    setEnabled(false);
}

// The privacy window still applies its own checks, so the call may show nothing. The null
// completion means that no step follows the answer.
void TelemetrySettingsModel::reviewNotice(QQuickWindow* window)
{
    ProductPrivacyWindow::shared().showUsageNoticeAlert(m_client, window, nullptr);
}

} // namespace fw
