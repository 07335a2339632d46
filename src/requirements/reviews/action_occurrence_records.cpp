/*
 * Selects, compares and reshapes JSON records so that accepted adjudications can be turned into
 * display groups. Adjudication rows and groups are addressed by index, and the steps hand index
 * lists, id lists or copied records from one to the next without changing their inputs. Ids come
 * from two places, the row's own list or the one inside its adjudication, and each function keeps
 * to one of them. Some results hold one entry per index, with an empty entry where the index is
 * out of range, while others drop such indices, so only the former can be matched by position.
 */
#include "action_occurrence_records.h"

#include "core/json_equality.h"
#include "core/list_filter.h"
#include "direct_review_records.h"

#include <algorithm>

namespace fw {
namespace {

QString textOf(const Json& record, std::string_view key)
{
    return stringValue(record, key);
}

QStringList textsUnder(const Json& record, std::string_view key)
{
    return stringArrayValue(record, key).value_or(QStringList());
}

// Reads the ids nested in the adjudication. The pair test and the candidate sets use these,
// whereas partners, links and relation records use the row's own list.
QStringList adjudicationIds(const Json& row)
{
    return textsUnder(objectValue(row, "adjudication"), "candidate_ids");
}

bool isNonEmptyObjectList(const Json& record, std::string_view key)
{
    return !dictionaryArrayValue(record, key).empty();
}

} // namespace

// Repeats of the given text are skipped: [A, A, B] with A gives B, while [A] with A gives nothing.
std::optional<QString> firstOtherText(const QStringList& texts, const QString& text)
{
    for (const QString& candidate : texts) {
        if (candidate != text)
            return candidate;
    }
    return std::nullopt;
}

QStringList rowCandidateIds(const Json& row)
{
    return textsUnder(row, "candidate_ids");
}

// Rows [A, B] and [C, A] with anchor A give B, C. A row without another id adds nothing, so the
// result can be shorter than the indices, and a partner named by two rows appears twice. A row
// that lacks the anchor still yields its first id.
QStringList partnerCandidateIds(const RowIndices& indices, const JsonList& rows, const QString& anchor)
{
    QStringList partners;
    for (const std::size_t index : indices) {
        if (index < rows.size()) {
            if (const auto partner = firstOtherText(rowCandidateIds(rows[index]), anchor))
                partners << *partner;
        }
    }
    return partners;
}

// A row out of range counts as having no ids and fails the size test, which also guards the two
// element reads.
RowIndices pairIndicesWithinSet(const RowIndices& indices, const JsonList& rows, const QSet<QString>& ids)
{
    return elementsWhere(indices, [&](std::size_t index) {
        const QStringList pair = index < rows.size() ? adjudicationIds(rows[index]) : QStringList();
        return pair.size() == 2 && ids.contains(pair[0]) && ids.contains(pair[1]);
    });
}

// One shared id is enough here, while pairIndicesWithinSet needs both. With the set {A, B}, a row
// [B, C] is linked but is not a pair within the set.
RowIndices linkedAdjudicationIndices(const RowIndices& indices, const RowIndices& excluded, const QSet<QString>& ids,
                                     const JsonList& rows)
{
    return elementsWhere(indices, [&](std::size_t index) {
        // The range test has to come before the row is read below. The excluded list is searched
        // linearly, so it needs no particular order.
        if (std::find(excluded.begin(), excluded.end(), index) != excluded.end() || index >= rows.size())
            return false;
        const QStringList own = rowCandidateIds(rows[index]);
        return std::any_of(own.begin(), own.end(), [&](const QString& id) { return ids.contains(id); });
    });
}

// Gives one set per index, empty when the row is out of range, so positions match the indices. As
// sets, [A, B] and [B, A] compare equal.
std::vector<QSet<QString>> adjudicationCandidateSets(const RowIndices& indices, const JsonList& rows)
{
    std::vector<QSet<QString>> sets;
    for (const std::size_t index : indices) {
        const QStringList ids = index < rows.size() ? adjudicationIds(rows[index]) : QStringList();
        sets.emplace_back(ids.begin(), ids.end());
    }
    return sets;
}

QStringList proposalValues(const std::map<QString, QString>& values, const RowIndices& indices, const JsonList& rows)
{
    QStringList found;
    for (const std::size_t index : indices) {
        const QString digest =
            index < rows.size() ? textOf(objectValue(rows[index], "adjudication"), "proposal_sha256") : QString();
        // A digest the map does not know still adds an empty text, which keeps the result as long
        // as the index list.
        const auto entry = values.find(digest);
        found << (entry == values.end() ? QString() : entry->second);
    }
    return found;
}

// One hit in one member settles the answer for the whole list. Cancellation counts only in source
// periods; in field verification only the conflicted state or listed conflicts do.
bool hasUnsettledMember(const JsonList& members)
{
    return std::any_of(members.begin(), members.end(), [](const Json& member) {
        if (isNonEmptyObjectList(objectValue(member, "semantic_relations"), "recurrences"))
            return true;
        const Json verification = objectValue(member, "field_verification");
        for (const auto& [field, value] : verification.items()) {
            // A field entry that is not an object is read as an empty one, so it cannot mark the
            // member as unsettled.
            const Json entry = value.is_object() ? value : Json::object();
            if (textOf(entry, "state") == QLatin1String("CONFLICTED") || isNonEmptyObjectList(entry, "conflicts"))
                return true;
        }
        for (const Json& period : dictionaryArrayValue(member, "source_period_candidates")) {
            const QString state = textOf(period, "semantic_state");
            if (state == QLatin1String("CANCELED") || state == QLatin1String("CONFLICTED")
                || isNonEmptyObjectList(period, "conflicts"))
                return true;
        }
        return false;
    });
}

// Members without targets keep an empty list in their place; nonEmptyLists removes those when only
// real targets should be compared.
std::vector<QStringList> memberTargets(const JsonList& members)
{
    std::vector<QStringList> targets;
    for (const Json& member : members)
        targets.push_back(textsUnder(member, "targets"));
    return targets;
}

std::vector<QStringList> nonEmptyLists(const std::vector<QStringList>& lists)
{
    return elementsWhere(lists, [](const QStringList& list) { return !list.isEmpty(); });
}

JsonList consumedRelationRecords(const RowIndices& indices, const JsonList& rows)
{
    JsonList relations;
    for (const std::size_t index : indices) {
        if (index >= rows.size())
            continue;
        const Json& row = rows[index];
        const QStringList ids = rowCandidateIds(row);
        // The whole adjudication is embedded, or null when the row has none.
        // permittedSameActionProposals later finds the proposal digest at this same path, so both
        // must change together.
        Json proof{{"type", "AI_SEMANTIC_ADJUDICATION"}, {"record", row.value("adjudication", Json(nullptr))}};
        if (const Json* consumption = member(row, "derived_consumption"))
            proof["derived_consumption"] = *consumption;
        // value() gives an empty text for a missing position instead of reading past the end, so a
        // row with the single id A yields left A and an empty right side.
        relations.push_back(Json{{"left_id", ids.value(0).toStdString()},
                                 {"right_id", ids.value(1).toStdString()},
                                 {"relation_type", "SAME_ACTION_OCCURRENCE"},
                                 {"proof", proof},
                                 {"formal_task_permission", false},
                                 {"canonical_permission", false},
                                 {"field_recovery_permission", false}});
    }
    return relations;
}

bool ownedRefsAgree(const RowIndices& indices, const JsonList& rows, const QSet<QString>& members)
{
    return std::all_of(members.begin(), members.end(), [&](const QString& id) {
        const std::vector<Json> owned = ownedRefsForCandidate(indices, rows, id);
        // Comparing each entry with the first is enough to show that all agree. The emptiness test
        // comes first because a member without references must fail, although all_of would accept
        // an empty list. An empty member set passes.
        return !owned.empty() && std::all_of(owned.begin(), owned.end(), [&](const Json& refs) {
            return jsonValuesEqual(refs, owned.front());
        });
    });
}

// Digests follow relation order and are not deduplicated, so two relations with one proposal give
// it twice.
QStringList permittedSameActionProposals(const JsonList& relations, const QSet<QString>& permitted)
{
    QStringList digests;
    for (const Json& relation : relations) {
        const Json proof = objectValue(relation, "proof");
        const QString digest = textOf(objectValue(proof, "record"), "proposal_sha256");
        if (textOf(relation, "relation_type") == QLatin1String("SAME_ACTION_OCCURRENCE")
            && textOf(proof, "type") == QLatin1String("AI_SEMANTIC_ADJUDICATION") && permitted.contains(digest))
            digests << digest;
    }
    return digests;
}

// A member held by two of the indexed groups is listed twice; pairMembersByID relies on taking the
// first match.
JsonList membersOfGroups(const RowIndices& groupIndices, const JsonList& groups)
{
    JsonList members;
    for (const std::size_t index : groupIndices) {
        if (index < groups.size()) {
            const JsonList own = dictionaryArrayValue(groups[index], "members");
            members.insert(members.end(), own.begin(), own.end());
        }
    }
    return members;
}

// The result follows the order of the candidate ids, not of the groups. An id found in no group is
// left out, so a pair may come back with fewer than two members.
JsonList pairMembersByID(const QStringList& candidateIds, const RowIndices& groupIndices, const JsonList& groups)
{
    const JsonList members = membersOfGroups(groupIndices, groups);
    JsonList found;
    for (const QString& id : candidateIds) {
        const auto member = std::find_if(members.begin(), members.end(), [&](const Json& m) { return textOf(m, "id") == id; });
        if (member != members.end())
            found.push_back(*member);
    }
    return found;
}

QStringList groupLanes(const RowIndices& groupIndices, const JsonList& groups)
{
    QStringList lanes;
    for (const std::size_t index : groupIndices)
        lanes << (index < groups.size() ? textOf(groups[index], "lane") : QString());
    return lanes;
}

JsonList recordsWithIDNotIn(const JsonList& records, const QStringList& ids)
{
    return elementsWhere(records, [&](const Json& record) { return !ids.contains(textOf(record, "id")); });
}

JsonList aspectsOfMembers(const JsonList& aspects, const QSet<QString>& ids)
{
    return elementsWhere(aspects, [&](const Json& aspect) { return ids.contains(textOf(aspect, "member_id")); });
}

// Both ends must be in the set, whatever the relation type. With {A, B}, A-B is kept and A-C is
// not.
JsonList relationsWithin(const JsonList& relations, const QSet<QString>& ids)
{
    return elementsWhere(relations, [&](const Json& relation) {
        return ids.contains(textOf(relation, "left_id")) && ids.contains(textOf(relation, "right_id"));
    });
}

// Takes aspect relations with at least one end outside, including those with both ends outside:
// for {A, B}, both A-C and C-D qualify.
JsonList aspectRelationsLeavingSet(const JsonList& relations, const QSet<QString>& ids)
{
    return elementsWhere(relations, [&](const Json& relation) {
        return textOf(relation, "relation_type") == QLatin1String("SAME_OBJECT_ASPECTS")
               && !(ids.contains(textOf(relation, "left_id")) && ids.contains(textOf(relation, "right_id")));
    });
}

JsonList gradingAspectsNarrowedTo(const JsonList& aspects, const QSet<QString>& ids)
{
    JsonList narrowed;
    for (const Json& aspect : aspects) {
        Json kept = Json::array();
        for (const QString& id : textsUnder(aspect, "member_ids")) {
            if (ids.contains(id))
                kept.push_back(id.toStdString());
        }
        // An aspect left without members is dropped. Otherwise its other fields are copied
        // unchanged: members [A, B, C] narrowed to {A, C} become [A, C].
        if (kept.empty())
            continue;
        Json copy = aspect;
        copy["member_ids"] = std::move(kept);
        narrowed.push_back(std::move(copy));
    }
    return narrowed;
}

// A group is added once however many of its members match, so the indices are free of duplicates.
RowIndices groupsHoldingAny(const JsonList& groups, const QSet<QString>& ids)
{
    RowIndices indices;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const QStringList memberIds = textsUnder(groups[i], "member_ids");
        if (std::any_of(memberIds.begin(), memberIds.end(), [&](const QString& id) { return ids.contains(id); }))
            indices.push_back(i);
    }
    return indices;
}

} // namespace fw
