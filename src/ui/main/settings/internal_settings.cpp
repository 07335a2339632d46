#include "internal_settings.h"

#include "core/academic_dates.h"
#include "core/bilingual_text.h"
#include "core/date_texts.h"
#include "core/display_text.h"
#include "core/project_documents.h"
#include "ui/main/link_rules.h"

#include <QFileInfo>

namespace fw {
namespace {

GradingMappingItemRow gradingMappingItemRow(const Json& item)
{
    GradingMappingItemRow row;
    row.title = stringValue(item, "title");
    row.state = QStringLiteral("GRADING_MAPPING_UNRESOLVED · ") + stringValue(item, "confidence");
    row.reason = stringValue(item, "reason");
    if (const auto url = httpsLinkURL(stringValue(item, "source_url"))) {
        row.link = QStringLiteral("查看项目");
        row.linkURL = url;
    }
    return row;
}

// The last non-empty piece of the configured zone ("Europe/Paris" -> "Paris").
QString zoneCity(const QString& zone)
{
    const QStringList pieces = zone.split(u'/', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.last();
}

} // namespace

QString automaticRunHoursText(const Json& config)
{
    const Json* hours = member(config, "auto_run_hours");
    if (!hours || !hours->is_array())
        return {};
    // One value that is not a whole number empties the whole text.
    for (const Json& hour : *hours) {
        if (!strictIntValue(&hour))
            return {};
    }
    // The row shows the text cut for display, so hours past that cut are
    // not written out: a million of them made a text of megabytes.
    QString text;
    for (const Json& hour : *hours) {
        if (text.size() > kDisplayTextLimit)
            break;
        if (!text.isEmpty())
            text += QStringLiteral(" / ");
        // "%02d:00" without the C library's printf.
        text += QStringLiteral("%1:00").arg(*strictIntValue(&hour), 2, 10, QLatin1Char('0'));
    }
    return text;
}

std::optional<QString> tokenExpiryText(const std::optional<QDateTime>& date, const QString& configuredLanguage,
                                       const Clock& clock)
{
    if (!date)
        return std::nullopt;
    // The prefix stays Chinese in both languages; only the date follows the interface.
    const QString prefix = *date < clock.now() ? QStringLiteral("已到期 · ") : QStringLiteral("有效至 ");
    return prefix + formatDate(*date, QStringLiteral("yyyy年M月d日"), configuredLanguage, UILanguagePreference::shared(), clock);
}

InternalSettingsTexts internalSettingsTexts(const InternalSettingsState& state, const Json& infoDictionary,
                                            const Clock& clock)
{
    const SettingsState& settings = state.settings;
    const Json& config = settings.config;
    const bool writable = settings.writesEnabled;
    InternalSettingsTexts texts;

    if (!writable)
        texts.readOnlyNotice = QStringLiteral("只读浏览 · 同步、后台检查和个人状态编辑已关闭。");
    texts.showUsageSection = state.hasUsageStore;

    texts.syncTitle = bilingualText(QStringLiteral("同步"), QStringLiteral("Sync"));
    texts.syncNote = writable ? QStringLiteral("打开时约每分钟快速检查 · 后台约每 2 分钟\n完整同步保留 09:00 / 15:00 / 21:00")
                              : QStringLiteral("刷新仅重新读取保存资料，不连接账号或更新任务。");
    texts.fullSyncButton = bilingualText(QStringLiteral("完整同步"), QStringLiteral("Full sync"));
    texts.fullSyncEnabled = !settings.busy && writable;

    texts.scheduleTitle = bilingualText(QStringLiteral("我的课表"), QStringLiteral("My schedule"));
    texts.scheduleButton = state.hasConfirmedSchedule ? QStringLiteral("编辑 / 重新导入") : QStringLiteral("导入或手动添加");
    texts.scheduleEnabled = writable;

    texts.sourceMapEnabled = writable;
    texts.platformSettingsEnabled = writable;
    texts.diagnosticsOutput = QFileInfo(documentURL(settings.project, QStringLiteral("coverage_diagnostics.json"))).path();
    texts.gradingDiagnosticsTitle = QStringLiteral("诊断 · 评分匹配");
    for (const Json& course : state.gradeCourses) {
        GradingMappingCourseGroup group;
        const JsonList items = dictionaryArrayValue(course, "grading_mapping_diagnostics");
        group.title = stringValue(course, "course_code") + QStringLiteral(" · ") + QString::number(items.size())
            + QStringLiteral(" 项待确认");
        for (const Json& item : items)
            group.items.append(gradingMappingItemRow(item));
        texts.gradingDiagnostics.append(group);
    }

    texts.hiddenItemsTitle = QStringLiteral("隐藏 / 忽略项目");
    texts.hiddenItems = hiddenItemsList(settings.courses, settings.tasks, settings.isCourseHidden,
                                        QStringLiteral("隐藏和忽略不会删除 Canvas 数据，也不代表完成。"));

    texts.automaticRow = SettingsValueRow{
        QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("自动检查"),
        (settings.automaticEnabled ? QStringLiteral("开启 · ") : QStringLiteral("关闭 · ")) + automaticRunHoursText(config),
        settings.automaticEnabled ? Tone::Primary : Tone::Orange};
    texts.backgroundScanToggle = QStringLiteral("开启后台自动扫描");
    texts.backgroundScanOn = settings.automaticEnabled;
    // Read-only mode disables this toggle as it does every other editing control.
    texts.backgroundScanEnabled = !settings.scheduleBusy && writable;
    texts.backgroundScanReason = backgroundSyncReasonText(settings.backgroundSyncReason);
    const auto tokenDate = parseDate(stringValue(config, "canvas_token_expires_at"));
    const QString configuredLanguage = stringValue(config, "language");
    texts.tokenRow = SettingsValueRow{
        QStringLiteral("key"), QStringLiteral("连接有效期"),
        tokenExpiryText(tokenDate, configuredLanguage, clock).value_or(QStringLiteral("未记录有效期")),
        !tokenDate ? Tone::Secondary : (*tokenDate < clock.now() ? Tone::Red : Tone::Primary)};

    texts.languageRow = SettingsValueRow{
        QStringLiteral("globe"), QStringLiteral("语言"),
        configuredLanguage.startsWith(QStringLiteral("zh")) ? QStringLiteral("中文") : configuredLanguage, Tone::Primary};
    const QString city = zoneCity(stringValue(config, "timezone"));
    texts.timeZoneRow = SettingsValueRow{QStringLiteral("location"), bilingualText(QStringLiteral("时区"), QStringLiteral("Time zone")),
                                         city.isEmpty() ? bilingualText(QStringLiteral("本地"), QStringLiteral("Local")) : city,
                                         Tone::Primary};
    texts.backgroundScanText = writable
        ? QStringLiteral("后台扫描独立运行，关闭窗口后仍按计划同步。\nCanvas 保持只读；外部平台按独立周期检查。")
        : QStringLiteral("本 App 不启动后台扫描，也不修改系统中已有的调度。");

    if (!state.coverageNote.isEmpty())
        texts.coverageNote = state.coverageNote;
    texts.reconnectButton = bilingualText(QStringLiteral("重新输入 Token 连接 Canvas（保留历史）"),
                                          QStringLiteral("Connect Canvas with a new Token (keep history)"));
    texts.reconnectEnabled = writable;
    const Json* version = member(infoDictionary, "CFBundleShortVersionString");
    texts.versionLine = QStringLiteral("Version ")
        + (version && version->is_string() ? stringValue(infoDictionary, "CFBundleShortVersionString")
                                           : QStringLiteral("development"))
        + QStringLiteral(" · Internal Test");
    return texts;
}

} // namespace fw
