/*
 * Builds the secondary lines for a task from its JSON data, one independent check after another,
 * so the order of the checks is the order on screen. A value that is absent, of the wrong type or
 * unparsable drops its own line and leaves the others alone. Dates that parse go through one
 * helper for wording relative to the clock, while page dates marked with an unknown time zone are
 * quoted as text.
 */
#include "external_task_facts.h"

#include "core/academic_dates.h"
#include "core/bilingual_text.h"
#include "core/date_texts.h"
#include "core/number_text.h"

namespace fw {
namespace {

QString relative(const QDateTime& date, const Clock& clock)
{
    return relativeDayTimeText(date, UILanguagePreference::shared(), clock);
}

QString pageDateLabel(const QString& field)
{
    if (field == u"due_at")
        return bilingualText(QStringLiteral("截止"), QStringLiteral("Deadline"));
    if (field == u"open_at")
        return bilingualText(QStringLiteral("开放"), QStringLiteral("Opens"));
    if (field == u"close_at")
        return bilingualText(QStringLiteral("关闭"), QStringLiteral("Close"));
    // An unrecognised or empty field still gets a label, so the quoted date is never left without
    // one.
    return bilingualText(QStringLiteral("时间"), QStringLiteral("Time"));
}

// The first value of a non-empty array of strings.
std::optional<QString> firstOfStrings(const Json& document, std::string_view key)
{
    const Json* values = member(document, key);
    if (!values || !values->is_array() || values->empty())
        return std::nullopt;
    // Every element must be a string although only the first is returned: ["May 3", 7] yields
    // nothing, not "May 3".
    for (const Json& value : *values) {
        if (!value.is_string())
            return std::nullopt;
    }
    return QString::fromStdString(values->front().get<std::string>());
}

} // namespace

QStringList externalTaskFactLines(const TaskItem& task, const Clock& clock)
{
    const Json& data = task.data;
    QStringList lines;
    if (const QString reason = stringValue(data, "official_requirement_reason"); !reason.isEmpty())
        lines.append(reason);
    if (lenientBoolValue(data, "due_date_conflict")) {
        // Each source is parsed separately, so one unreadable date removes that source's line and
        // the remaining sources are still listed.
        for (const Json& source : dictionaryArrayValue(data, "due_date_sources")) {
            // The full-width colon is kept in both languages.
            if (const auto due = parseDate(stringValue(source, "due_at")))
                lines.append(stringValue(source, "source") + QStringLiteral("：") + relative(*due, clock));
        }
    }
    if (stringValue(data, "external_task_status") == u"not_open" && !task.isUnverifiedCalendarEvent()) {
        if (const auto due = parseDate(stringValue(data, "due_at_utc")))
            lines.append(relative(*due, clock) + bilingualText(QStringLiteral(" 截止"), QStringLiteral(" due")));
    }
    if (const Json* progress = member(data, "external_progress"); progress && progress->is_object()) {
        const Json* completed = member(*progress, "completed");
        const Json* total = member(*progress, "total");
        // Both numbers are required, since half a fraction would mislead; 3 and 5 give "3 / 5
        // complete". A total of zero is printed as it stands, because nothing is divided.
        if (completed && total && completed->is_number() && total->is_number())
            lines.append(plainNumberText(*completed) + QStringLiteral(" / ") + plainNumberText(*total)
                         + bilingualText(QStringLiteral(" 已完成"), QStringLiteral(" complete")));
    }
    if (const auto close = parseDate(stringValue(data, "external_close_at")))
        lines.append(bilingualText(QStringLiteral("关闭时间："), QStringLiteral("Closes: ")) + relative(*close, clock));
    for (const Json& evidence : dictionaryArrayValue(data, "external_date_evidence")) {
        // Only the exact value UNKNOWN passes, so evidence with a missing or different zone adds
        // no line here.
        if (stringValue(evidence, "timezone") != u"UNKNOWN")
            continue;
        const auto value = firstOfStrings(evidence, "values");
        if (!value)
            continue;
        const QString label = pageDateLabel(stringValue(evidence, "field"));
        lines.append(bilingualText(QStringLiteral("页面") + label + QStringLiteral("：") + *value
                                       + QStringLiteral(" · 时区待核验"),
                                   QStringLiteral("Page ") + label + QStringLiteral(": ") + *value
                                       + QStringLiteral(" · time zone unverified")));
    }
    return lines;
}

} // namespace fw
