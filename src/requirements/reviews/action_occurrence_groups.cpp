/*
 * Turns permitted adjudication rows into display groups in two passes.
 * deriveActionOccurrenceConsumption collects anchors, each a candidate with the rows that tie
 * others to it, and replaces the groups of those members with one anchored group.
 * buildSourceContextReviewGroups then takes the rows left over, pairs their two candidates and
 * trims the groups they came from. Both passes work on copies of the display's groups but can mark
 * the caller's rows as held, so rows may change even when no value is returned.
 */
#include "action_occurrence_groups.h"

#include "core/json_equality.h"
#include "period_supersession.h"
#include "requirements/documents/occurrence_source_panels.h"
#include "typed_action_adjudication.h"

#include <algorithm>
#include <set>

namespace fw {
namespace {

const char* const kAuthority = "ADJUDICATED_AI_JUDGMENT_NOT_DETERMINISTIC_PROOF";
const char* const kFixtureWarning = "AI 语义裁决 · 评估 fixture，非自动生产裁决";
const char* const kJudgmentWarning = "AI 语义裁决 · 来源含义判断，非机械事实证明";

QString textOf(const Json& record, std::string_view key)
{
    return stringValue(record, key);
}

QStringList textsUnder(const Json& record, std::string_view key)
{
    return stringArrayValue(record, key).value_or(QStringList());
}

// Gates both passes: a row without this flag does not anchor, compete or form a pair.
bool isPermitted(const Json& row)
{
    return strictBoolValue(row, "pair_display_permission");
}

Json adjudicationOf(const Json& row)
{
    return objectValue(row, "adjudication");
}

void hold(const RowIndices& indices, const char* reason, JsonList& rows)
{
    QList<qsizetype> positions;
    for (const std::size_t index : indices) {
        if (index >= rows.size())
            break;
        positions << static_cast<qsizetype>(index);
    }
    markHeldKeepSeparate(positions, QString::fromLatin1(reason), rows);
}

Json jsonTexts(const QStringList& texts)
{
    Json list = Json::array();
    for (const QString& text : texts)
        list.push_back(text.toStdString());
    return list;
}

Json listOrEmpty(const Json& record, std::string_view key)
{
    const Json* value = member(record, key);
    return value && value->is_array() ? *value : Json::array();
}

// Compared with the list's size, this shows whether a text repeats; compared with 1, whether all
// agree. An empty list gives 0 and so fails a test for agreement.
std::size_t distinctCount(const QStringList& texts)
{
    return QSet<QString>(texts.begin(), texts.end()).size();
}

bool hasTimeRefs(const Json& ownedSide)
{
    return !dictionaryArrayValue(objectValue(ownedSide, "time"), "refs").empty();
}

bool isCompleteOwnedSide(const Json& owned)
{
    for (const char* dimension : {"object", "action", "time", "context"}) {
        const Json* value = member(owned, dimension);
        if (!value || !value->is_object() || textOf(*value, "label").isEmpty()
            || dictionaryArrayValue(*value, "refs").empty())
            return false;
    }
    return true;
}

using AnchorTable = std::map<QString, RowIndices>;

// Complementary direct actions gather under the one candidate that owns the
// time of the action.
void collectComplementaryAnchors(JsonList& rows, AnchorTable& anchors)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Json adjudication = adjudicationOf(rows[i]);
        if (!isPermitted(rows[i]) || textOf(adjudication, "occurrence_kind") != QLatin1String("COMPLEMENTARY_DIRECT_ACTION"))
            continue;
        const QStringList candidates = textsUnder(adjudication, "candidate_ids");
        const Json owned = objectValue(adjudication, "owned_refs");
        QStringList owners;
        const char* sides[] = {"left", "right"};
        // candidate_ids and owned_refs line up by position: the first id owns the left side and
        // the second the right.
        for (qsizetype s = 0; s < 2 && s < candidates.size(); ++s) {
            if (hasTimeRefs(objectValue(owned, sides[s])))
                owners << candidates[s];
        }
        // Exactly one side may own time references. If both or neither do, there is no single
        // anchor and the row is held. Rows with the same owner gather under one key, so A-B and
        // A-C with the time on A's side become one anchor with two rows.
        if (candidates.size() == 2 && candidates[0] != candidates[1] && owners.size() == 1)
            anchors[owners.front()].push_back(i);
        else
            hold({i}, "ONE_OWNED_OCCURRENCE_TIME_ANCHOR_REQUIRED", rows);
    }
}

