#include "saved_schedule_texts.h"

#include "saved_review_rows.h"
#include "source_links.h"

#include <QHash>

namespace fw {

namespace {

std::optional<std::int64_t> integerValue(const Json& document, std::string_view key)
{
    const Json* value = member(document, key);
    if (!value || !value->is_number_integer())
        return std::nullopt;
    return value->get<std::int64_t>();
}

const QString kOrderPending = QStringLiteral("保存来源的 reduced-credit 窗口顺序仍待确认。");

std::optional<Json> entryWithId(const JsonList& entries, const std::optional<QString>& id)
{
    for (const Json& entry : entries)
        if (knownText(entry, "id") == id)
            return entry;
    return std::nullopt;
}

} // namespace

QString savedScheduleDateText(const Json& entry)
{
    const auto month = integerValue(entry, "month");
    const auto day = integerValue(entry, "day");
    if (!month || !day)
        return QStringLiteral("日期关系未确认");
    QString text;
    if (const auto year = integerValue(entry, "year"))
        text += QString::number(*year) + QStringLiteral("年");
    text += QString::number(*month) + QStringLiteral("月") + QString::number(*day) + QStringLiteral("日");
    if (knownText(entry, "date_type") == QStringLiteral("LOCAL_DATE_RANGE"))
        if (const auto end = integerValue(entry, "range_end_day"))
            text += QChar(0x2013) + QString::number(*end) + QStringLiteral("日");
    if (const auto start = knownText(entry, "start_time"))
        text += QLatin1Char(' ') + *start;
    if (const auto end = knownText(entry, "end_time"))
        text += QChar(0x2013) + *end;
    text += QStringLiteral(" · ") + knownText(entry, "timezone").value_or(QStringLiteral("时区未确认"));
    const Json* year = member(entry, "year");
    if (year && year->is_null())
        text += QStringLiteral(" · 年份未确认");
    return text;
}

QString savedScheduleCreditWindowText(const Json& window, const JsonList& entries)
{
    if (knownText(window, "state") != QStringLiteral("SOURCE_CREDIT_WINDOW") || entries.empty())
        return kOrderPending;
    const auto start = entryWithId(entries, knownText(window, "start_after_projection"));
    const auto end = entryWithId(entries, knownText(window, "end_projection"));
    if (!start || !end)
        return kOrderPending;
    QString text = knownText(*start, "label").value_or(QStringLiteral("保存来源"))
                   + QStringLiteral(" · reduced-credit 窗口：full-credit 截止之后（") + savedScheduleDateText(*start)
                   + QStringLiteral("），至 ") + savedScheduleDateText(*end)
                   + (strictBoolValue(window, "end_inclusive") ? QStringLiteral("（含该截止时刻）")
                                                               : QStringLiteral("（边界包含关系未确认）"))
                   + QStringLiteral("。个人完成情况未确认。");
    const QStringList quotes = textList(window, "penalty_policy_quotes");
    if (!quotes.isEmpty())
        text += QStringLiteral("\n迟交规则原文：") + quotes.join(QLatin1Char('\n'));
    return text;
}

QString savedScheduleAlternativeText(const Json& alternative)
{
    return knownText(alternative, "state") == QStringLiteral("CONFLICTING_PERIODS")
               ? QStringLiteral("官方来源存在不同的时段；两种写法均保留，未选择其一，事件身份还需确认。")
               : QStringLiteral("多个来源时段的关联仍待确认。");
}

QString savedScheduleIdentityLinkText(const Json& link)
{
    return (knownText(link, "source_row_state") == QStringLiteral("VERIFIED_SOURCE_ROW")
                ? QStringLiteral("保存的日程行已精确关联。")
                : QStringLiteral("保存的日程行关联待确认。"))
           + (knownText(link, "native_link_state") == QStringLiteral("VERIFIED_EXPLICIT_ROW_HREF")
                  ? QStringLiteral("原文中的精确链接已关联原生测验；个人完成情况仍待核对。")
                  : QStringLiteral("日程行与原生测验的身份关联仍需官方交叉引用；未传播完成状态。"));
}

QString savedScheduleQualificationText(const Json& entry)
{
    static const QHash<QString, QString> texts{
        {QStringLiteral("NEEDS_REVIEW_PENDING_INTERPRETATION"), QStringLiteral("课程来源尚未核对完 · 该日期当前是否有效待确认")},
        {QStringLiteral("CANCELED_SOURCE_PERIOD"), QStringLiteral("来源已取消该时段 · 保留历史记录")},
        {QStringLiteral("CONFLICTED"), QStringLiteral("来源时段存在冲突 · 未选择其一")},
        {QStringLiteral("TENTATIVE"), QStringLiteral("暂定来源时段 · 未确认正式安排")},
        {QStringLiteral("SUPERSEDED_SOURCE_PERIOD"), QStringLiteral("历史日期 · 来源已明确替换，不再作为当前截止")},
        {QStringLiteral("REPLACEMENT_SOURCE_PERIOD"), QStringLiteral("来源明确替换后的日期 · 个人适用与完成仍待确认")},
        {QStringLiteral("EXCLUDED_SOURCE_OCCURRENCE"), QStringLiteral("来源明确排除此时段 · 未创建待办")},
        {QStringLiteral("UNCONFIRMED_RECURRENCE_OCCURRENCE"), QStringLiteral("按来源重复规则展开 · 个人适用与完成仍待确认")},
    };
    return texts.value(knownOrEmpty(entry, "qualification"), QStringLiteral("保存来源日程 · 个人完成与适用情况未确认"));
}

SavedScheduleEntryRows savedScheduleEntryRows(const Json& entry)
{
    SavedScheduleEntryRows rows;
    rows.title = knownText(entry, "label").value_or(QStringLiteral("来源日程")) + QStringLiteral(" · ") + dateRoleLabel(entry);
    rows.date = savedScheduleDateText(entry);
    if (knownText(entry, "time_binding") == QStringLiteral("CONTEXT_ONLY"))
        rows.contextNote = QStringLiteral("该区间属于相关来源事件；是否为个人动作持续时间尚未确认。");
    const auto context = knownText(entry, "context_quote");
    const auto raw = knownText(entry, "raw_quote");
    if (context && raw != context)
        rows.contextQuote = *context;
    if (knownText(entry, "time_basis") == QStringLiteral("LOCATED_TABLE_COLUMN_HEADER"))
        rows.timeBasis = QStringLiteral("时段依据（来源表头）：") + knownOrEmpty(entry, "column_clock_quote");
    rows.qualification = savedScheduleQualificationText(entry);
    if (knownText(entry, "year_basis") == QStringLiteral("LOCATED_SOURCE_YEAR_CONTEXT"))
        rows.yearBasis = QStringLiteral("年份依据：") + knownText(entry, "year_quote").value_or(QStringLiteral("来源上下文"));
    rows.rawQuote = raw.value_or(QString());
    rows.readLine = QStringLiteral("保存读取：") + knownText(entry, "observed_at").value_or(QStringLiteral("未知"))
                    + (strictBoolValue(entry, "fresh") ? QString() : QStringLiteral(" · 当前新鲜度未确认"));
    rows.link = officialSourceURL(entry);
    return rows;
}

SavedScheduleSection savedScheduleSection(const Json& schedule)
{
    SavedScheduleSection section;
    const JsonList entries = savedScheduleSectionRows(schedule);
    if (!entries.empty()) {
        section.title = QStringLiteral("保存来源日程 · 独立展示");
        section.note = QStringLiteral("截止、建议、credit窗口与事件分开；暂定及冲突保留。未确认的时区、实体、个人状态不会转成正式待办。");
        for (const Json& entry : entries)
            section.entries.push_back(savedScheduleEntryRows(entry));
    }
    for (const Json& window : recordList(schedule, "credit_windows"))
        section.creditWindows << savedScheduleCreditWindowText(window, entries);
    for (const Json& alternative : recordList(schedule, "alternatives"))
        section.alternatives << savedScheduleAlternativeText(alternative);
    for (const Json& link : recordList(schedule, "identity_links"))
        section.identityLinks << savedScheduleIdentityLinkText(link);
    if (!recordList(schedule, "gaps").empty())
        section.gapsNote = QStringLiteral("部分日期的来源、对象或角色关系仍待核对，请查看官方原文。");
    return section;
}

} // namespace fw
