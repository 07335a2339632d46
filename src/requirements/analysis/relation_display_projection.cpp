/*
 * Turns a saved relation display into current groups in three passes: saved groups are checked and
 * kept, split or refused; leftover items become groups of one; then the groups are decorated and
 * counted by lane. The `claimed` set links the first two passes, so an id lands in at most one
 * group and earlier saved groups win. A single RelationProofContext is built first and feeds the
 * lookups, the link test and the review lane admission.
 */
#include "relation_display_projection.h"

#include "requirements/documents/provisional_course_review_items.h"

#include "saved_relation_proof.h"
#include "source_context_review_lane.h"

#include <QSet>

namespace fw {

namespace {

// Records keyed by the text under a key. The caller promises unique keys;
// should one repeat anyway, the first record keeps it.
Json keyedBy(const JsonList& records, std::string_view key)
{
    Json map = Json::object();
    for (const Json& record : records) {
        const std::string id = stdStringValue(record, key);
        if (!map.contains(id))
            map[id] = record;
    }
    return map;
}

// As in keyedBy, the first candidate with a handle keeps it.
Json handleMapOf(const JsonList& payloadCandidates)
{
    Json map = Json::object();
    for (const Json& candidate : payloadCandidates) {
        const std::string handle = stdStringValue(candidate, "c");
        if (!map.contains(handle))
            map[handle] = stdStringValue(candidate, "original_id");
    }
    return map;
}

Json textList(const QStringList& texts)
{
    Json list = Json::array();
    for (const QString& text : texts)
        list.push_back(text.toStdString());
    return list;
}

Json singleMemberGroup(const QString& id, const Json& item)
{
    return Json{{"member_ids", Json::array({id.toStdString()})},
                {"relations", Json::array()},
                {"members", Json::array({item})},
                {"formal_task_permission", false}};
}

// The first reason a saved group's members cannot form a group, tested
// member by member in list order; nothing when they can.
bool hasValidMembers(const QStringList& memberIDs, const Json& candidatesByID, const QSet<QString>& claimed)
{
    // An empty list is refused here because the link test further on would hold for it.
    if (memberIDs.isEmpty() || candidatesByID.empty())
        return false;
    QSet<QString> seen;
    for (const QString& id : memberIDs) {
        // With a already claimed, both b, a and b, b are refused. `claimed` is only read, so
        // refusing a group leaves its free members free.
        if (seen.contains(id) || !candidatesByID.contains(id.toStdString()) || claimed.contains(id))
            return false;
        seen.insert(id);
    }
    return true;
}

} // namespace

RelationProofContext relationProofContext(const JsonList& items, const JsonList& savedSourceReviews, const Json& payload,
                                          const Json& projection, const Json& contextMap,
                                          const JsonList& capturedPages, const QDateTime& now)
{
    const JsonList payloadCandidates = dictionaryArrayValue(payload, "candidates");
    RelationProofContext context;
    context.candidatesByID = keyedBy(items, "id");
    // Filled from the keyed map rather than from `items`, so for a repeated id both lookups give
    // the same first record.
    for (const auto& entry : context.candidatesByID.items())
        context.candidateRecords.emplace(QString::fromStdString(entry.key()), entry.value());
    context.capturedCandidates = keyedBy(payloadCandidates, "original_id");
    // Anything but an object becomes an empty map, so later key lookups meet the expected type.
    context.contextMap = contextMap.is_object() ? contextMap : Json::object();
    context.capturedBlocks = keyedBy(dictionaryArrayValue(payload, "blocks"), "b");
    context.now = now;
    context.savedSourceReviews = savedSourceReviews;
    context.capturedPages = capturedPages;
    context.payload = payload;
    context.projection = projection;
    context.handleMap = handleMapOf(payloadCandidates);
    return context;
}

Json projectRelationDisplayFromCaptures(const JsonList& items, const JsonList& savedSourceReviews, const Json& payload,
                                        const Json& projection, const Json& contextMap, const JsonList& capturedPages,
                                        const QDateTime& now, const GroupMemberLinkTest& linkTest,
                                        const ReviewItemsOfMember& reviewItems)
{
    const RelationProofContext context =
        relationProofContext(items, savedSourceReviews, payload, projection, contextMap, capturedPages, now);

    QSet<QString> claimed;
    JsonList groups;
    Json reasons = Json::array();
    // The empty object is a fallback; ids reach this after hasValidMembers has found them.
    const auto itemOf = [&](const QString& id) {
        const Json* item = member(context.candidatesByID, id.toStdString());
        return item ? *item : Json::object();
    };

    for (const Json& saved : dictionaryArrayValue(projection, "groups")) {
        const QStringList memberIDs = stringArrayValue(saved, "member_ids").value_or(QStringList());
        const JsonList relations = dictionaryArrayValue(saved, "relations");
        // Members of a refused group are not claimed: after a, b is kept, a saved b, c is refused,
        // and c may still join a later group or stand alone.
        if (!hasValidMembers(memberIDs, context.candidatesByID, claimed)) {
            reasons.push_back("INVALID_GROUP_MEMBERS");
            continue;
        }
        // A single member has no pair to prove. Larger groups need the test to hold from each
        // member's side, and without a `linkTest` they count as unlinked.
        const bool linked = memberIDs.size() == 1 || allIdentifiersSatisfy(memberIDs, [&](const QString& id) {
                                return linkTest && linkTest(id, memberIDs, relations, context);
                            });
        if (!linked) {
            reasons.push_back("RELATION_EVIDENCE_NOT_REBOUND");
            // The members are claimed at once, so they stay at the saved group's place in the
            // order and no later saved group can take them.
            for (const QString& id : memberIDs) {
                groups.push_back(singleMemberGroup(id, itemOf(id)));
                claimed.insert(id);
            }
            continue;
        }
        // The members come from the current records, not from the saved group; only ids and
        // relations are taken over.
        groups.push_back(Json{{"member_ids", textList(memberIDs)},
                              {"relations", Json(relations)},
                              {"members", Json(membersForIdentifiers(memberIDs, context.candidateRecords))},
                              {"formal_task_permission", false},
                              {"canonical_permission", false}});
        for (const QString& id : memberIDs)
            claimed.insert(id);
    }
    // Claiming inside the loop shows an id repeated in `items` once, as the first item with it.
    for (const Json& item : items) {
        const QString id = stringValue(item, "id");
        if (claimed.contains(id))
            continue;
        groups.push_back(singleMemberGroup(id, item));
        claimed.insert(id);
    }

    const Json* lane = member(projection, "source_context_review_lane");
    const QSet<QString> admitted =
        admitSourceContextReviews(lane ? *lane : Json::array(), context.candidatesByID, context.capturedCandidates,
                                  context.capturedBlocks, context.contextMap, now);
    // Decoration waits until the groups are final, because a lane depends on the full membership
    // of a group.
    const JsonList decorated = annotateRelationDisplayGroups(groups, admitted, reviewItems);
    int primary = 0;
    int review = 0;
    for (const Json& group : decorated) {
        const QString lane = stringValue(group, "lane");
        // Groups are counted, not members: a review group of three adds 1.
        primary += lane == QLatin1String("PRIMARY") ? 1 : 0;
        review += lane == QLatin1String("SOURCE_CONTEXT_REVIEW") ? 1 : 0;
    }
    // `members` hands back the input items as given, repeats included. The reasons carry no ids,
    // and the values from `all_member_fields_preserved` down are constants, not findings.
    return Json{{"groups", Json(decorated)},
                {"members", Json(items)},
                {"rejected_projection_groups", reasons},
                {"primary_groups", primary},
                {"source_context_review_groups", review},
                {"all_member_fields_preserved", true},
                {"formal_task_permission", false},
                {"source_coverage", "PARTIAL"},
                {"personal_applicability", "UNKNOWN"}};
}

Json projectRelationDisplayFromCaptures(const JsonList& items, const JsonList& savedSourceReviews, const Json& payload,
                                        const Json& projection, const Json& contextMap, const JsonList& capturedPages,
                                        const QDateTime& now)
{
    return projectRelationDisplayFromCaptures(items, savedSourceReviews, payload, projection, contextMap, capturedPages,
                                              now, isLinkedToEveryGroupMember, provisionalCourseReviewItems);
}

} // namespace fw
