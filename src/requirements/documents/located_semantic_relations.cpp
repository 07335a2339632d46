#include "located_semantic_relations.h"

#include "core/academic_dates.h"
#include "evidence_binding.h"
#include "source_period_matching.h"
#include "strict_dates.h"
#include "validity_window.h"
#include "year_evidence.h"

#include <QSet>

namespace fw {

namespace {

bool binds(const Json& record, std::string_view key, const Json& candidate, const JsonList& blocks)
{
    return bindEvidenceCitations(dictionaryArrayValue(record, key), candidate, blocks).has_value();
}

std::optional<std::int64_t> integerMember(const Json& record, std::string_view key)
{
    return strictIntValue(member(record, key));
}

bool isNullMember(const Json& record, std::string_view key)
{
    const Json* value = member(record, key);
    return value && value->is_null();
}

QString dayText(std::int64_t year, std::int64_t month, std::int64_t day)
{
    return QString::asprintf("%04lld-%02lld-%02lld", static_cast<long long>(year), static_cast<long long>(month),
                             static_cast<long long>(day));
}

// The engine's instant and the recomputed one: both null, or both texts
// naming the same instant.
bool instantsAgree(const Json* engineValue, const Json& computedValue)
{
    if (!engineValue)
        return false;
    if (engineValue->is_null() || computedValue.is_null())
        return engineValue->is_null() && computedValue.is_null();
    if (!engineValue->is_string() || !computedValue.is_string())
        return false;
    const auto engineInstant = parseDate(toQString(engineValue->get<std::string>()));
    const auto computedInstant = parseDate(toQString(computedValue.get<std::string>()));
    return engineInstant && computedInstant && *engineInstant == *computedInstant;
}

} // namespace

const QStringList& supportedSemanticContracts()
{
    static const QStringList contracts{QStringLiteral("located-semantic-relations-1"),
                                       QStringLiteral("located-semantic-relations-2"),
                                       QStringLiteral("located-semantic-relations-3")};
    return contracts;
}

std::optional<Json> locatedSemanticRelations(const Json& sourcePeriod, const Json& candidate, const JsonList& blocks)
{
    const QString contract = stringValue(sourcePeriod, "semantic_contract");
    if (!supportedSemanticContracts().contains(contract))
        return std::nullopt;
    const Json* relations = member(candidate, "semantic_relations");
    if (!relations || !relations->is_object() || stringValue(*relations, "contract") != contract
        || stringValue(*relations, "action_key") != stringValue(sourcePeriod, "action_key"))
        return std::nullopt;
    if (!binds(*relations, "action_evidence", candidate, blocks) || !binds(sourcePeriod, "binding_evidence", candidate, blocks))
        return std::nullopt;
    const Json* normalizedValue = member(sourcePeriod, "normalized");
    if (!normalizedValue || !normalizedValue->is_object())
        return std::nullopt;
    Json normalized = *normalizedValue;

    std::optional<std::int64_t> yearUnderTest = integerMember(normalized, "year");
    if (!yearUnderTest)
        yearUnderTest = integerMember(sourcePeriod, "year_candidate");
    const JsonList yearEvidence =
        bindingYearEvidence(yearUnderTest, sourcePeriod, candidate, blocks).value_or(JsonList());
    const bool yearDropped = yearUnderTest && yearEvidence.empty();
    if (yearDropped) {
        normalized["year"] = nullptr;
        normalized["date_state"] = "PARTIAL_LOCAL_DATE_COMPONENTS";
        normalized["utc_start"] = nullptr;
        normalized["utc_end"] = nullptr;
    }

    const QString role = stringValue(sourcePeriod, "role");
    bool requireOrdinaryCutoff = false;
    if (role == QLatin1String("SOURCE_DUE_DATE")
        && stringValue(sourcePeriod, "role_candidate") == QLatin1String("FULL_CREDIT_CUTOFF")) {
        if (stringValue(sourcePeriod, "deadline_strength") != QLatin1String("ORDINARY_CUTOFF")
            || !binds(sourcePeriod, "deadline_strength_evidence", candidate, blocks))
            return std::nullopt;
        requireOrdinaryCutoff = true;
    }

    const QStringList times{stringValue(normalized, "start_time"), stringValue(normalized, "end_time")};
    std::optional<int> timeSeconds[2];
    for (int index = 0; index < 2; ++index) {
        if (times[index].isEmpty())
            continue;
        timeSeconds[index] = clockSecondsOfDay(times[index]);
        if (!timeSeconds[index])
            return std::nullopt;
    }
    // Times compare as clock times: "09:00" and "09:00:00" are the same
    // moment, so that interval is empty and refused.
    if (timeSeconds[0] && timeSeconds[1] && !(*timeSeconds[0] < *timeSeconds[1]))
        return std::nullopt;

    Json result = sourcePeriod;
    for (auto entry = normalized.begin(); entry != normalized.end(); ++entry)
        result[entry.key()] = entry.value();

    if (stringValue(sourcePeriod, "time_binding") == QLatin1String("BEFORE_EVENT")) {
        if (!binds(sourcePeriod, "action_time_evidence", candidate, blocks))
            return std::nullopt;
        result["role"] = times[1].isEmpty() ? "SOURCE_EVENT_DATE" : "SOURCE_EVENT_INTERVAL";
        result["deadline_strength"] = "UNKNOWN";
    }

    result["fresh"] = true;
    result["year_evidence"] = yearEvidence;
    const char* const yearBasis = yearEvidence.empty() ? "UNKNOWN" : "LOCATED_SOURCE_YEAR_CANDIDATE";
    result["year_basis"] = yearBasis;
    result["year_candidate"] = yearUnderTest ? Json(*yearUnderTest) : Json(nullptr);
    result["year_qualification"] = yearDropped ? "SOURCE_YEAR_UNPROVEN" : yearBasis;

    if (role == QLatin1String("FINAL_DEADLINE")) {
        const bool finalityStands = contract != QLatin1String("located-semantic-relations-1")
                                    && stringValue(sourcePeriod, "deadline_strength") == QLatin1String("EXPLICIT_FINAL_CUTOFF")
                                    && binds(sourcePeriod, "deadline_strength_evidence", candidate, blocks);
        if (!finalityStands) {
            result["role"] = "SOURCE_DUE_DATE";
            result["role_candidate"] = "FINAL_DEADLINE";
            result["role_qualification"] = "FINALITY_UNVERIFIED";
        }
    }

    if (role == QLatin1String("SOURCE_EVENT_INTERVAL")) {
        const QString timeBinding = stringValue(sourcePeriod, "time_binding");
        const bool actionTimed =
            (timeBinding == QLatin1String("ACTION_INTERVAL") || timeBinding == QLatin1String("BEFORE_EVENT"))
            && binds(sourcePeriod, "action_time_evidence", candidate, blocks);
        if (!actionTimed) {
            result["time_binding"] = "CONTEXT_ONLY";
            result["related_action_label"] = stdStringValue(candidate, "name");
            std::string label = "相关来源事件";
            const QString evidenceID = stringValue(sourcePeriod, "evidence_id");
            for (const Json& block : blocks)
                if (stringValue(block, "evidence_id") == evidenceID) {
                    label = stdStringValue(block, "name");
                    break;
                }
            result["label"] = label;
        }
    }

    const JsonList periods = dictionaryArrayValue(*relations, "periods");
    const QString roleCandidate = stringValue(sourcePeriod, "role_candidate");
    const QString roleText = roleCandidate.isEmpty() ? role : roleCandidate;
    const auto year = integerMember(normalized, "year");
    const auto month = integerMember(normalized, "month");
    const auto day = integerMember(normalized, "day");
    const bool fullDate = year && month && day;
    QString localDate;
    if (fullDate) {
        localDate = dayText(*year, *month, *day);
        const JsonList matches =
            matchingSourcePeriods(periods, sourcePeriod, localDate, roleText, times, candidate, blocks);
        if (requireOrdinaryCutoff && !hasBoundOrdinaryCutoff(matches, candidate, blocks))
            return std::nullopt;
        QSet<QString> states;
        for (const Json& match : matches)
            states.insert(stringValue(match, "state"));
        const char* qualification = nullptr;
        if (states == QSet<QString>{QStringLiteral("SUPERSEDED")})
            qualification = "SUPERSEDED_SOURCE_PERIOD";
        else if (states == QSet<QString>{QStringLiteral("CANCELED")})
            qualification = "CANCELED_SOURCE_PERIOD";
        if (qualification) {
            result["qualification"] = qualification;
            result["period_relation"] = "SOURCE_PERIOD";
        }
    }

    result["utc_start"] = nullptr;
    result["utc_end"] = nullptr;
    result["time_basis"] = "LOCATED_STRUCTURED_SEMANTIC_COMPONENTS";
    if (fullDate) {
        const auto dayStart = parseLocalDateString(localDate);
        if (!dayStart)
            return std::nullopt;
        if (const auto offset = integerMember(normalized, "utc_offset_seconds")) {
            if (*offset < -kLargestZoneOffsetSeconds || *offset > kLargestZoneOffsetSeconds)
                return std::nullopt;
            const char* const keys[2] = {"utc_start", "utc_end"};
            for (int index = 0; index < 2; ++index)
                if (timeSeconds[index])
                    result[keys[index]] = isoInstantText(dayStart->addSecs(*timeSeconds[index] - *offset)).toStdString();
        }
    } else if (isNullMember(normalized, "year") && month && day) {
        if (stringValue(normalized, "date_state") != QLatin1String("PARTIAL_LOCAL_DATE_COMPONENTS"))
            return std::nullopt;
        if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || !parseLocalDateString(dayText(2000, *month, *day)))
            return std::nullopt;
        const QString partialDay = QString::asprintf("--%02d-%02d", static_cast<int>(*month), static_cast<int>(*day));
        if (!hasMatchingPartialSourcePeriod(periods, partialDay, yearDropped, yearUnderTest, *month, *day, sourcePeriod,
                                            roleText, times, normalized, candidate, blocks, requireOrdinaryCutoff))
            return std::nullopt;
    } else if (!(isNullMember(normalized, "year") && isNullMember(normalized, "month")
                 && isNullMember(normalized, "day"))) {
        return std::nullopt;
    }

    for (const char* key : {"utc_start", "utc_end"})
        if (!instantsAgree(member(normalized, key), result[key]))
            return std::nullopt;
    return result;
}

} // namespace fw
