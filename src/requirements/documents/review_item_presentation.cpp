/*
 * Recomputes what a display group shows once review attributes are known. Each member is copied
 * with its metadata panel, and the services judge from these copies whether a member has a
 * presentable source position context. The answer drives the group's warnings, the mark for groups
 * that share only a list position, and the move of a lone rule-backed action to the background.
 * The copies serve these decisions alone; the returned group keeps the member list it came with.
 */
#include "review_item_presentation.h"

#include "citation_identity.h"
#include "text_comparison.h"

#include <algorithm>

namespace fw {

namespace {

const QString kPositionContext = QStringLiteral("SEMANTIC_SOURCE_POSITION_CONTEXT");

bool ownsMember(const Json& attribute, const QString& memberID)
{
    // A missing or mistyped owner list counts as no owners, so the attribute belongs to no member.
    return stringArrayValue(attribute, "owner_member_ids").value_or(QStringList()).contains(memberID);
}

QSet<QString> memberIDSet(const Json& group)
{
    // A set, so that the comparison with a pair's members ignores order and repetition.
    const QStringList ids = stringArrayValue(group, "member_ids").value_or(QStringList());
    return QSet<QString>(ids.begin(), ids.end());
}

// The first accepted pair, over all reviews, of members that only share a
// position in one source list and name exactly these members.
bool hasSourcePositionPair(const JsonList& savedReviews, const QSet<QString>& ids)
{
    for (const Json& review : savedReviews)
        for (const Json& pair : dictionaryArrayValue(review, "accepted_pairs")) {
            // The sets must be equal, not merely overlap: a pair of A and B does not speak for a
            // group of A, B and C.
            const Json decision = objectValue(pair, "decision");
            if (lenientBoolValue(pair, "source_positions_only") && lenientFalseValue(pair, "direct_action")
                && stringValue(decision, "occurrence_relation") == QLatin1String("SAME_SOURCE_EVENT")
                && pairMemberSet(decision) == ids)
                return true;
        }
    return false;
}

} // namespace

// The text also works as a key: refreshGroupDisplayContext compares whole warnings with it, so
// after a rewording it would no longer find warnings already stored in groups with the old text.
QString sharedSourceWarning()
{
    return QStringLiteral("这些来源共同指向同一行动或对象候选；每份行动、日期与适用条件分别保留。");
}

QString sourcePositionWarning()
{
    return QStringLiteral("同一来源清单位置；原始记录分别保留，实际提交项目关系仍为 UNKNOWN。");
}

JsonList ownedMetadataRecordsOfMember(const JsonList& attributes, const Json& member)
{
    const QString memberID = stringValue(member, "id");
    JsonList owned;
    // An attribute with several owners appears in the panel of each of them.
    for (const Json& attribute : attributes)
        if (stringValue(attribute, "state") == QLatin1String("OWNED_ASSESSMENT_METADATA") && ownsMember(attribute, memberID))
            owned.push_back(attribute);
    return owned;
}

JsonList membersWithMetadataPanels(const JsonList& members, const JsonList& attributes)
{
    JsonList result;
    result.reserve(members.size());
    for (const Json& item : members) {
        Json copy = item;
        // A panel already present is replaced, even by an empty one. The result keeps one entry
        // per member in the same order, which refreshGroupDisplayContext relies on when it takes
        // the front entry of a one-member group.
        if (copy.is_object())
            copy["assessment_metadata_source_panel"] = ownedMetadataRecordsOfMember(attributes, item);
        result.push_back(std::move(copy));
    }
    return result;
}

JsonList presentableMetadataPanels(const JsonList& attributes, const QString& kind, const Json& item,
                                   const JsonList& evidenceCitations)
{
    JsonList kept;
    for (const Json& attribute : attributes) {
        // Ownership alone is not enough: the attribute must also carry the expected contract, kind
        // and state, and name the item's course.
        if (stringValue(attribute, "contract") != QLatin1String("saved-direct-source-review-1")
            || stringValue(attribute, "kind") != kind
            || stringValue(attribute, "state") != QLatin1String("OWNED_ASSESSMENT_METADATA")
            || !textEquals(stringValue(attribute, "course_id"), stringValue(item, "course_id"))
            || !ownsMember(attribute, stringValue(item, "id")))
            continue;
        // Each permission must be stated and refused; an absent one rejects.
        if (!lenientFalseValue(attribute, "formal_task_permission") || !lenientFalseValue(attribute, "canonical_permission")
            || !lenientFalseValue(attribute, "field_recovery_permission"))
            continue;
        // An empty part must reject the attribute before the comparison below; otherwise an
        // attribute without a version would match a citation that lacks one too.
        const QStringList source = stringValues(objectValue(attribute, "source"), {"source_id", "version", "evidence_id"});
        if (std::any_of(source.begin(), source.end(), [](const QString& text) { return text.isEmpty(); }))
            continue;
        // All three parts must agree with a single citation, so the same source and evidence id
        // under another version does not count as cited.
        const bool cited = std::any_of(evidenceCitations.begin(), evidenceCitations.end(), [&](const Json& citation) {
            return stringValues(citation, {"source_id", "version", "evidence_id"}) == source;
        });
        if (cited)
            kept.push_back(attribute);
    }
    return kept;
}

QStringList retainedWarnings(const QStringList& warnings, const QSet<QString>& dropped, const QStringList& kept)
{
    // A warning goes only if it is in dropped and not in kept. Warnings A, B, C with dropped A, B
    // and kept B leave B, C in their old order.
    QStringList retained;
    for (const QString& warning : warnings)
        if (!dropped.contains(warning) || kept.contains(warning))
            retained.append(warning);
    return retained;
}

JsonList refreshGroupDisplayContext(const JsonList& displayGroups, const JsonList& reviewAttributes,
                                    const JsonList& savedReviews, const RequirementServices& services)
{
    JsonList refreshed;
    refreshed.reserve(displayGroups.size());
    for (const Json& group : displayGroups) {
        Json result = group;
        // A group that is not an object passes through unchanged, so the output has as many
        // entries as the input, in the same order.
        if (!result.is_object()) {
            refreshed.push_back(std::move(result));
            continue;
        }
        const JsonList members = dictionaryArrayValue(group, "members");
        const QSet<QString> ids = memberIDSet(group);
        const JsonList visible = membersWithMetadataPanels(members, reviewAttributes);
        std::vector<bool> positioned;
        for (const Json& item : visible)
            positioned.push_back(!services.presentableEvidence(item, kPositionContext).empty());
        const bool anyPositioned = std::find(positioned.begin(), positioned.end(), true) != positioned.end();
        // This is also true for a group without members, but it is read only after anyPositioned
        // has proved that at least one exists.
        const bool allPositioned = std::find(positioned.begin(), positioned.end(), false) == positioned.end();

        if (anyPositioned) {
            // The texts the members give without the new panels are the candidates for removal;
            // those they give with the panels stay or are added. A warning that came from neither
            // is left alone.
            const QStringList droppedTexts = services.duplicateReviewTexts(members, ids);
            const QStringList kept = services.duplicateReviewTexts(visible, ids);
            QStringList warnings = retainedWarnings(stringArrayValue(group, "display_warnings").value_or(QStringList()),
                                                    QSet<QString>(droppedTexts.begin(), droppedTexts.end()), kept);
            for (const QString& text : kept)
                if (!warnings.contains(text))
                    warnings.append(text);
            // One member without a position context is enough to keep the group out of this case,
            // even if a saved pair names exactly its members.
            if (members.size() >= 2 && allPositioned && hasSourcePositionPair(savedReviews, ids)) {
                // Runs after the merge, so the shared-source text is replaced whether it was
                // stored in the group or has just been added.
                for (QString& warning : warnings)
                    if (warning == sharedSourceWarning())
                        warning = sourcePositionWarning();
                result["source_positions_only"] = true;
                result["submission_identity_permission"] = false;
            }
            Json warningList = Json::array();
            for (const QString& warning : warnings)
                warningList.push_back(warning.toStdString());
            // Written only when some member has a position context; other groups keep their stored
            // warnings as they are.
            result["display_warnings"] = std::move(warningList);
        }

        if (members.size() == 1) {
            const Json& lone = visible.front();
            // The action moves only if nothing but the rule speaks for it: no supported action, no
            // period candidate and no position context. Any one of these keeps the group in its
            // lane.
            if (stringValue(lone, "kind_candidate") == QLatin1String("COURSE_ACTION") && !lenientBoolValue(lone, "action_supported")
                && dictionaryArrayValue(lone, "source_period_candidates").empty()
                && services.presentableEvidence(lone, kPositionContext).empty() && services.isCourseRuleSelfContext(lone)) {
                // The group stays in the list with a new lane and role, and the permissions are
                // written out as false instead of being left absent.
                result["lane"] = "SOURCE_CONTEXT_REVIEW";
                result["display_role"] = "COURSE_RULE_BACKGROUND";
                result["independent_task_display"] = false;
                result["field_inheritance_permission"] = false;
                result["submission_identity_permission"] = false;
            }
        }
        refreshed.push_back(std::move(result));
    }
    return refreshed;
}

bool anyEvidenceRowMatches(const JsonList& rows, const QStringList& keys, const Json& reference,
                           const QString& excerpt, const RequirementServices& services)
{
    // False for an empty list.
    return std::any_of(rows.begin(), rows.end(),
                       [&](const Json& row) { return services.matchesEvidenceRow(row, keys, reference, excerpt); });
}

bool allReadEvidenceRowsMatch(const JsonList& rows, const QStringList& keys, const JsonList& firstRecords,
                              const JsonList& secondRecords, const RequirementServices& services)
{
    // True for an empty list, so a caller that needs at least one matching row has to test for
    // that itself.
    return std::all_of(rows.begin(), rows.end(), [&](const Json& row) {
        return services.matchesReadEvidenceRow(row, keys, firstRecords, secondRecords);
    });
}

} // namespace fw
