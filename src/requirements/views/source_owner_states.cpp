/*
 * Works out, for each source passage a member claims, whether that member may show the quote.
 * assignSourceOwnerStates looks up the claimants of each record and, when there are several, asks
 * validateSavedRelationDisplay for the owner. That check descends from display to group, relation
 * and adjudication, and each level must fit the same pair of claimants. If no group passes, there
 * is no owner and the record is marked competing with its quote removed.
 */
#include "source_owner_states.h"

#include "core/json_equality.h"

#include <QSet>

namespace fw {

namespace {

QSet<QString> asSet(const QStringList& texts)
{
    return QSet<QString>(texts.begin(), texts.end());
}

bool allStrictlyFalse(const Json& record, std::initializer_list<std::string_view> keys)
{
    for (const std::string_view key : keys)
        if (!strictFalseValue(record, key))
            return false;
    return true;
}

bool isValidDirectAdjudication(const Json& record, const QSet<QString>& claimants)
{
    if (stringValue(record, "contract") != QLatin1String("direct-source-action-adjudication-1")
        || stringValue(record, "report_sha256").isEmpty())
        return false;
    // The claim is tested for emptiness first, because two empty hashes would otherwise compare
    // equal and pass.
    const QString claim = stringValue(record, "direct_report_claim_sha256");
    if (claim.isEmpty() || claim != stringValue(record, "proposal_sha256"))
        return false;
    const Json decision = objectValue(record, "direct_source_decision");
    // Compared as sets, so left and right may name the claimants in either order.
    return stringSetsEqual({stringValue(decision, "left_member_id"), stringValue(decision, "right_member_id")},
                           claimants);
}

bool adjudicationBacksRecord(const Json& entry, const Json& record, bool direct, const QSet<QString>& claimants)
{
    if (stringValue(entry, "state") != QLatin1String("AI_ADJUDICATED_DIRECT_OCCURRENCE")
        || !strictBoolValue(entry, "pair_display_permission")
        || !stringSetsEqual(asSet(textList(entry, "candidate_ids")), claimants)
        || !allStrictlyFalse(entry, {"formal_task_permission", "canonical_permission", "field_recovery_permission"}))
        return false;
    // The provenance mode is required only for direct adjudications; a record under the other
    // contract is accepted without looking at it.
    if (direct) {
        const QString mode = stringValue(entry, "provenance_mode");
        if (mode != QLatin1String("AI_DIRECT_SOURCE_REVIEW") && mode != QLatin1String("EVALUATION_FIXTURE"))
            return false;
    }
    // Matching ids are not enough. The entry must embed a record equal to the one the relation
    // cites, so a proof that differs from what was adjudicated does not count.
    const Json* adjudication = member(entry, "adjudication");
    return adjudication && adjudication->is_object() && jsonValuesEqual(*adjudication, record);
}

bool relationProvesSameAction(const Json& relation, const QSet<QString>& claimants, const JsonList& adjudications)
{
    const Json proof = objectValue(relation, "proof");
    const Json record = objectValue(proof, "record");
    // Computed before the contract test because it serves twice: as the alternative to the
    // semantic contract, and to tell adjudicationBacksRecord whether to check the provenance mode.
    const bool direct = isValidDirectAdjudication(record, claimants);
    if (stringValue(relation, "relation_type") != QLatin1String("SAME_ACTION_OCCURRENCE")
        || !stringSetsEqual({stringValue(relation, "left_id"), stringValue(relation, "right_id")}, claimants)
        || stringValue(proof, "type") != QLatin1String("AI_SEMANTIC_ADJUDICATION"))
        return false;
    if (stringValue(record, "contract") != QLatin1String("typed-action-semantic-adjudication-1") && !direct)
        return false;
    if (stringValue(record, "occurrence_kind") != QLatin1String("DIRECT_ACTION")
        || stringValue(record, "verdict") != QLatin1String("SUPPORTED_ACTION_OCCURRENCE")
        || !stringSetsEqual(asSet(textList(record, "candidate_ids")), claimants))
        return false;
    // The relation and its proof record must each deny these permissions; a denial in one does not
    // cover the other.
    if (!allStrictlyFalse(relation, {"formal_task_permission", "canonical_permission", "field_recovery_permission"})
        || !allStrictlyFalse(record, {"formal_task_permission", "canonical_permission", "field_recovery_permission"}))
        return false;
    return std::any_of(adjudications.begin(), adjudications.end(), [&](const Json& entry) {
        return adjudicationBacksRecord(entry, record, direct, claimants);
    });
}

bool groupSettles(const Json& group, const QStringList& claimants, const QSet<QString>& claimantSet,
                  const JsonList& items, const JsonList& adjudications)
{
    const QStringList memberIds = textList(group, "member_ids");
    // Indexing both entries relies on validateSavedRelationDisplay having already established that
    // there are exactly two claimants.
    if (!memberIds.contains(claimants[0]) || !memberIds.contains(claimants[1]))
        return false;
    if (!allStrictlyFalse(group, {"formal_task_permission", "canonical_permission"}))
        return false;
    const JsonList members = recordList(group, "members");
    for (const QString& claimant : claimants) {
        // Each claimant must appear exactly once among the current items and once in the group,
        // with equal content. An item that has changed since the group was stored, or an id that
        // occurs twice, voids the group.
        const JsonList current = rowsMatching(items, "id", claimant);
        const JsonList stored = rowsMatching(members, "id", claimant);
        if (current.size() != 1 || stored.size() != 1 || !jsonValuesEqual(current.front(), stored.front()))
            return false;
    }
    const JsonList relations = recordList(group, "relations");
    return std::any_of(relations.begin(), relations.end(), [&](const Json& relation) {
        return relationProvesSameAction(relation, claimantSet, adjudications);
    });
}

} // namespace

std::optional<QString> validateSavedRelationDisplay(const QStringList& claimants, const std::optional<Json>& display,
                                                    const JsonList& items, const JsonList& adjudications)
{
    // Only a pair of different ids can be settled. Three claimants, or one id listed twice, give
    // no owner, and the caller then marks the passage as competing.
    if (claimants.size() != 2 || claimants[0] == claimants[1] || !display || !display->is_object())
        return std::nullopt;
    if (stringValue(*display, "contract") != QLatin1String("validated-saved-requirement-relation-display-1")
        || !strictFalseValue(*display, "formal_task_permission") || strictBoolValue(*display, "canonical_permission"))
        return std::nullopt;
    const QSet<QString> claimantSet = asSet(claimants);
    for (const Json& group : recordList(*display, "groups")) {
        if (!groupSettles(group, claimants, claimantSet, items, adjudications))
            continue;
        // The group's member order picks the owner, not the claimants' order. Claimants a and b
        // with member_ids c, b, a give b, and both members get that same answer when asked in
        // turn.
        for (const QString& id : textList(group, "member_ids"))
            if (claimantSet.contains(id))
                return id;
        return std::nullopt;
    }
    return std::nullopt;
}

QStringList fieldValuesForKeys(const TextRecord& record, const QStringList& keys)
{
    // One value per key, in key order. The list serves as a hash key for claimants, so writer and
    // reader must pass the same keys in the same order.
    QStringList values;
    for (const QString& key : keys)
        values << record.value(key);
    return values;
}

std::vector<TextRecord> assignSourceOwnerStates(const std::vector<TextRecord>& records,
                                                const QHash<QStringList, QStringList>& claimantsByKey,
                                                bool ownerIdRepeated, const std::optional<Json>& display,
                                                const JsonList& items, const JsonList& adjudications,
                                                const QString& ownerId)
{
    const auto competing = [](TextRecord record) {
        // The lambda works on its own copy. Removing the quote is what withholds the passage; the
        // state only says why.
        record.remove(QStringLiteral("quote"));
        record[QStringLiteral("state")] = QStringLiteral("COMPETING_OWNERS");
        return record;
    };
    std::vector<TextRecord> restated;
    restated.reserve(records.size());
    for (const TextRecord& record : records) {
        // A key missing from the map yields an empty list, which counts as fewer than two
        // claimants and leaves the record unchanged.
        const QStringList claimants = claimantsByKey.value(fieldValuesForKeys(record, evidenceIdentityKeys()));
        // Tested before the claimant count, because claimants are known only by id: when two items
        // share an id, nothing tells which of them is the owner.
        if (ownerIdRepeated) {
            restated.push_back(competing(record));
            continue;
        }
        if (claimants.size() < 2) {
            restated.push_back(record);
            continue;
        }
        const auto owner = validateSavedRelationDisplay(claimants, display, items, adjudications);
        if (!owner) {
            restated.push_back(competing(record));
        } else if (*owner == ownerId) {
            TextRecord settled = record;
            settled[QStringLiteral("state")] = QStringLiteral("CURRENT_ADJUDICATED_CO_OWNERS");
            restated.push_back(settled);
        } else {
            // With claimants a and b and owner a, the call for a keeps the quote, while the call
            // for b reaches this branch and keeps only the identifying fields and a reference
            // state.
            TextRecord reference = record;
            reference.remove(QStringLiteral("quote"));
            reference[QStringLiteral("state")] = QStringLiteral("CURRENT_ADJUDICATED_CO_OWNER_REFERENCE");
            restated.push_back(reference);
        }
    }
    return restated;
}

} // namespace fw
