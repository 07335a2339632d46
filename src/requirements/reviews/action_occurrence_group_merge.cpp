/*
 * Rebuilds display groups so that members adjudicated against one another, pair by pair, stand in
 * one group. mergeAdjudicatedActionOccurrences walks the candidate ids in item order, cliqueOf
 * grows a fully paired set from each, and GroupMerge checks that set against the groups as they
 * stand and, if it passes, swaps the touched groups for a merged one plus remainders. The steps
 * share one MergedActionOccurrences state, so each merge sees the results of those before it and
 * item order can decide the outcome.
 */
#include "action_occurrence_group_merge.h"

#include "core/json_equality.h"
#include "requirements/documents/document_build_records.h"

#include <QSet>
#include <algorithm>

namespace fw {

const char* const kDirectReviewMergeWarning = "AI 语义裁决 · 直接来源复核；各份字段、条件、时间候选与个人 UNKNOWN 保留。";

Json textsJson(const QStringList& texts)
{
    Json array = Json::array();
    for (const QString& text : texts)
        array.push_back(text.toStdString());
    return array;
}

// Sorting makes (b, a) and (a, b) the same map key; a lookup that skips this function would miss
// pairs given in the other order.
std::pair<QString, QString> unorderedPairKey(const QString& first, const QString& second)
{
    return first < second ? std::pair(first, second) : std::pair(second, first);
}

namespace {

const QLatin1String kSameActionOccurrence("SAME_ACTION_OCCURRENCE");

QStringList textList(const Json& record, std::string_view key)
{
    return stringArrayValue(record, key).value_or(QStringList());
}

bool isSameActionRelation(const Json& relation)
{
    return stringValue(relation, "relation_type") == kSameActionOccurrence;
}

bool occursInAdjudicatedPair(const QString& id, const AdjudicationsByPair& adjudications)
{
    return std::any_of(adjudications.begin(), adjudications.end(),
                       [&](const auto& entry) { return entry.first.first == id || entry.first.second == id; });
}

QStringList idsInAdjudicatedPairs(const QStringList& ids, const AdjudicationsByPair& adjudications)
{
    QStringList found;
    for (const QString& id : ids)
        if (occursInAdjudicatedPair(id, adjudications))
            found << id;
    return found;
}

// Greedy and single-pass: a candidate turned away early is not asked again
// after later members joined.
QStringList cliqueOf(const QString& anchor, const QStringList& candidates, const AdjudicationsByPair& adjudications)
{
    // The anchor stands first, and a candidate joins if it has a record with each member so far.
    // With pairs A-B, A-C, B-C and A-D, anchor A and candidates A to D give A, B, C: D fails for
    // want of B-D.
    QStringList clique{anchor};
    for (const QString& candidate : candidates) {
        if (clique.contains(candidate))
            continue;
        const bool pairedWithAll = std::all_of(clique.begin(), clique.end(), [&](const QString& member) {
            return adjudications.count(unorderedPairKey(candidate, member)) > 0;
        });
        if (pairedWithAll)
            clique << candidate;
    }
    return clique;
}

// Aspects are copied with member_ids cut down to the given ids, and one left with no member is
// dropped; the input aspects stay untouched.
JsonList gradingAspectsRestrictedTo(const JsonList& aspects, const QSet<QString>& ids)
{
    JsonList kept;
    for (const Json& aspect : aspects) {
        QStringList memberIDs;
        for (const QString& id : textList(aspect, "member_ids"))
            if (ids.contains(id))
                memberIDs << id;
        if (memberIDs.isEmpty())
            continue;
        Json copy = aspect;
        copy["member_ids"] = textsJson(memberIDs);
        kept.push_back(std::move(copy));
    }
    return kept;
}

JsonList requirementAspectsOf(const JsonList& aspects, const QSet<QString>& ids)
{
    JsonList kept;
    for (const Json& aspect : aspects)
        if (ids.contains(stringValue(aspect, "member_id")))
            kept.push_back(aspect);
    return kept;
}

bool bothEndsIn(const Json& relation, const QSet<QString>& ids)
{
    return ids.contains(stringValue(relation, "left_id")) && ids.contains(stringValue(relation, "right_id"));
}

// What a touched group keeps of its members outside the clique, or nothing
// when all of them joined it.
std::optional<Json> remainderGroup(const Json& group, const QSet<QString>& clique)
{
    JsonList members;
    QStringList ids;
    for (const Json& member : dictionaryArrayValue(group, "members")) {
        const QString id = stringValue(member, "id");
        if (clique.contains(id))
            continue;
        members.push_back(member);
        ids << id;
    }
    if (members.empty())
        return std::nullopt;
    const QSet<QString> remaining(ids.begin(), ids.end());
    Json copy = group;
    copy["members"] = members;
    copy["member_ids"] = textsJson(ids);
    // A relation stays if both its ends stay; one that reaches into the clique would point at a
    // member this group no longer has.
    JsonList relations;
    for (const Json& relation : dictionaryArrayValue(group, "relations"))
        if (bothEndsIn(relation, remaining))
            relations.push_back(relation);
    copy["relations"] = relations;
    copy["requirement_aspects"] = requirementAspectsOf(dictionaryArrayValue(group, "requirement_aspects"), remaining);
    copy["source_object_grading_aspects"] =
        gradingAspectsRestrictedTo(dictionaryArrayValue(group, "source_object_grading_aspects"), remaining);
    return copy;
}

Json newPairRelation(const QString& left, const QString& right, const Json& adjudication)
{
    // The whole adjudication record travels inside the proof, and the three permissions are false,
    // so the relation by itself grants none of them.
    return Json{{"left_id", left.toStdString()},
                {"right_id", right.toStdString()},
                {"relation_type", "SAME_ACTION_OCCURRENCE"},
                {"proof", {{"type", "AI_SEMANTIC_ADJUDICATION"}, {"record", adjudication}}},
                {"formal_task_permission", false},
                {"canonical_permission", false},
                {"field_recovery_permission", false}};
}

// Applies one clique at a time to the shared state. It holds references, so the items, the
// adjudications and the state must outlive it.
class GroupMerge {
public:
    GroupMerge(const JsonList& items, const AdjudicationsByPair& adjudications, MergedActionOccurrences& state)
        : m_items(items), m_adjudications(adjudications), m_state(state)
    {
    }

