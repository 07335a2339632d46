/*
 * Compares two candidates through a chain of vetoes: a clash returns false, and only a pair that
 * survives every test counts as the same kind. Labels fall under three degrees of strictness, from
 * required on both sides, through equal once either is known, to compared only when both are
 * known. The unsupported-action test adds its own conditions and then runs the same chain.
 */
#include "same_kind_candidate.h"

#include <algorithm>

namespace fw {
namespace {

bool isKnownLabel(const QString& label)
{
    return !label.isEmpty() && label != QLatin1String("UNKNOWN");
}

QStringList sortedTargets(const Json& candidate)
{
    // Sorting makes a, b equal b, a; repeats still count, so a, a differs from a.
    QStringList targets = stringArrayValue(candidate, "targets").value_or(QStringList{});
    std::sort(targets.begin(), targets.end());
    return targets;
}

JsonList documentList(const Json& record, std::string_view key)
{
    const Json* value = member(record, key);
    return value ? lenientDocumentList(*value).value_or(JsonList{}) : JsonList{};
}

} // namespace

QSet<QString> sourceDateKeys(const Json& candidate)
{
    QSet<QString> keys;
    for (const Json& period : documentList(candidate, "source_period_candidates")) {
        const QString role = stringValue(period, "role");
        if (role != QLatin1String("SOURCE_EVENT_DATE") && role != QLatin1String("SOURCE_OPEN_DATE"))
            continue;
        const Json normalized = objectValue(period, "normalized");
        const std::optional<std::int64_t> year = strictIntValue(member(normalized, "year"));
        const std::optional<std::int64_t> month = strictIntValue(member(normalized, "month"));
        const std::optional<std::int64_t> day = strictIntValue(member(normalized, "day"));
        // No zero padding, as in 2025-3-7: the keys serve equality, not sorting. A date missing a
        // part is left out, and the two roles share one key form.
        if (year && month && day)
            keys.insert(QStringLiteral("%1-%2-%3").arg(*year).arg(*month).arg(*day));
    }
    return keys;
}

bool isSameKindCandidateFact(const Json& left, const Json& right, bool allowOneSidedOccurrenceLabel)
{
    for (const char* key : {"course_id", "fact_type", "kind_candidate", "scope"}) {
        const QString value = stringValue(left, key);
        // Empty on both sides is no match here.
        if (value.isEmpty() || stringValue(right, key) != value)
            return false;
    }
    const QSet<QString> leftDates = sourceDateKeys(left);
    const QSet<QString> rightDates = sourceDateKeys(right);
    // A side without dates never clashes. Otherwise the whole sets must agree: 2025-3-7 against
    // 2025-3-7 and 2025-3-9 fails.
    if (!leftDates.isEmpty() && !rightDates.isEmpty() && leftDates != rightDates)
        return false;
    if (sortedTargets(left) != sortedTargets(right))
        return false;
    for (const char* key : {"session", "action_role"}) {
        const QString a = stringValue(left, key);
        const QString b = stringValue(right, key);
        // A label known on one side alone fails, while empty against UNKNOWN passes, as neither is
        // known.
        if ((isKnownLabel(a) || isKnownLabel(b)) && a != b)
            return false;
    }
    const Json leftDisplay = objectValue(left, "display_identity");
    const Json rightDisplay = objectValue(right, "display_identity");
    const QString leftOccurrence = stringValue(leftDisplay, "occurrence_label");
    const QString rightOccurrence = stringValue(rightDisplay, "occurrence_label");
    if (isKnownLabel(leftOccurrence) && isKnownLabel(rightOccurrence) && leftOccurrence != rightOccurrence)
        return false;
    // Week 3 against Week 4 has failed above; Week 3 against an empty label passes only with the
    // flag.
    if (isKnownLabel(leftOccurrence) != isKnownLabel(rightOccurrence) && !allowOneSidedOccurrenceLabel)
        return false;
    const QString leftAction = stringValue(leftDisplay, "action_label");
    const QString rightAction = stringValue(rightDisplay, "action_label");
    // An action label known on one side alone passes, with or without the flag.
    return !(isKnownLabel(leftAction) && isKnownLabel(rightAction) && leftAction != rightAction);
}

bool isSameUnsupportedActionFact(const Json& left, const Json& right)
{
    for (const Json* candidate : {&left, &right}) {
        const Json* supported = member(*candidate, "action_supported");
        // Comparing with an optional false, rather than negating, keeps an unreadable value from
        // counting as unsupported; the field must be there on both sides.
        if (!supported || lenientBool(*supported) != std::optional<bool>(false))
            return false;
    }
    for (const Json* candidate : {&left, &right}) {
        for (const Json& item : documentList(*candidate, "evidence")) {
            if (stringValue(item, "field") == QLatin1String("requirement")
                && stringValue(item, "relation_type") == QLatin1String("DIRECT"))
                return false;
        }
    }
    return isSameKindCandidateFact(left, right, false);
}

} // namespace fw
