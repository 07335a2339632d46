/*
 * Decides whether a row's source address may become a link, and words the meaning of its dates.
 * officialSourceURL passes the text through a chain of refusals and returns a URL only if none
 * applies. The label functions share one fixed role table: dateRoleLabel tries bindings and
 * qualifications before it, and sourceDateFieldLabel builds its wording from it.
 */
#include "source_links.h"

#include "read_model.h"

#include <QHash>

namespace fw {

std::optional<QUrl> officialSourceURL(const Json& row)
{
    const auto text = knownText(row, "source_url");
    if (!text)
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    // The scheme exactly as written: QUrl lower-cases it, so look at the text.
    if (!text->startsWith(QLatin1String("https:")) || url.scheme() != QLatin1String("https"))
        return std::nullopt;
    if (url.host().isEmpty())
        return std::nullopt;
    // Any user part, an empty one ("https://@host") included.
    const QString authority = text->mid(QStringLiteral("https://").size()).section(QLatin1Char('/'), 0, 0);
    if (!url.userInfo().isEmpty() || authority.contains(QLatin1Char('@')))
        return std::nullopt;
    // Both tests look for the separator itself, so a bare trailing "?" or "#" is refused too.
    if (url.hasQuery() || url.hasFragment())
        return std::nullopt;
    return url;
}

std::optional<QString> dateRoleTableLabel(const QString& role)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("FINAL_DEADLINE"), QStringLiteral("最终截止")},
        {QStringLiteral("RECOMMENDED_DATE"), QStringLiteral("建议日期")},
        {QStringLiteral("EARLY_DEADLINE"), QStringLiteral("early截止")},
        {QStringLiteral("SOURCE_DUE_DATE"), QStringLiteral("来源截止")},
        {QStringLiteral("SOURCE_OPEN_DATE"), QStringLiteral("来源开放")},
        {QStringLiteral("SOURCE_CLOSE_DATE"), QStringLiteral("来源关闭")},
        {QStringLiteral("SOURCE_EVENT_INTERVAL"), QStringLiteral("来源时段")},
        {QStringLiteral("SOURCE_EVENT_DATE"), QStringLiteral("来源事件日")},
        {QStringLiteral("FULL_CREDIT_CUTOFF"), QStringLiteral("full-credit截止")},
        {QStringLiteral("REDUCED_CREDIT_CUTOFF"), QStringLiteral("reduced-credit截止")},
    };
    const auto found = labels.constFind(role);
    if (found == labels.constEnd())
        return std::nullopt;
    return *found;
}

QString dateRoleLabel(const Json& row)
{
    const auto binding = knownText(row, "time_binding");
    const auto role = knownText(row, "role");
    // The order of these tests is the precedence. A row with BEFORE_EVENT and role FINAL_DEADLINE
    // gets the before-event wording, not "最终截止". An absent value compares unequal and falls
    // through.
    if (binding == QStringLiteral("BEFORE_EVENT"))
        return QStringLiteral("应在关联事件前完成 · 事件日期");
    // Only these four cutoff roles are overridden. A CONTEXT_ONLY row with RECOMMENDED_DATE goes
    // on and ends as "建议日期" unless a qualification below matches first.
    if (binding == QStringLiteral("CONTEXT_ONLY") && role
        && (*role == QLatin1String("SOURCE_DUE_DATE") || *role == QLatin1String("FINAL_DEADLINE")
            || *role == QLatin1String("FULL_CREDIT_CUTOFF") || *role == QLatin1String("REDUCED_CREDIT_CUTOFF")))
        return QStringLiteral("关联日期 · 行动截止未核实");
    if (knownText(row, "role_qualification") == QStringLiteral("FINALITY_UNVERIFIED"))
        return QStringLiteral("来源截止 · 最终性未确认");
    if (knownText(row, "qualification") == QStringLiteral("EXCLUDED_SOURCE_OCCURRENCE"))
        return QStringLiteral("来源排除时段");
    if (role)
        if (const auto label = dateRoleTableLabel(*role))
            return *label;
    return QStringLiteral("日程");
}

std::optional<QString> sourceDateFieldLabel(const std::optional<QString>& field,
                                            const std::optional<QString>& dateType)
{
    if (!field)
        return std::nullopt;
    // The lookups are dereferenced unchecked, here and below, so RECOMMENDED_DATE and
    // SOURCE_DUE_DATE must stay in the table. Field "date" with type DEADLINE gives "来源截止原文".
    if (*field == QLatin1String("recommended_date")
        || (*field == QLatin1String("date") && dateType == QStringLiteral("RECOMMENDED_DATE")))
        return *dateRoleTableLabel(QStringLiteral("RECOMMENDED_DATE")) + QStringLiteral("原文");
    if (*field == QLatin1String("date") && dateType == QStringLiteral("DEADLINE"))
        return *dateRoleTableLabel(QStringLiteral("SOURCE_DUE_DATE")) + QStringLiteral("原文");
    return std::nullopt;
}

} // namespace fw