    void mergeClique(const QStringList& clique)
    {
        if (clique.size() < 2)
            return;
        const QSet<QString> cliqueSet(clique.begin(), clique.end());
        const JsonList& groups = m_state.groups;
        std::vector<std::size_t> touched;
        for (std::size_t index = 0; index < groups.size(); ++index) {
            const QStringList ids = textList(groups[index], "member_ids");
            if (std::any_of(ids.begin(), ids.end(), [&](const QString& id) { return cliqueSet.contains(id); }))
                touched.push_back(index);
        }
        // The empty test must come first because sameLane reads touched.front(). The other checks
        // refuse mixed lanes, a cut through a same-action relation and a clique that already is a
        // group; each refusal leaves the state as it was.
        if (touched.empty() || !sameLane(touched) || splitsSameActionRelation(touched, cliqueSet)
            || alreadyMerged(touched, cliqueSet))
            return;
        // Fewer records than ids would produce a group whose member_ids name members it does not
        // hold, so nothing is merged.
        const JsonList members = recordsForIDs(clique, m_items);
        if (members.size() < static_cast<std::size_t>(clique.size()))
            return;
        absorb(touched, clique, cliqueSet, members);
    }

private:
    bool sameLane(const std::vector<std::size_t>& touched) const
    {
        const QString lane = stringValue(m_state.groups[touched.front()], "lane");
        return std::all_of(touched.begin(), touched.end(),
                           [&](std::size_t index) { return stringValue(m_state.groups[index], "lane") == lane; });
    }

    bool splitsSameActionRelation(const std::vector<std::size_t>& touched, const QSet<QString>& clique) const
    {
        // A same-action relation with exactly one end in the clique blocks the merge. With pairs
        // A-B and B-C, A and B merge first; the later clique C, B would tear B from A and stops
        // here.
        for (const std::size_t index : touched) {
            for (const Json& relation : dictionaryArrayValue(m_state.groups[index], "relations")) {
                if (isSameActionRelation(relation)
                    && clique.contains(stringValue(relation, "left_id"))
                           != clique.contains(stringValue(relation, "right_id")))
                    return true;
            }
        }
        return false;
    }

    bool alreadyMerged(const std::vector<std::size_t>& touched, const QSet<QString>& clique) const
    {
        // Compared as sets because another anchor yields the same clique in a different order:
        // once A, B, C is merged, anchor B gives B, A, C and must not merge it again.
        const auto equal = std::count_if(touched.begin(), touched.end(), [&](std::size_t index) {
            const QStringList ids = textList(m_state.groups[index], "member_ids");
            return QSet<QString>(ids.begin(), ids.end()) == clique;
        });
        return equal == 1;
    }

    void keepNavigationRelation(const Json& relation)
    {
        // Compared by value, so a relation met again in a later merge, or already passed in by the
        // caller, is not added twice.
        JsonList& navigation = m_state.navigationRelations;
        if (std::none_of(navigation.begin(), navigation.end(),
                         [&](const Json& known) { return jsonValuesEqual(known, relation); }))
            navigation.push_back(relation);
    }