bool isEligibleDirectRow(const Json& row)
{
    // A row counts as one action either by its own relation or, for a possible duplicate, by a
    // derived consumption that names the same proposal hash, so a consumption made for another
    // proposal does not carry over.
    const Json adjudication = adjudicationOf(row);
    const QString relation = textOf(adjudication, "relation");
    if (relation == QLatin1String("ACTION_OCCURRENCE"))
        return true;
    const Json consumption = objectValue(row, "derived_consumption");
    return relation == QLatin1String("POSSIBLE_DUPLICATE")
           && textOf(consumption, "contract") == QLatin1String("independently-adjudicated-action-consumption-1")
           && textOf(consumption, "original_proposal_sha256") == textOf(adjudication, "proposal_sha256")
           && textOf(consumption, "consumption_relation") == QLatin1String("ACTION_OCCURRENCE");
}

bool isSingleKnownRole(const QStringList& roles)
{
    // The count of 1 also rules out an empty list, which makes front() valid.
    return distinctCount(roles) == 1 && !roles.front().isEmpty() && roles.front() != QLatin1String("UNKNOWN");
}

// A candidate adjudicated as one direct action with two or more partners,
// all pairwise adjudicated once, with one date role and the same owned
// references, anchors its clique.
void collectHubs(const JsonList& rows, const RelationshipDateRoles& dateRoles, AnchorTable& anchors,
                 std::set<QString>& hubs)
{
    // directRows takes each permitted direct row, while byMember takes those that also have two
    // different ids, an eligible relation and a supported verdict. Anchors are sought in byMember;
    // the edges of their cliques are looked up in the wider directRows.
    RowIndices directRows;
    std::map<QString, RowIndices> byMember;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Json adjudication = adjudicationOf(rows[i]);
        if (!isPermitted(rows[i]) || textOf(adjudication, "occurrence_kind") != QLatin1String("DIRECT_ACTION"))
            continue;
        directRows.push_back(i);
        const QStringList ids = textsUnder(adjudication, "candidate_ids");
        if (ids.size() == 2 && ids[0] != ids[1] && isEligibleDirectRow(rows[i])
            && textOf(adjudication, "verdict") == QLatin1String("SUPPORTED_ACTION_OCCURRENCE")) {
            byMember[ids[0]].push_back(i);
            byMember[ids[1]].push_back(i);
        }
    }
    for (const auto& [memberId, memberRows] : byMember) {
        // One row makes a plain pair, which is left to the second pass, and an id that already
        // anchors complementary rows keeps that role.
        if (memberRows.size() < 2 || anchors.count(memberId))
            continue;
        std::vector<Json> ownSides;
        QStringList partners;
        for (const std::size_t index : memberRows) {
            const Json adjudication = adjudicationOf(rows[index]);
            const QStringList ids = textsUnder(adjudication, "candidate_ids");
            // The member's own references sit on the left or right according to its place in the
            // pair; they are gathered here to be compared across its rows.
            ownSides.push_back(objectValue(objectValue(adjudication, "owned_refs"), ids.value(0) == memberId ? "left" : "right"));
            partners << firstOtherText(ids, memberId).value_or(QString());
        }
        if (distinctCount(partners) != static_cast<std::size_t>(partners.size()))
            continue;
        QSet<QString> clique(partners.begin(), partners.end());
        clique.insert(memberId);
        // A full clique of n members has n * (n - 1) / 2 edges: 3 members need 3 rows, 4 need 6.
        // Any other count means that a pair is missing or surplus.
        const RowIndices edges = pairIndicesWithinSet(directRows, rows, clique);
        const std::size_t n = static_cast<std::size_t>(clique.size());
        if (edges.size() != n * (n - 1) / 2)
            continue;
        // The count alone can mislead: with A, B, C and D, having B-C twice and C-D missing still
        // makes 6. Finding the same two ids again exposes that.
        const std::vector<QSet<QString>> pairs = adjudicationCandidateSets(edges, rows);
        bool twice = false;
        for (std::size_t a = 0; a < pairs.size() && !twice; ++a)
            twice = std::find(pairs.begin() + static_cast<std::ptrdiff_t>(a) + 1, pairs.end(), pairs[a]) != pairs.end();
        if (twice || !ownedRefsAgree(edges, rows, clique) || !isSingleKnownRole(proposalValues(dateRoles, edges, rows))
            || !isSingleKnownRole(proposalValues(dateRoles, memberRows, rows)))
            continue;
        // The candidate's own side must be equal by value in all its rows, and complete. One row
        // citing other references for the same member is enough to refuse it as an anchor.
        const bool ownAgree = std::all_of(ownSides.begin(), ownSides.end(),
                                          [&](const Json& side) { return jsonValuesEqual(side, ownSides.front()); });
        if (!ownAgree || !isCompleteOwnedSide(ownSides.front()))
            continue;
        // The anchor gets all edges of the clique, also those between its partners. In a triangle
        // each corner can qualify and gets the same three rows; deriveActionOccurrenceConsumption
        // builds from them once and skips the other corners.
        anchors[memberId] = edges;
        hubs.insert(memberId);
    }
}

