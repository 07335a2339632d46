#include "same_action_rules.h"

#include "direct_review_error.h"
#include "direct_review_records.h"
#include "owned_reference_resolution.h"
#include "period_supersession.h"

#include "core/number_text.h"

namespace fw {
namespace {

const QString kLeft = QStringLiteral("left");
const QString kRight = QStringLiteral("right");

bool sideOwns(const PairOwnedReferences& ownedRefs, const QString& side, const QString& category)
{
    const auto sideRefs = ownedRefs.find(side);
    if (sideRefs == ownedRefs.end())
        return false;
    const auto records = sideRefs->second.find(category);
    if (records == sideRefs->second.end())
        return false;
    const QSet<QString>& allowed = allowedReferenceFields().at(category);
    for (const Json& record : records->second) {
        if (allowed.contains(stringValue(record, "field")))
            return true;
    }
    return false;
}

// A rule of the guarded sequence that failed, with its message.
struct RuleFailure {
    const char* message;
};

void rule(bool condition, const char* message)
{
    if (!condition)
        throw RuleFailure{message};
}

std::optional<QString> knownTextForm(const Json* value)
{
    if (!value || value->is_null())
        return std::nullopt;
    QString text;
    if (value->is_string())
        text = toQString(value->get<std::string>());
    else if (value->is_number())
        // A whole number is described without a fraction (3600.0 is 3600).
        text = describedNumberText(*value);
    else
        text = toQString(value->dump());
    if (text.isEmpty() || text == QLatin1String("UNKNOWN"))
        return std::nullopt;
    return text;
}

void checkKnownConflicts(const Json& item)
{
    const Json relations = objectValue(item, "semantic_relations");
    const Json verification = objectValue(item, "field_verification");
    rule(dictionaryArrayValue(relations, "recurrences").empty() && !hasFieldVerificationConflict(verification),
         "DIRECT_REVIEW_KNOWN_CONFLICT_OR_SERIES");
    rule(!hasConflictedPeriodCandidate(dictionaryArrayValue(item, "source_period_candidates")),
         "DIRECT_REVIEW_KNOWN_PERIOD_CONFLICT");
}

} // namespace

const std::map<QString, QSet<QString>>& allowedReferenceFields()
{
    static const std::map<QString, QSet<QString>> fields{
        {QStringLiteral("object"), {QStringLiteral("name")}},
        {QStringLiteral("action"), {QStringLiteral("requirement"), QStringLiteral("period_action_time")}},
        {QStringLiteral("time"),
         {QStringLiteral("date"), QStringLiteral("date_type"), QStringLiteral("session"), QStringLiteral("start_time"),
          QStringLiteral("end_time"), QStringLiteral("period_action_time")}},
        {QStringLiteral("context"), {QStringLiteral("context")}}};
    return fields;
}

bool ownsCategories(const PairOwnedReferences& ownedRefs)
{
    for (const QString& side : {kLeft, kRight}) {
        if (!sideOwns(ownedRefs, side, QStringLiteral("action")) || !sideOwns(ownedRefs, side, QStringLiteral("time")))
            return false;
    }
    return true;
}

bool ownsTimeBothSides(const PairOwnedReferences& ownedRefs)
{
    return sideOwns(ownedRefs, kLeft, QStringLiteral("time")) && sideOwns(ownedRefs, kRight, QStringLiteral("time"));
}

bool hasFieldVerificationConflict(const Json& fieldVerification)
{
    if (!fieldVerification.is_object())
        return false;
    for (auto it = fieldVerification.begin(); it != fieldVerification.end(); ++it) {
        if (!it.value().is_object())
            continue;
        const Json* conflicts = member(it.value(), "conflicts");
        if (stringValue(it.value(), "state") == QLatin1String("CONFLICTED")
            || (conflicts && conflicts->is_array() && !conflicts->empty()))
            return true;
    }
    return false;
}

bool normalizedPeriodsAgree(const std::vector<std::string_view>& keys, const Json& left, const Json& right)
{
    for (const std::string_view key : keys) {
        const std::optional<QString> l = knownTextForm(member(left, key));
        const std::optional<QString> r = knownTextForm(member(right, key));
        if (l && r && *l != *r)
            return false;
    }
    return true;
}

const std::vector<std::string_view>& normalizedPeriodKeys()
{
    static const std::vector<std::string_view> keys{"year", "month", "day", "start_time", "end_time",
                                                    "utc_offset_seconds"};
    return keys;
}

SameActionOutcome applySameActionRules(const Json& decision, const PairOwnedReferences& ownedRefs,
                                       const Json& leftItem, const Json& rightItem,
                                       const QSet<QString>& boundedMemberIds, JsonList& held)
{
    SameActionOutcome outcome;
    const bool sameAction = stringValue(decision, "occurrence_relation") == QLatin1String("SAME_DIRECT_STUDENT_ACTION");
    if (!sameAction)
        return outcome;
    const bool sameObject = stringValue(decision, "source_object_relation") == QLatin1String("SAME_SOURCE_OBJECT");
    const QString dateRole = stringValue(decision, "date_role_relation");
    const bool timeBoundary = sameObject && dateRole == QLatin1String("SAME_ROLE_DIFFERENT_CLAIMS");
    outcome.timeBoundaryConflict = timeBoundary;
    try {
        rule(ownsCategories(ownedRefs), "DIRECT_REVIEW_BILATERAL_ACTION_REQUIRED");
        if (timeBoundary)
            return outcome;
        rule(!boundedMemberIds.contains(stringValue(decision, "left_member_id"))
                 && !boundedMemberIds.contains(stringValue(decision, "right_member_id")),
             "DIRECT_REVIEW_SOURCE_POSITION_NOT_SUBMISSION");
        rule(sameObject && dateRole == QLatin1String("SAME_ROLE_COMPATIBLE") && ownsCategories(ownedRefs),
             "DIRECT_REVIEW_BILATERAL_ACTION_REQUIRED");
        checkKnownConflicts(leftItem);
        checkKnownConflicts(rightItem);
        for (const Json& l : currentPeriodCandidates(dictionaryArrayValue(leftItem, "source_period_candidates"))) {
            for (const Json& r : currentPeriodCandidates(dictionaryArrayValue(rightItem, "source_period_candidates"))) {
                if (stringValue(l, "role") == stringValue(r, "role"))
                    rule(normalizedPeriodsAgree(normalizedPeriodKeys(), objectValue(l, "normalized"),
                                                objectValue(r, "normalized")),
                         "DIRECT_REVIEW_BILATERAL_PERIOD_CONFLICT");
            }
        }
        outcome.directAction = true;
        return outcome;
    } catch (const RuleFailure& failure) {
        directSourceReviewError(sameObject, "unsupported object fallback");
        outcome.timeBoundaryConflict = timeBoundary && ownsTimeBothSides(ownedRefs);
        outcome.directAction = false;
        outcome.actionHoldReason = QString::fromUtf8(failure.message);
        held.push_back(Json{{"decision", decision},
                            {"state", "HELD_KEEP_ACTION_SEPARATE"},
                            {"reason", failure.message}});
        return outcome;
    }
}

JsonList timeBoundaryAttributes(const Json& decision, const PairOwnedReferences& ownedRefs, const QString& courseId,
                                const std::map<QString, Json>& blocksById)
{
    JsonList records;
    for (const QString& side : {kLeft, kRight}) {
        const auto sideRefs = ownedRefs.find(side);
        if (sideRefs == ownedRefs.end())
            continue;
        const auto time = sideRefs->second.find(QStringLiteral("time"));
        if (time == sideRefs->second.end())
            continue;
        const std::string memberId = stdStringValue(decision, (side + QStringLiteral("_member_id")).toStdString());
        for (const Json& reference : time->second) {
            if (stringValue(reference, "field") != QLatin1String("period_action_time"))
                continue;
            Json source = requiredBlockCitation(stringValue(reference, "block"), blocksById);
            source["excerpt"] = stdStringValue(reference, "quote");
            records.push_back(Json{{"contract", "saved-direct-source-review-1"},
                                   {"course_id", courseId.toStdString()},
                                   {"kind", "SEMANTIC_TIME_BOUNDARY_CONFLICT"},
                                   {"role", "CONTEXT"},
                                   {"quote", stdStringValue(reference, "quote")},
                                   {"source", source},
                                   {"owner_member_ids", Json::array({memberId})},
                                   {"state", "OWNED_ASSESSMENT_METADATA"},
                                   {"review_decision", decision},
                                   {"personal_scope", "UNKNOWN"},
                                   {"formal_task_permission", false},
                                   {"canonical_permission", false},
                                   {"field_recovery_permission", false}});
        }
    }
    return records;
}

} // namespace fw