    // Runs after all checks have passed. It reads everything it needs from the touched groups
    // first, then erases them and inserts the replacements; the order matters because erasing
    // shifts the indices in touched.
    void absorb(const std::vector<std::size_t>& touched, const QStringList& clique, const QSet<QString>& cliqueSet,
                const JsonList& members)
    {
        JsonList& groups = m_state.groups;
        JsonList relations;
        JsonList requirementAspects;
        JsonList gradingAspects;
        QStringList warnings;
        JsonList remainders;
        for (const std::size_t index : touched) {
            const Json& group = groups[index];
            m_state.groupHistory.push_back(group);
            for (const Json& relation : dictionaryArrayValue(group, "relations")) {
                const bool leftIn = cliqueSet.contains(stringValue(relation, "left_id"));
                const bool rightIn = cliqueSet.contains(stringValue(relation, "right_id"));
                // A relation of another type that crosses the clique's edge becomes navigation,
                // and a same-action relation inside the clique is carried over. Another type
                // inside it survives in the history alone, and relations wholly outside stay with
                // the remainder. A crossing same-action relation cannot occur here, since
                // mergeClique has refused it.
                if (!isSameActionRelation(relation) && leftIn != rightIn)
                    keepNavigationRelation(relation);
                else if (isSameActionRelation(relation) && leftIn && rightIn)
                    relations.push_back(relation);
            }
            for (const Json& aspect : requirementAspectsOf(dictionaryArrayValue(group, "requirement_aspects"), cliqueSet))
                requirementAspects.push_back(aspect);
            for (const Json& aspect :
                 gradingAspectsRestrictedTo(dictionaryArrayValue(group, "source_object_grading_aspects"), cliqueSet))
                gradingAspects.push_back(aspect);
            for (const QString& warning : textList(group, "display_warnings"))
                if (!warnings.contains(warning))
                    warnings << warning;
            if (std::optional<Json> remainder = remainderGroup(group, cliqueSet))
                remainders.push_back(std::move(*remainder));
        }
        // Adds one relation for each pair, so three members give 3 and four give 6. at() finds
        // each key because cliqueOf admits a member only with a record for every pair.
        for (qsizetype i = 0; i < clique.size(); ++i)
            for (qsizetype j = i + 1; j < clique.size(); ++j)
                relations.push_back(newPairRelation(clique[i], clique[j],
                                                    m_adjudications.at(unorderedPairKey(clique[i], clique[j]))));
        warnings << QString::fromUtf8(kDirectReviewMergeWarning);
        const std::size_t anchor = touched.front();
        Json merged{{"lane", stdStringValue(groups[anchor], "lane")},
                    {"member_ids", textsJson(clique)},
                    {"members", members},
                    {"relations", relations},
                    {"occurrence_anchor_member_id", clique.front().toStdString()},
                    {"display_warnings", textsJson(warnings)},
                    {"formal_task_permission", false},
                    {"canonical_permission", false},
                    {"field_recovery_permission", false},
                    {"requirement_aspects", requirementAspects},
                    {"source_object_grading_aspects", gradingAspects}};
        // Erases from the highest index down so the lower ones stay valid. With groups 1 and 3
        // touched, 3 goes first, then 1, and the merged group followed by the remainders lands at
        // 1, the place of the first.
        for (auto index = touched.rbegin(); index != touched.rend(); ++index)
            groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(*index));
        remainders.insert(remainders.begin(), std::move(merged));
        groups.insert(groups.begin() + static_cast<std::ptrdiff_t>(anchor), remainders.begin(), remainders.end());
    }

    const JsonList& m_items;
    const AdjudicationsByPair& m_adjudications;
    MergedActionOccurrences& m_state;
};

} // namespace

MergedActionOccurrences mergeAdjudicatedActionOccurrences(const JsonList& items, JsonList groups,
                                                          const AdjudicationsByPair& adjudicationsByPair,
                                                          JsonList navigationRelations, JsonList groupHistory)
{
    MergedActionOccurrences state{std::move(groups), std::move(navigationRelations), std::move(groupHistory)};
    QStringList itemIDs;
    for (const Json& item : items)
        itemIDs << stringValue(item, "id");
    // The ids follow item order, and those in no adjudicated pair are left out. Each remaining
    // entry serves as anchor in turn; repeats of a finished clique are turned away inside
    // mergeClique.
    const QStringList candidates = idsInAdjudicatedPairs(itemIDs, adjudicationsByPair);
    GroupMerge merge(items, adjudicationsByPair, state);
    for (const QString& anchor : candidates)
        merge.mergeClique(cliqueOf(anchor, candidates, adjudicationsByPair));
    return state;
}

} // namespace fw
