#include "requirement_refresh_controls.h"

#include "core/safe_relative_path.h"
#include "platform/bounded_file.h"

#include <QFile>

namespace fw {
namespace {

const QString kAnnouncementFallback = QStringLiteral("绑定的一条公告");

QString receiptTitle(const QString& project, const Json& profile)
{
    const auto path = isSafeRelativePath(project, stringValue(profile, "baseline_receipt"));
    if (!path)
        return kAnnouncementFallback;
    const BoundedRead file = readBoundedFile(path.value(), FileKind::RequirementInput);
    if (!file)
        return kAnnouncementFallback;
    const QByteArray& bytes = file.bytes();
    if (sha256Hex(bytes) != stringValue(profile, "baseline_sha256"))
        return kAnnouncementFallback;
    const std::optional<Json> receipt = parseJsonObject(bytes);
    if (!receipt)
        return kAnnouncementFallback;
    const QString title = stringValue(objectValue(*receipt, "payload"), "title");
    return title.isEmpty() ? kAnnouncementFallback : title;
}

} // namespace

QString boundSourceTitle(const QString& project, const std::optional<Json>& profile)
{
    if (!profile)
        return kAnnouncementFallback;
    if (const Json* source = member(*profile, "public_source"); source && source->is_object()) {
        const QString title = stringValue(*source, "title");
        return title.isEmpty() ? QStringLiteral("绑定的公开来源") : title;
    }
    return receiptTitle(project, *profile);
}

RefreshControlsValue requirementRefreshControls(const QString& project, const std::optional<Json>& profile,
                                                const RequirementRefreshState& state)
{
    RefreshControlsValue texts;
    texts.header = QStringLiteral("仅核对来源：") + boundSourceTitle(project, profile);
    texts.toggleLabel = QStringLiteral("允许绑定来源隔离刷新");
    texts.toggleOn = state.connectionReadAllowed;
    texts.toggleEnabled = !state.refreshRunning;
    if (!state.connectionReadAllowed)
        texts.explanation = QStringLiteral("刷新关闭 · 当前显示保存的数据。");
    else if (profile && member(*profile, "public_source"))
        // Any value under the key, null included, means a public source is bound.
        texts.explanation = QStringLiteral("只读取绑定的一个公开来源；正文变化时分别提取候选和审阅完整来源，最多两次订阅推理。"
                                           "其他来源、个人适用性和完成情况仍未核实。");
    else
        texts.explanation = QStringLiteral("只读取绑定的这一条公告；内容变化时本批次最多解释一次。其他来源、个人适用性和完成情况仍未核实。");
    texts.refreshButton = state.refreshRunning ? QStringLiteral("正在核对…") : QStringLiteral("刷新绑定来源");
    texts.refreshEnabled = state.connectionReadAllowed && !state.refreshRunning;
    texts.rollbackButton = QStringLiteral("恢复上次显示");
    texts.rollbackEnabled = !state.refreshRunning;
    texts.message = state.message.value_or(QString());
    return texts;
}

} // namespace fw
