/*
 * Rearranges a document's groups for display so that proven aspect groups hang as source panels
 * under one occurrence group. Relations that pass the proof test are collected first, and the
 * later steps work from that list: choosing anchors, linking a group to an anchor, testing its
 * members and listing the panel's relations. One pass over the groups then decides whether each is
 * attached, held or left alone and records this by group index. A second pass emits the display
 * groups in their original order from those records. The source groups are copied, not changed.
 */
#include "occurrence_source_panels.h"

#include "member_period_states.h"
#include "occurrence_group_links.h"
#include "occurrence_panel_proofs.h"
#include "requirement_services.h"
#include "core/json_equality.h"

#include <QSet>
#include <algorithm>
#include <map>

namespace fw {

namespace {

// These keys are erased before any group is examined, so the early return for inconsistent groups
// cannot pass on values that came in with the document. A key newly written at the end belongs
// here too.
const char* const kOutputKeys[] = {"display_projection_contract", "display_groups",         "held_source_panels",
                                   "visible_cards",               "visible_primary_groups", "identity_projection_unchanged"};

// Joins the accepted pairs and contexts of the reviews in order, keeping duplicates: reviews with
// 2 and 3 pairs give 5. All other fields come from the first review alone.
std::optional<Json> combinedReview(const JsonList& reviews)
{
    if (reviews.empty())
        return std::nullopt;
    Json combined = reviews.front();
    Json pairs = Json::array();
    Json contexts = Json::array();
    for (const Json& review : reviews) {
        for (const Json& pair : dictionaryArrayValue(review, "accepted_pairs"))
            pairs.push_back(pair);
        for (const Json& context : dictionaryArrayValue(review, "accepted_context"))
            contexts.push_back(context);
    }
    // Only an object can take the two keys; a first review of another kind is returned as it is,
    // without the joined lists.
    if (combined.is_object()) {
        combined["accepted_pairs"] = std::move(pairs);
        combined["accepted_context"] = std::move(contexts);
    }
    return combined;
}

bool isConsistent(const JsonList& groups)
{
    // The set spans all groups, so an id repeated within one group fails just as one shared by two
    // groups does.
    QSet<QString> seen;
    for (const Json& group : groups) {
        const QStringList ids = groupMemberIDs(group);
        for (const QString& id : ids) {
            if (seen.contains(id))
                return false;
            seen.insert(id);
        }
        // Compared as sets, so order is free, but ids a and b with a member record only for a are
        // inconsistent.
        QSet<QString> memberIDs;
        for (const Json& record : dictionaryArrayValue(group, "members"))
            memberIDs.insert(stringValue(record, "id"));
        if (!stringSetsEqual(memberIDs, QSet<QString>(ids.begin(), ids.end())))
            return false;
    }
    return true;
}

Json textArray(const QStringList& texts)
{
    Json list = Json::array();
    for (const QString& text : texts)
        list.push_back(text.toStdString());
    return list;
}

bool strictlyFalse(const Json& record, std::string_view key)
{
    return strictFalseValue(record, key);
}

// A group without "member_ids" gets an empty array, so the record has the same shape either way.
Json heldRecord(const Json& group, const char* reason)
{
    const Json* ids = member(group, "member_ids");
    return Json{{"member_ids", ids ? *ids : Json::array()}, {"reason", reason}};
}

bool decidesSameSourceEvent(const Json& relation)
{
    return stringValue(objectValue(relation, "direct_source_decision"), "occurrence_relation")
           == QLatin1String("SAME_SOURCE_EVENT");
}

} // namespace

// The relation type and two withheld permissions are required for both kinds of proof; only then
// does the kind of proof matter.
bool isProvenSameObjectAspectRelation(const Json& relation, const JsonList& reviews)
{
    if (stringValue(relation, "relation_type") != QLatin1String("SAME_OBJECT_ASPECTS")
        || !strictlyFalse(relation, "formal_task_permission") || !strictlyFalse(relation, "canonical_permission"))
        return false;
    const Json proof = objectValue(relation, "proof");
    // A captured definition needs no review, so this path succeeds even with an empty review list.
    if (stringValue(proof, "type") == QLatin1String("CAPTURED_DEFINITION_OBJECT_ASPECT"))
        return true;
    const QString report = stringValue(relation, "report_sha256");
    const QString input = stringValue(relation, "source_input_sha256");
    // Both hashes must match, and only the first such review is consulted; a later one with the
    // same hashes is not tried.
    const auto matching = std::find_if(reviews.begin(), reviews.end(), [&](const Json& review) {
        return stringValue(review, "report_sha256") == report && stringValue(review, "source_input_sha256") == input;
    });
    if (matching == reviews.end())
        return false;
    const Json& review = *matching;
    if (stringValue(review, "contract") != QLatin1String("saved-direct-source-review-1")
        || !lenientBoolValue(review, "complete_source_context_rebound") || !strictlyFalse(review, "formal_task_permission")
        || !strictlyFalse(review, "canonical_permission") || !strictlyFalse(review, "field_recovery_permission"))
        return false;
    if (stringValue(relation, "state") != QLatin1String("AI_ADJUDICATED_SOURCE_OBJECT_ONLY")
        || !strictlyFalse(relation, "field_recovery_permission") || !strictlyFalse(relation, "grouping_permission"))
        return false;
    // Empty hashes on both sides compare equal in the search above, so a relation that names no
    // review has to be refused here.
    if (report.isEmpty() || input.isEmpty())
        return false;
    const Json* decided = member(relation, "direct_source_decision");
    if (!decided || !decided->is_object())
        return false;
    const JsonList pairs = dictionaryArrayValue(review, "accepted_pairs");
    // The relation's decision must equal the pair's decision as a whole, and the sides are
    // compared in order: a relation from a to b is not proven by a pair from b to a.
    return std::any_of(pairs.begin(), pairs.end(), [&](const Json& pair) {
        const Json decision = objectValue(pair, "decision");
        return jsonValuesEqual(decision, *decided) && lenientBoolValue(pair, "source_object_only")
               && lenientFalseValue(pair, "direct_action") && !lenientBoolValue(pair, "source_positions_only")
               && stringValue(decision, "source_object_relation") == QLatin1String("SAME_SOURCE_OBJECT")
               && stringValue(decision, "occurrence_relation") != QLatin1String("DISTINCT_OCCURRENCE")
               && stringValue(decision, "left_member_id") == stringValue(relation, "left_id")
               && stringValue(decision, "right_member_id") == stringValue(relation, "right_id");
    });
}

// The separate reviews serve the proof of relations, since each relation names one by its hashes;
// the combined review serves the tests on members.
Json buildOccurrenceCenteredSourcePanels(const Json& document, const std::optional<Json>& primaryReview,
                                         const JsonList& furtherReviews)
{
    const RequirementServices& services = displayProjectionServices();
    // The primary review goes first: it gives the combined review its other fields and is found
    // first if a further review has the same hashes.
    JsonList reviews;
    if (primaryReview)
        reviews.push_back(*primaryReview);
    reviews.insert(reviews.end(), furtherReviews.begin(), furtherReviews.end());
    const std::optional<Json> combined = combinedReview(reviews);

    Json output = document;
    if (!output.is_object())
        return output;
    for (const char* key : kOutputKeys)
        output.erase(key);

    // From here on a group is known by its index in this list. Anchors, panels, residuals and
    // consumed groups all use that index, so the list must not be reordered or filtered.
    const JsonList groups = dictionaryArrayValue(document, "groups");
    JsonList proven;
    const auto admit = [&](const JsonList& relations) {
        for (const Json& relation : relations)
            if (isProvenSameObjectAspectRelation(relation, reviews))
                proven.push_back(relation);
    };
    admit(dictionaryArrayValue(document, "source_aspect_navigation_relations"));
    for (const Json& group : groups)
        admit(dictionaryArrayValue(group, "relations"));
    const qsizetype count = static_cast<qsizetype>(groups.size());
    const QList<qsizetype> occurrences = occurrenceGroupIndices(0, count, groups, combined, proven, services);
    // Nothing has been written to the output yet, so an inconsistent document leaves with just the
    // projection's own keys removed.
    if (!isConsistent(groups))
        return output;
    const QList<qsizetype> anchors =
        standaloneGroupIndices(occurrences, groups, multiMemberGroupIndices(occurrences, groups), proven);

    Json held = Json::array();
    // Panels are stored under the index of their anchor, residuals under the index of the group
    // they were split from.
    std::map<qsizetype, JsonList> panels;
    std::map<qsizetype, Json> residuals;
    QSet<qsizetype> consumed;
    for (qsizetype i = 0; i < count; ++i) {
        // Anchors are not tested as panels themselves, which keeps the nesting one level deep.
        if (anchors.contains(i))
            continue;
        const Json& group = groups[static_cast<std::size_t>(i)];
        QList<qsizetype> linked = linkedGroupIndices(anchors, group, proven, groups);
        // Narrowing by action counts only if it leaves exactly one anchor. Three linked anchors
        // narrowed to one give an attachment; narrowed to two or none, the three stay and the
        // group is held as competing.
        if (linked.size() >= 2) {
            const QList<qsizetype> narrowed = sameActionGroupIndices(linked, groups);
            if (narrowed.size() == 1)
                linked = narrowed;
        }
        // A group without a link is neither held nor consumed, so the second pass shows it
        // unchanged.
        if (linked.isEmpty())
            continue;
        if (linked.size() > 1) {
            held.push_back(heldRecord(group, "COMPETING_OCCURRENCE_ANCHORS"));
            continue;
        }
        const qsizetype anchorIndex = linked.front();
        const Json& anchor = groups[static_cast<std::size_t>(anchorIndex)];
        // Splits the members by their link to this anchor: of a, b and c with a and c linked, the
        // panel gets a and c while b becomes the residual. Both lists keep the member order.
        const QStringList linkedIDs = membersLinkedToGroup(groupMemberIDs(group), proven, groups, anchorIndex);
        JsonList linkedMembers;
        JsonList residualMembers;
        for (const Json& record : dictionaryArrayValue(group, "members"))
            (linkedIDs.contains(stringValue(record, "id")) ? linkedMembers : residualMembers).push_back(record);
        const bool aiOnly = hasSourceObjectOnlyLink(linkedIDs, proven, groups, anchorIndex);
        // One failed test holds the whole group; no part of it is attached. The all_of and none_of
        // tests also pass for an empty list, hence the separate check that something is linked.
        // Binding to the review's decisions is demanded only when a link rests on the source
        // object alone.
        const bool attached =
            stringValue(group, "lane") == stringValue(anchor, "lane")
            && std::all_of(linkedMembers.begin(), linkedMembers.end(), [](const Json& m) { return isPeriodStateClear(m); })
            && (!aiOnly || allMembersDecisionBound(linkedMembers, combined, proven, groups, anchorIndex, services))
            && areDatedEventAspects(residualMembers, aiOnly, combined, linkedIDs, anchor, services)
            && std::none_of(linkedMembers.begin(), linkedMembers.end(),
                            [](const Json& m) { return lenientBoolValue(m, "action_supported"); })
            && areProvenObjectAspectRelations(dictionaryArrayValue(group, "relations"), combined, residualMembers,
                                              linkedIDs)
            && aspectsOwnedByGroup(dictionaryArrayValue(group, "requirement_aspects"), group)
            && aspectsWithinGroup(dictionaryArrayValue(group, "source_object_grading_aspects"), group)
            && !linkedIDs.isEmpty()
            && allMembersAnchorCompatible(linkedMembers, combined, proven, groups, anchorIndex, anchor, services);
        if (!attached) {
            // The index is not added to the consumed set, so a held group is listed here and still
            // displayed in its own place.
            held.push_back(heldRecord(group, "DIRECT_CURRENT_OBJECT_ASPECT_PANEL_NOT_PROVEN"));
            continue;
        }
        Json panel = group;
        if (!residualMembers.empty()) {
            QStringList residualIDs;
            for (const Json& record : residualMembers)
                residualIDs.append(stringValue(record, "id"));
            // The residual starts as a copy of the group, so every key not overwritten below
            // carries over, and the full group is kept beside it for tracing.
            Json residual = group;
            residual["member_ids"] = textArray(residualIDs);
            residual["members"] = residualMembers;
            // A relation may join members on both sides of the split, so both halves start without
            // any; the stored original group still has them.
            residual["relations"] = Json::array();
            // The new lane also keeps the residual out of the count of primary groups at the end.
            residual["lane"] = "SOURCE_CONTEXT_REVIEW";
            residual["display_role"] = "UNRESOLVED_SOURCE_EVENT";
            residual["independent_task_display"] = false;
            residual["source_object_relation"] = "UNKNOWN";
            residual["personal_applicability"] = "UNKNOWN";
            residual["occurrence_identity_permission"] = false;
            residual["field_inheritance_permission"] = false;
            residual["requirement_aspects"] = Json::array();
            residual["source_object_grading_aspects"] = Json::array();
            residual["original_source_group"] = group;
            residuals[i] = std::move(residual);

            // The ids are taken from the member records rather than from the linked list, so that
            // "member_ids" and "members" run in the same order.
            QStringList orderedLinked;
            for (const Json& record : linkedMembers)
                orderedLinked.append(stringValue(record, "id"));
            JsonList aspects;
            for (const Json& aspect : dictionaryArrayValue(group, "requirement_aspects"))
                if (orderedLinked.contains(stringValue(aspect, "member_id")))
                    aspects.push_back(aspect);
            panel["member_ids"] = textArray(orderedLinked);
            panel["members"] = linkedMembers;
            panel["relations"] = Json::array();
            panel["original_source_group"] = group;
            panel["unresolved_residual_member_ids"] = textArray(residualIDs);
            panel["requirement_aspects"] = aspects;
            panel["source_object_grading_aspects"] =
                recordsWithinMembers(dictionaryArrayValue(group, "source_object_grading_aspects"), orderedLinked);
        }
        panel["display_role"] = "SOURCE_OBJECT_ASPECT";
        const Json* anchorIDs = member(anchor, "member_ids");
        panel["occurrence_anchor_member_ids"] = anchorIDs ? *anchorIDs : Json::array();
        // Limited to the linked members, as a residual member has no proven tie to this anchor.
        panel["anchor_relations"] = relationsBetweenMembersAndGroup(proven, linkedIDs, anchor);
        panel["occurrence_identity_permission"] = false;
        panel["field_inheritance_permission"] = false;
        panel["independent_task_display"] = false;
        panels[anchorIndex].push_back(std::move(panel));
        // This is also set for a group that left a residual, so the second pass must look for
        // residuals before it skips consumed groups.
        consumed.insert(i);
    }

    JsonList display;
    for (qsizetype i = 0; i < count; ++i) {
        // The residual takes the place of the group it came from, which keeps the display in
        // source order.
        if (const auto residual = residuals.find(i); residual != residuals.end()) {
            display.push_back(residual->second);
            continue;
        }
        if (consumed.contains(i))
            continue;
        Json group = groups[static_cast<std::size_t>(i)];
        if (const auto own = panels.find(i); own != panels.end()) {
            group["display_role"] = "OCCURRENCE_WITH_SOURCE_PANELS";
            group["source_panels"] = own->second;
            // A single anchor relation decided as the same source event, in any panel, is enough
            // to withdraw the anchor's own permissions below.
            const bool sameSourceEvent = std::any_of(own->second.begin(), own->second.end(), [](const Json& panel) {
                const JsonList relations = dictionaryArrayValue(panel, "anchor_relations");
                return std::any_of(relations.begin(), relations.end(), decidesSameSourceEvent);
            });
            if (sameSourceEvent) {
                group["source_positions_only"] = true;
                group["submission_identity_permission"] = false;
                group["field_inheritance_permission"] = false;
                group["independent_task_display"] = false;
                Json warnings = Json::array();
                // Earlier warnings are kept and the new one goes last; a value that is not an
                // array is replaced.
                if (const Json* earlier = member(group, "display_warnings"); earlier && earlier->is_array())
                    warnings = *earlier;
                warnings.push_back("同一来源事件的说明与清单位置；各份原文、日期与个人 UNKNOWN 分别保留。");
                group["display_warnings"] = std::move(warnings);
            }
        }
        display.push_back(std::move(group));
    }
    // Counted over the display list, so attached panels do not add to it: three primary groups,
    // one of them attached whole to another, give two visible cards and two primary groups.
    const auto primary = std::count_if(display.begin(), display.end(), [](const Json& group) {
        return stringValue(group, "lane") == QLatin1String("PRIMARY");
    });
    output["display_projection_contract"] = "occurrence-centered-source-panels-1";
    // The rearranged copies go under their own key; "groups" stays in the output as it came.
    output["display_groups"] = display;
    output["held_source_panels"] = std::move(held);
    output["visible_cards"] = display.size();
    output["visible_primary_groups"] = primary;
    output["identity_projection_unchanged"] = true;
    return output;
}

// Earlier reasons are replaced, not extended, and the positions index the list without a bounds
// check.
void markHeldKeepSeparate(const QList<qsizetype>& positions, const QString& reason, JsonList& records)
{
    for (const qsizetype position : positions) {
        Json& record = records[static_cast<std::size_t>(position)];
        record["state"] = "HELD_KEEP_SEPARATE";
        record["pair_display_permission"] = false;
        record["reasons"] = Json::array({reason.toStdString()});
    }
}

// The caller's record is changed in place; the returned value is a separate copy.
Json setRejectionReason(const QString& reason, Json& record)
{
    record["reasons"] = Json::array({reason.toStdString()});
    return record;
}

} // namespace fw
