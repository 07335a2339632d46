/*
 * Rearranges display groups so that an event serving as a conditional option of a course action is
 * shown inside that action's group instead of as its own card. Building picks the action groups,
 * tests each remaining group as a standalone event, matches rule-membership attributes of the two,
 * and rebuilds the list with matched events nested. A separate entry point refreshes group context
 * from the attributes of several reviews. Both return the document unchanged when there is nothing
 * to apply, and otherwise replace the groups and their counts together.
 */
#include "display_group_options.h"

#include "citation_identity.h"
#include "conditional_option_groups.h"
#include "member_period_states.h"
#include "requirement_services.h"
#include "review_item_presentation.h"
#include "source_event_time_tests.h"
#include "requirements/analysis/text_comparisons.h"

#include <QSet>
#include <algorithm>

namespace fw {

namespace {

// Holds for an empty list as well.
bool noneEmpty(const QStringList& texts)
{
    return std::none_of(texts.begin(), texts.end(), [](const QString& text) { return text.isEmpty(); });
}

// A missing or unusable id list becomes an empty set, which can then contribute no shared block.
QSet<QString> blockIDs(const Json& attribute, std::string_view key)
{
    const QStringList ids =
        stringArrayValue(objectValue(attribute, "membership_evidence"), key).value_or(QStringList());
    return QSet<QString>(ids.begin(), ids.end());
}

bool hasDirectRequirement(const Json& member)
{
    const JsonList evidence = dictionaryArrayValue(member, "evidence");
    return std::any_of(evidence.begin(), evidence.end(), [](const Json& entry) {
        return stringValue(entry, "field") == QLatin1String("requirement")
               && stringValue(entry, "relation_type") == QLatin1String("DIRECT")
               && !stringValue(entry, "excerpt").isEmpty();
    });
}

// The action's own direct requirement wording quotes the attribute's source.
bool actionQuotesAttribute(const Json& action, const Json& attribute)
{
    return directRequirementQuotesSource(action, objectValue(attribute, "source"));
}

// Every part of the citation identity must be filled in, so two incomplete citations do not pass
// as the same one.
bool sameCitedExcerpt(const Json& left, const Json& right)
{
    const Json a = objectValue(left, "source");
    const Json b = objectValue(right, "source");
    const QString excerpt = stringValue(a, "excerpt");
    return noneEmpty(citationIdentity(a)) && citationIdentity(a) == citationIdentity(b) && !excerpt.isEmpty()
           && excerpt == stringValue(b, "excerpt");
}

// The event's attribute names a condition block of the action's rule that
// is not one of the action's own rule blocks, and both cite it in context.
bool attributesMatch(const Json& actionAttribute, const Json& eventAttribute)
{
    // Only blocks present in all three lists survive. With action conditions {b2, b3}, event rules
    // {b2} and event conditions {b2}, b2 remains; it is accepted if the action's rule blocks are
    // {b1} and refused if they are {b1, b2}.
    QSet<QString> shared = blockIDs(actionAttribute, "condition_block_ids");
    shared.intersect(blockIDs(eventAttribute, "rule_block_ids"));
    shared.intersect(blockIDs(eventAttribute, "condition_block_ids"));
    if (shared.isEmpty() || shared.intersects(blockIDs(actionAttribute, "rule_block_ids")))
        return false;
    const Json eventSource = objectValue(eventAttribute, "source");
    // The two attributes must rest on different excerpts, yet the event's source has to appear in
    // the context of both.
    return !sameCitedExcerpt(actionAttribute, eventAttribute)
           && sourceContextCites(dictionaryArrayValue(actionAttribute, "source_context"), eventSource)
           && sourceContextCites(dictionaryArrayValue(eventAttribute, "source_context"), eventSource);
}

struct OptionMatch {
    // Index into the display group list, not into a group's members.
    qsizetype action;
    Json actionAttribute;
    Json eventAttribute;
};

int primaryCount(const JsonList& groups)
{
    return static_cast<int>(std::count_if(groups.begin(), groups.end(), [](const Json& group) {
        return stringValue(group, "lane") == QLatin1String("PRIMARY");
    }));
}

// Works on its own copy of the document and sets the list and both counts together, so they cannot
// drift apart.
Json withCounts(Json document, const JsonList& groups)
{
    document["display_groups"] = groups;
    document["visible_cards"] = groups.size();
    document["visible_primary_groups"] = primaryCount(groups);
    return document;
}

} // namespace

// An empty "display_groups" list is treated like a missing one and falls back to "groups".
JsonList displayGroupRecords(const Json& displayDocument)
{
    const JsonList display = dictionaryArrayValue(displayDocument, "display_groups");
    return display.empty() ? dictionaryArrayValue(displayDocument, "groups") : display;
}

// Returns the sole member of a primary group only when nothing about it is pending, stale,
// conflicted or recurring. Each check can only reject, so an empty result means that the group
// must stay as it is.
std::optional<Json> primaryStandaloneMember(const Json& group)
{
    const JsonList members = dictionaryArrayValue(group, "members");
    const std::optional<QStringList> ids = stringArrayValue(group, "member_ids");
    // The listed ids must be exactly the id of the one member; an extra or different id
    // disqualifies the group.
    if (stringValue(group, "lane") != QLatin1String("PRIMARY") || members.size() != 1 || !ids
        || *ids != QStringList{stringValue(members.front(), "id")})
        return std::nullopt;
    for (const char* key : {"relations", "source_panels"}) {
        const Json* value = member(group, key);
        // The key may be absent or hold an empty array; other content, even null, disqualifies the
        // group.
        if (value && !(value->is_array() && value->empty()))
            return std::nullopt;
    }
    const Json& only = members.front();
    for (const char* flag :
         {"source_gap", "source_stale", "source_change_pending", "interpretation_policy_pending", "formal_task_permission"})
        if (lenientBoolValue(only, flag))
            return std::nullopt;
    if (stringValue(objectValue(only, "applicability"), "state") != QLatin1String("UNKNOWN")
        || !dictionaryArrayValue(only, "conflicts").empty())
        return std::nullopt;
    for (const Json& entry : objectValue(only, "field_verification")) {
        // An entry that is not an object is read as an empty one, so it shows no conflict.
        const Json value = entry.is_object() ? entry : Json::object();
        if (stringValue(value, "state") == QLatin1String("CONFLICTED") || !dictionaryArrayValue(value, "conflicts").empty())
            return std::nullopt;
    }
    if (!dictionaryArrayValue(objectValue(only, "semantic_relations"), "recurrences").empty())
        return std::nullopt;
    for (const Json& candidate : dictionaryArrayValue(only, "source_period_candidates")) {
        // One canceled, superseded or conflicted period candidate is enough to reject the member.
        const QString state = stringValue(candidate, "semantic_state");
        if (state == QLatin1String("CANCELED") || state == QLatin1String("SUPERSEDED")
            || state == QLatin1String("CONFLICTED"))
            return std::nullopt;
    }
    return only;
}

// An event is nested only if it matches exactly one action group. The review must be complete and
// carry two digests of 64 characters, otherwise the document comes back untouched.
Json buildDisplayGroups(const Json& document, const Json& primaryReview)
{
    if (!isCompleteWithheldReview(primaryReview) || stringValue(primaryReview, "source_input_sha256").size() != 64
        || stringValue(primaryReview, "report_sha256").size() != 64)
        return document;
    // A review with holds or bounds, or with something other than an array under those keys, is
    // not used for nesting.
    for (const char* key : {"review_holds", "review_bounds"}) {
        const Json* value = member(primaryReview, key);
        if (value && !(value->is_array() && value->empty()))
            return document;
    }
    const JsonList groups = displayGroupRecords(document);
    const JsonList attributes = dictionaryArrayValue(primaryReview, "attributes");
    const qsizetype count = static_cast<qsizetype>(groups.size());
    const QList<qsizetype> actions =
        conditionalOptionGroupIndices(0, count, groups, attributes, primaryReview, displayProjectionServices());

    // Options are keyed by the index of their action group, and taken holds the indices of the
    // events that leave the top level.
    std::map<qsizetype, JsonList> options;
    QSet<qsizetype> taken;
    for (qsizetype i = 0; i < count; ++i) {
        // Action groups are never candidates for nesting, so each group that receives options is
        // still there when the list is rebuilt.
        if (actions.contains(i))
            continue;
        const std::optional<Json> event = primaryStandaloneMember(groups[static_cast<std::size_t>(i)]);
        if (!event || stringValue(*event, "kind_candidate") != QLatin1String("COURSE_EVENT") || !hasDirectRequirement(*event))
            continue;
        const JsonList periods = dictionaryArrayValue(*event, "source_period_candidates");
        // The event needs at least one period candidate, all of them cited, and must not have an
        // applies-in-source attribute.
        if (periods.empty() || !arePeriodCandidatesCited(periods, *event) || hasAppliesInSourceAttribute(attributes, *event))
            continue;
        std::vector<OptionMatch> matches;
        const JsonList eventAttributes = savedRuleMembershipReviews(attributes, *event, primaryReview);
        for (const qsizetype j : actions) {
            const JsonList actionMembers = dictionaryArrayValue(groups[static_cast<std::size_t>(j)], "members");
            if (actionMembers.empty())
                continue;
            // The first member stands for the whole action group in the course and attribute
            // comparison.
            const Json& action = actionMembers.front();
            if (stringValue(action, "course_id") != stringValue(*event, "course_id"))
                continue;
            for (const Json& a : savedRuleMembershipReviews(attributes, action, primaryReview)) {
                if (!actionQuotesAttribute(action, a))
                    continue;
                for (const Json& e : eventAttributes)
                    if (attributesMatch(a, e))
                        matches.push_back(OptionMatch{j, a, e});
            }
        }
        // Several matches within one action group are fine, but matches in two different groups
        // are ambiguous and leave the event as its own card.
        if (matches.empty() || std::any_of(matches.begin(), matches.end(), [&](const OptionMatch& match) {
                return match.action != matches.front().action;
            }))
            continue;
        // The option is a copy of the event's group with its limits written in: assignment stays
        // unknown, and it may neither pass on fields or identity nor appear as an independent
        // task.
        Json option = groups[static_cast<std::size_t>(i)];
        option["display_role"] = "CONDITIONAL_SOURCE_OPTION";
        const Json* actionIDs = member(groups[static_cast<std::size_t>(matches.front().action)], "member_ids");
        option["course_requirement_member_ids"] = actionIDs ? *actionIDs : Json::array();
        option["personal_assignment"] = "UNKNOWN";
        option["occurrence_identity_permission"] = false;
        option["field_inheritance_permission"] = false;
        option["independent_task_display"] = false;
        // Only the first matching attribute pair is kept as evidence, even when several matched.
        option["conditional_scope_evidence"] = Json::array({matches.front().actionAttribute, matches.front().eventAttribute});
        options[matches.front().action].push_back(std::move(option));
        taken.insert(i);
    }
    if (taken.isEmpty())
        return document;
    JsonList rebuilt;
    // Walking the old indices keeps the remaining groups in order. Five groups with two nested
    // events give three groups, and the counts are taken from those three.
    for (qsizetype i = 0; i < count; ++i) {
        if (taken.contains(i))
            continue;
        Json group = groups[static_cast<std::size_t>(i)];
        if (const auto found = options.find(i); found != options.end())
            group["conditional_source_options"] = found->second;
        rebuilt.push_back(std::move(group));
    }
    return withCounts(document, rebuilt);
}

// Pools the attributes of all reviews, primary review first, and hands them on with the reviews
// themselves. Without attributes the document is returned as it came, counts included.
Json updateVisiblePrimaryGroups(const Json& primaryReview, const Json& document, const JsonList& furtherReviews)
{
    JsonList reviews{primaryReview};
    reviews.insert(reviews.end(), furtherReviews.begin(), furtherReviews.end());
    JsonList attributes;
    for (const Json& review : reviews) {
        const JsonList own = dictionaryArrayValue(review, "attributes");
        attributes.insert(attributes.end(), own.begin(), own.end());
    }
    if (attributes.empty())
        return document;
    return withCounts(document, refreshGroupDisplayContext(displayGroupRecords(document), attributes, reviews,
                                                           displayProjectionServices()));
}

} // namespace fw