bool isCurrentCourseAction(const Json& member)
{
    return textOf(member, "kind_candidate") == QLatin1String("COURSE_ACTION") && !strictBoolValue(member, "source_gap")
           && !strictBoolValue(member, "source_stale") && !strictBoolValue(member, "source_change_pending")
           && !strictBoolValue(member, "interpretation_policy_pending");
}

// Two current source periods of the members (one member's own included)
// of one role disagree.
bool haveConflictingCurrentPeriods(const JsonList& members)
{
    JsonList periods;
    for (const Json& member : members) {
        const JsonList current = currentPeriodCandidates(dictionaryArrayValue(member, "source_period_candidates"));
        periods.insert(periods.end(), current.begin(), current.end());
    }
    // Compares each pair of periods once, within a member as well as across members; periods of
    // different roles may differ freely.
    for (std::size_t a = 0; a < periods.size(); ++a) {
        for (std::size_t b = a + 1; b < periods.size(); ++b) {
            if (textOf(periods[a], "role") == textOf(periods[b], "role") && normalizedPeriodsDisagree(periods[a], periods[b]))
                return true;
        }
    }
    return false;
}

bool haveDifferentTargets(const JsonList& members)
{
    // List equality is ordered, so the same targets in another order count as different. With no
    // lists the lambda is not called, so front() is not read on an empty vector.
    const std::vector<QStringList> lists = nonEmptyLists(memberTargets(members));
    return std::any_of(lists.begin(), lists.end(), [&](const QStringList& list) { return list != lists.front(); });
}

// Removes the groups at the ascending indices and puts the new ones where
// the first of them stood.
void replaceGroups(JsonList& groups, const RowIndices& affected, const JsonList& replacements)
{
    // affected must be ascending and not empty. Erasing from the back keeps the earlier indices
    // true, and the first remains a valid insertion point: 2 and 5 are removed as 5, then 2, and
    // the new groups start at 2.
    for (auto it = affected.rbegin(); it != affected.rend(); ++it)
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(*it));
    groups.insert(groups.begin() + static_cast<std::ptrdiff_t>(affected.front()), replacements.begin(), replacements.end());
}

} // namespace

