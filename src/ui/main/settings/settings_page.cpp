#include "settings_page.h"

#include "core/bilingual_text.h"
#include "core/bundle_flag.h"
#include "core/project_documents.h"

#include <QFileInfo>

namespace fw {

SettingsLayout settingsLayout()
{
    return bundleFlag("FernwhistleStudentFacing") ? SettingsLayout::Student : SettingsLayout::Internal;
}

QString backgroundSyncReasonText(const std::optional<QString>& reason)
{
    if (!reason || reason->isEmpty())
        return QString();
    return bilingualText(QStringLiteral("系统的后台任务管理程序回答：") + *reason,
                         QStringLiteral("The system's background task manager said: ") + *reason);
}

StudentSettingsTexts studentSettingsTexts(const SettingsState& state, bool syntheticPreview, const QString& timeZoneId,
                                          const Json& infoDictionary)
{
    StudentSettingsTexts texts;
    const bool writable = state.writesEnabled;

    texts.accountTitle = bilingualText(QStringLiteral("课程账号"), QStringLiteral("Course account"));
    texts.accountSymbol = QStringLiteral("person.crop.circle");
    const QString baseURL = stringValue(state.config, "canvas_base_url");
    if (syntheticPreview)
        texts.accountText = bilingualText(QStringLiteral("当前为示例资料，未连接个人账号。"),
                                          QStringLiteral("Sample records; no personal account connected."));
    else if (baseURL.isEmpty())
        texts.accountText = bilingualText(QStringLiteral("尚未连接 Canvas。"), QStringLiteral("Canvas is not connected."));
    else
        texts.accountText = baseURL;
    texts.tokenNotice = bilingualText(
        QStringLiteral("当前使用手动 Token，尚未支持 OAuth；请确认学校允许的授权方式。不要向网站、开发者或聊天发送密码、验证码或访问令牌。"),
        QStringLiteral("Currently uses a manual Token; OAuth is not supported. Confirm that your school permits this "
                       "method. Keep passwords, verification codes, and access tokens out of websites, developer "
                       "messages, and chat."));
    texts.reconnectButton = bilingualText(QStringLiteral("重新输入 Token 连接 Canvas（保留历史）"),
                                          QStringLiteral("Connect Canvas with a new Token (keep history)"));
    texts.reconnectEnabled = writable;

    texts.syncTitle = bilingualText(QStringLiteral("同步"), QStringLiteral("Sync"));
    texts.syncSymbol = QStringLiteral("arrow.triangle.2.circlepath");
    texts.fullSyncButton = bilingualText(QStringLiteral("完整同步"), QStringLiteral("Full sync"));
    texts.fullSyncEnabled = !state.busy && writable;
    texts.syncStatusExplicit = state.busy || state.error.has_value();
    texts.syncNote = writable
        ? bilingualText(QStringLiteral("应用打开时检查变化；后台同步可在下方关闭。读取失败时会保留已有记录，请核对来源状态。"),
                        QStringLiteral("Checks for changes while the app is open. Background sync can be disabled "
                                       "below. Records are retained after read failures; review source status."))
        : bilingualText(QStringLiteral("当前仅显示保存资料；不会连接账号或修改个人记录。"),
                        QStringLiteral("Only saved records are shown. Accounts are not connected and personal records "
                                       "are not modified."));
    texts.backgroundSyncToggle = bilingualText(QStringLiteral("后台自动同步"), QStringLiteral("Automatic background sync"));
    texts.backgroundSyncOn = state.automaticEnabled;
    texts.backgroundSyncEnabled = !state.scheduleBusy && writable;
    texts.backgroundSyncReason = backgroundSyncReasonText(state.backgroundSyncReason);

    texts.scheduleTitle = bilingualText(QStringLiteral("我的课表"), QStringLiteral("My schedule"));
    texts.scheduleSymbol = QStringLiteral("calendar");
    texts.viewScheduleButton = bilingualText(QStringLiteral("查看课表"), QStringLiteral("View schedule"));

    texts.sourcesTitle = bilingualText(QStringLiteral("课程来源"), QStringLiteral("Course sources"));
    texts.sourcesSymbol = QStringLiteral("doc.text.magnifyingglass");
    texts.sourcesNote = bilingualText(
        QStringLiteral("只整理已经读取的资料。未连接或尚未核对的平台，仍需到课程网站确认。"),
        QStringLiteral("Only read records are organized here. Check course websites for unconnected or unverified platforms."));
    texts.sourcesDisclosure = bilingualText(QStringLiteral("查看来源与连接"), QStringLiteral("View sources and connections"));
    texts.sourcesEnabled = writable;
    texts.diagnosticsOutput
        = QFileInfo(documentURL(state.project, QStringLiteral("coverage_diagnostics.json"))).path();

    texts.hiddenItemsTitle = bilingualText(QStringLiteral("隐藏或忽略的项目"), QStringLiteral("Hidden or ignored items"));
    texts.hiddenItemsEnabled = writable;
    texts.hiddenItems = hiddenItemsList(
        state.courses, state.tasks, state.isCourseHidden,
        bilingualText(QStringLiteral("隐藏和忽略不会删除学校数据，也不代表完成。"),
                      QStringLiteral("Hiding or ignoring items does not delete school records or mark them complete.")));

    texts.customizeLayoutButton = bilingualText(QStringLiteral("调整今天的布局"), QStringLiteral("Customize Today layout"));
    texts.timeZoneRow = SettingsValueRow{QStringLiteral("location"), bilingualText(QStringLiteral("时区"), QStringLiteral("Time zone")),
                                         timeZoneId, Tone::Primary};
    texts.disclaimer = bilingualText(
        QStringLiteral("手动标记完成不代表学校已收到提交；成绩与评分要求以官方页面为准。"),
        QStringLiteral("A local completion mark does not confirm school submission. Official pages determine grades and "
                       "grading requirements."));
    texts.versionLabel = betaVersionLabel(infoDictionary);
    texts.feedbackButton = bilingualText(QStringLiteral("反馈问题"), QStringLiteral("Share feedback"));
    return texts;
}

} // namespace fw