std::optional<Json> deriveActionOccurrenceConsumption(const Json& display, JsonList& rows,
                                                      const RelationshipDateRoles& dateRoles)
{
    AnchorTable anchors;
    std::set<QString> hubs;
    // Complementary anchors come first because collectHubs passes over ids that are already
    // anchors.
    collectComplementaryAnchors(rows, anchors);
    collectHubs(rows, dateRoles, anchors, hubs);
    if (anchors.empty())
        return std::nullopt;

    // Taken once, after the collectors; rows held later in the loop stay in this list and can
    // still compete with other anchors.
    RowIndices permitted;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (isPermitted(rows[i]))
            permitted.push_back(i);
    }
    JsonList groups = dictionaryArrayValue(display, "groups");
    JsonList history = dictionaryArrayValue(display, "original_direct_relation_history");
    std::set<std::size_t> consumed;
    bool built = false;
    for (const auto& [anchor, anchorRows] : anchors) {
        QSet<QString> memberIds;
        for (const std::size_t index : anchorRows) {
            for (const QString& id : rowCandidateIds(rows[index]))
                memberIds.insert(id);
        }
        // A clique can be listed under several of its members with the same rows. Once one anchor
        // has built its group, the others find their rows used up. Rows of a refused anchor are
        // not marked consumed, so another anchor may still try them.
        if (std::all_of(anchorRows.begin(), anchorRows.end(), [&](std::size_t i) { return consumed.count(i) > 0; }))
            continue;
        const bool hub = hubs.count(anchor) > 0;
        const QStringList partners = partnerCandidateIds(anchorRows, rows, anchor);
        const RowIndices competing = linkedAdjudicationIndices(permitted, anchorRows, memberIds, rows);
        // Repeated partners block a complementary anchor. A hub is exempt because its rows include
        // the edges between partners, where a partner can recur, and collectHubs has already ruled
        // out doubled pairs. Competing rows block both kinds and are held along with the anchor's
        // own.
        if ((!hub && distinctCount(partners) != static_cast<std::size_t>(partners.size())) || !competing.empty()) {
            RowIndices heldRows = anchorRows;
            heldRows.insert(heldRows.end(), competing.begin(), competing.end());
            hold(heldRows, "COMPETING_OR_DUPLICATE_DIRECT_ANCHORS_KEEP_SEPARATE", rows);
            continue;
        }
        const RowIndices affected = groupsHoldingAny(groups, memberIds);
        const JsonList members = membersOfGroups(affected, groups);
        QStringList ids;
        QStringList courses;
        for (const Json& member : members) {
            ids << textOf(member, "id");
            courses << textOf(member, "course_id");
        }
        // The touched groups must hold exactly the adjudicated members: one more, such as D beside
        // A and B, has no edge to justify the merge. The set comparison alone would miss a
        // duplicate, since A, B, B equals the set A, B, so the sizes are compared too. Lane and
        // course must also be single.
        if (affected.empty() || distinctCount(groupLanes(affected, groups)) != 1
            || QSet<QString>(ids.begin(), ids.end()) != memberIds || members.size() != static_cast<std::size_t>(memberIds.size())
            || !std::all_of(members.begin(), members.end(), isCurrentCourseAction) || distinctCount(courses) != 1) {
            hold(anchorRows, "ALL_EXISTING_MEMBERS_REQUIRE_DIRECT_ADJUDICATED_EDGES", rows);
            continue;
        }
        // A complementary anchor is not tested here, so its members may bring different periods or
        // targets.
        if (hub && (hasUnsettledMember(members) || haveConflictingCurrentPeriods(members) || haveDifferentTargets(members))) {
            hold(anchorRows, "CONFLICTING_CURRENT_DIRECT_OCCURRENCE_CLAIMS", rows);
            continue;
        }
        JsonList relations = consumedRelationRecords(anchorRows, rows);
        bool fixture = false;
        // One fixture row is enough to give the whole group the fixture warning.
        for (const std::size_t index : anchorRows)
            fixture = fixture || textOf(rows[index], "provenance_mode") == QLatin1String("EVALUATION_FIXTURE");
        // The old groups' relations move on into the new group, but their aspects do not: it
        // starts with empty aspect lists, and the history records what each old group had.
        for (const std::size_t index : affected) {
            const JsonList own = dictionaryArrayValue(groups[index], "relations");
            relations.insert(relations.end(), own.begin(), own.end());
            history.push_back(Json{{"original_member_ids", listOrEmpty(groups[index], "member_ids")},
                                   {"relations", listOrEmpty(groups[index], "relations")},
                                   {"requirement_aspects", listOrEmpty(groups[index], "requirement_aspects")},
                                   {"source_object_grading_aspects",
                                    listOrEmpty(groups[index], "source_object_grading_aspects")}});
        }
        const Json derived{
            {"lane", textOf(groups[affected.front()], "lane").toStdString()},
            {"member_ids", jsonTexts(ids)},
            {"members", members},
            {"relations", relations},
            {"occurrence_anchor_member_id", anchor.toStdString()},
            {"display_warnings",
             Json::array({fixture ? kFixtureWarning : kJudgmentWarning,
                          hub ? "每条动作关系分别经过来源裁决；时间、要求、条件仍归属原记录，个人 UNKNOWN 保留。"
                              : "来源证据互补；时间、要求、条件仍各自归属原记录，个人 UNKNOWN 保留。"})},
            {"formal_task_permission", false},
            {"canonical_permission", false},
            {"field_recovery_permission", false},
            {"requirement_aspects", Json::array()},
            {"source_object_grading_aspects", Json::array()}};
        // Later anchors look their members up in the updated groups, which is why affected is
        // computed afresh for each one.
        replaceGroups(groups, affected, {derived});
        consumed.insert(anchorRows.begin(), anchorRows.end());
        built = true;
    }
    // No value means that no group was built, though rows may have been held on the way; the
    // second pass then starts from the display itself.
    if (!built)
        return std::nullopt;
    Json result = display.is_object() ? display : Json::object();
    result["groups"] = groups;
    result["original_direct_relation_history"] = history;
    result["semantic_authority"] = kAuthority;
    result["field_recovery_permission"] = false;
    return result;
}

std::optional<Json> buildSourceContextReviewGroups(const Json& display, JsonList& rows,
                                                   const RelationshipDateRoles& dateRoles)
{
    const std::optional<Json> consumption = deriveActionOccurrenceConsumption(display, rows, dateRoles);
    Json base = consumption ? *consumption : (display.is_object() ? display : Json::object());
    JsonList groups = dictionaryArrayValue(base, "groups");

    QSet<QString> permittedHashes;
    QStringList allCandidateIds;
    for (const Json& row : rows) {
        if (!isPermitted(row))
            continue;
        permittedHashes.insert(textOf(adjudicationOf(row), "proposal_sha256"));
        allCandidateIds << rowCandidateIds(row);
    }
    JsonList allRelations;
    for (const Json& group : groups) {
        const JsonList own = dictionaryArrayValue(group, "relations");
        allRelations.insert(allRelations.end(), own.begin(), own.end());
    }
    // Proposals whose same-action relation already stands in a group are done; pairing them again
    // would take that group apart.
    const QStringList applied = permittedSameActionProposals(allRelations, permittedHashes);

    JsonList history = dictionaryArrayValue(display, "original_source_aspect_history");
    JsonList navigation;
    bool anyApplied = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Json adjudication = adjudicationOf(rows[i]);
        // Complementary rows belong to the first pass alone; one that built no group there is not
        // turned into a pair here.
        if (!isPermitted(rows[i]) || textOf(adjudication, "occurrence_kind") == QLatin1String("COMPLEMENTARY_DIRECT_ACTION")
            || applied.contains(textOf(adjudication, "proposal_sha256")))
            continue;
        const QStringList pair = rowCandidateIds(rows[i]);
        const QSet<QString> pairSet(pair.begin(), pair.end());
        const RowIndices affected = groupsHoldingAny(groups, pairSet);
        const JsonList members = pairMembersByID(pair, affected, groups);
        // Each id may occur once among the candidates of all permitted rows. With A-B and B-C both
        // permitted, B counts twice, so neither row forms a pair and row order does not choose a
        // winner.
        const bool namedOnce = std::all_of(pair.begin(), pair.end(), [&](const QString& id) { return allCandidateIds.count(id) == 1; });
        if (pair.size() != 2 || members.size() != 2 || !namedOnce || affected.empty() || affected.size() > 2
            || distinctCount(groupLanes(affected, groups)) != 1) {
            hold({i}, "OVERLAPPING_DIRECT_EDGES_OR_LANES_KEEP_SEPARATE", rows);
            continue;
        }
        JsonList replacements;
        for (const std::size_t index : affected) {
            const Json& group = groups[index];
            // Works out what a touched group keeps once the pair leaves. A group of A, B, C with
            // the pair A, B is trimmed to C; a group that loses all its members disappears.
            const JsonList remaining = recordsWithIDNotIn(dictionaryArrayValue(group, "members"), pair);
            QStringList remainingIds;
            for (const Json& member : remaining)
                remainingIds << textOf(member, "id");
            const QSet<QString> remainingSet(remainingIds.begin(), remainingIds.end());
            const JsonList crossing = aspectRelationsLeavingSet(dictionaryArrayValue(group, "relations"), remainingSet);
            navigation.insert(navigation.end(), crossing.begin(), crossing.end());
            const JsonList aspects = dictionaryArrayValue(group, "requirement_aspects");
            const JsonList grading = dictionaryArrayValue(group, "source_object_grading_aspects");
            // The history entry lists the full original members and is written just for groups
            // that have aspects, since trimming and the new pair group drop those of the pair.
            if (!aspects.empty() || !grading.empty())
                history.push_back(Json{{"original_member_ids", listOrEmpty(group, "member_ids")},
                                       {"requirement_aspects", aspects},
                                       {"source_object_grading_aspects", grading}});
            if (remaining.empty())
                continue;
            Json trimmed = group;
            trimmed["members"] = remaining;
            trimmed["member_ids"] = jsonTexts(remainingIds);
            trimmed["relations"] = relationsWithin(dictionaryArrayValue(group, "relations"), remainingSet);
            trimmed["requirement_aspects"] = aspectsOfMembers(aspects, remainingSet);
            trimmed["source_object_grading_aspects"] = gradingAspectsNarrowedTo(grading, remainingSet);
            replacements.push_back(std::move(trimmed));
        }
        // A row that does not come from an adjudication proves nothing of its own.
        const Json* record = member(rows[i], "adjudication");
        const Json relation{{"left_id", pair[0].toStdString()},
                            {"right_id", pair[1].toStdString()},
                            {"relation_type", "SAME_ACTION_OCCURRENCE"},
                            {"proof", Json{{"type", "AI_SEMANTIC_ADJUDICATION"},
                                           {"record", record && record->is_object() ? *record : Json::object()}}},
                            {"formal_task_permission", false},
                            {"canonical_permission", false},
                            {"field_recovery_permission", false}};
        const bool fixture = textOf(rows[i], "provenance_mode") == QLatin1String("EVALUATION_FIXTURE");
        // The lane is read before replaceGroups erases the source group; the indices in affected
        // are stale after that call. The pair group starts without aspects.
        const Json pairGroup{{"lane", textOf(groups[affected.front()], "lane").toStdString()},
                             {"member_ids", jsonTexts(pair)},
                             {"members", members},
                             {"relations", Json::array({relation})},
                             {"display_warnings",
                              Json::array({fixture ? kFixtureWarning : kJudgmentWarning,
                                           "两份记录各自的字段、条件与个人 UNKNOWN 保留。"})},
                             {"formal_task_permission", false},
                             {"canonical_permission", false},
                             {"requirement_aspects", Json::array()},
                             {"source_object_grading_aspects", Json::array()}};
        // The pair goes first, so it stands where the first touched group was and the trimmed
        // remainders follow it.
        replacements.insert(replacements.begin(), pairGroup);
        replaceGroups(groups, affected, replacements);
        anyApplied = true;
    }
    if (!consumption && !anyApplied)
        return std::nullopt;
    // Counted after both passes, because merging and splitting change how many groups a lane has.
    const auto laneCount = [&](const char* lane) {
        return std::count_if(groups.begin(), groups.end(), [&](const Json& g) { return textOf(g, "lane") == QLatin1String(lane); });
    };
    base["groups"] = groups;
    base["primary_groups"] = laneCount("PRIMARY");
    base["source_context_review_groups"] = laneCount("SOURCE_CONTEXT_REVIEW");
    base["source_aspect_navigation_relations"] = navigation;
    base["original_source_aspect_history"] = history;
    base["semantic_authority"] = kAuthority;
    base["field_recovery_permission"] = false;
    return buildOccurrenceCenteredSourcePanels(base, std::nullopt, JsonList());
}

} // namespace fw
