/*
 * Sorts a review's accepted pairs into navigation relations and direct-action adjudications, then
 * rebuilds the display around them. Source-object-only pairs are appended to the display's
 * navigation list; direct-action pairs become records held twice, once as a typed semantic list
 * and once in a map keyed by member pair. The group merge consumes the map and the navigation
 * list, and its resulting groups then decide whether each typed record keeps its display
 * permission. The helpers that assemble owned references return nullopt at the first gap, so a
 * pair is recorded complete or not at all.
 */
#include "direct_source_action_adjudication.h"

#include "action_occurrence_group_merge.h"
#include "canonical_json.h"

#include "requirements/documents/display_group_options.h"
#include "requirements/documents/occurrence_source_panels.h"

#include <optional>

namespace fw {
namespace {

// Written into both the adjudication and the typed record that wraps it, so the two levels carry
// the same statement of authority.
const char* const kSemanticAuthority = "ADJUDICATED_AI_JUDGMENT_NOT_DETERMINISTIC_PROOF";

bool isTrue(const Json& record, std::string_view key)
{
    return strictBoolValue(record, key);
}

// Copies the elements whatever their type. A missing or non-array member gives an empty list, so
// callers cannot tell it from an empty array.
JsonList listOf(const Json& record, std::string_view key)
{
    const Json* value = member(record, key);
    return value && value->is_array() ? JsonList(value->begin(), value->end()) : JsonList();
}

// With duplicate ids the first item wins. No match gives an empty object, which nameReference then
// reads as an item without evidence.
Json firstItemWithID(const JsonList& items, const QString& id)
{
    for (const Json& item : items)
        if (stringValue(item, "id") == id)
            return item;
    return Json::object();
}

// An unknown id, or an item without a "name" evidence entry, gives an empty object, so the
// navigation relation is still written with an empty name_ref on that side.
Json nameReference(const JsonList& items, const QString& id)
{
    for (const Json& entry : dictionaryArrayValue(firstItemWithID(items, id), "evidence"))
        if (stringValue(entry, "field") == QLatin1String("name"))
            return entry;
    return Json::object();
}

// Embeds the whole decision and backs each side with its name evidence. The permission flags are
// fixed to false whatever the pair says, including grouping_permission, which the action records
// do not carry.
Json sourceObjectNavigation(const Json& pair, const Json& review, const JsonList& items)
{
    const Json decision = objectValue(pair, "decision");
    const QString left = stringValue(decision, "left_member_id");
    const QString right = stringValue(decision, "right_member_id");
    return Json{{"relation_type", "SAME_OBJECT_ASPECTS"},
                {"left_id", left.toStdString()},
                {"right_id", right.toStdString()},
                {"state", "AI_ADJUDICATED_SOURCE_OBJECT_ONLY"},
                {"direct_source_decision", decision},
                {"proof",
                 {{"left", {{"name_ref", nameReference(items, left)}}},
                  {"right", {{"name_ref", nameReference(items, right)}}}}},
                {"report_sha256", stdStringValue(review, "report_sha256")},
                {"source_input_sha256", stdStringValue(review, "source_input_sha256")},
                {"formal_task_permission", false},
                {"canonical_permission", false},
                {"field_recovery_permission", false},
                {"grouping_permission", false}};
}

// Here direct_action must be present as a literal false: a pair that leaves it out, or gives it
// another type, does not qualify, because silence is not a statement that the pair is no action.
// This also keeps the navigation pairs apart from those the adjudication loop takes.
bool isSourceObjectOnlyPair(const Json& pair)
{
    const Json* directAction = member(pair, "direct_action");
    return isTrue(pair, "source_object_only") && directAction && directAction->is_boolean()
           && !directAction->get<bool>() && !isTrue(pair, "source_positions_only")
           && stringValue(objectValue(pair, "decision"), "source_object_relation")
                  == QLatin1String("SAME_SOURCE_OBJECT");
}

// A reference as the adjudication records it: exactly its five members, or
// nothing when one is missing.
std::optional<Json> renderedReference(const Json& reference)
{
    Json rendered = Json::object();
    for (const char* key : {"block", "quote", "field", "start", "end"}) {
        const Json* value = member(reference, key);
        if (!value)
            return std::nullopt;
        rendered[key] = *value;
    }
    return rendered;
}

// One incomplete reference rejects the whole dimension instead of shortening it. The label is the
// first reference's quote, or an empty string if that quote is not a string; the callers here pass
// non-empty lists.
std::optional<Json> generalDimension(const JsonList& references)
{
    Json refs = Json::array();
    for (const Json& reference : references) {
        std::optional<Json> rendered = renderedReference(reference);
        if (!rendered)
            return std::nullopt;
        refs.push_back(std::move(*rendered));
    }
    const Json* quote = references.empty() ? nullptr : member(references.front(), "quote");
    return Json{{"label", quote && quote->is_string() ? *quote : Json("")}, {"refs", std::move(refs)}};
}

// The side's body context paired block by quote, as far as both lists go.
JsonList currentOwnedSourceEvidence(const Json& bodyContext)
{
    const QStringList blocks = stringArrayValue(bodyContext, "source_block_ids").value_or(QStringList());
    const JsonList quotes = dictionaryArrayValue(bodyContext, "source_quotes");
    JsonList evidence;
    // Quote i belongs to block id i, so the loop ends with the shorter list: three quotes and two
    // block ids give two entries, and absent block ids give none.
    for (std::size_t i = 0; i < quotes.size() && i < static_cast<std::size_t>(blocks.size()); ++i) {
        const QString excerpt = stringValue(quotes[i], "excerpt");
        // The range covers the excerpt itself, not its position in the block, hence the start of
        // 0. The end counts Unicode code points: the letter "a" followed by one emoji ends at 2,
        // although its QString size is 3.
        evidence.push_back(Json{{"block", blocks[static_cast<qsizetype>(i)].toStdString()},
                                {"quote", excerpt.toStdString()},
                                {"field", "context"},
                                {"start", 0},
                                {"end", excerpt.toUcs4().size()},
                                {"evidence_origin", "CURRENT_OWNED_SOURCE_BODY"}});
    }
    return evidence;
}

// Object, action and time each need at least one reference. Context has two possible origins:
// references listed under "context" take precedence, and the body context is consulted when there
// are none. A context list with an incomplete reference rejects the side; it does not fall back to
// the body.
std::optional<Json> ownedSide(const Json& sideRefs, const Json* bodyContext)
{
    Json side = Json::object();
    for (const char* dimension : {"object", "action", "time"}) {
        const JsonList references = listOf(sideRefs, dimension);
        if (references.empty())
            return std::nullopt;
        std::optional<Json> rendered = generalDimension(references);
        if (!rendered)
            return std::nullopt;
        side[dimension] = std::move(*rendered);
    }
    const JsonList context = listOf(sideRefs, "context");
    if (!context.empty()) {
        std::optional<Json> rendered = generalDimension(context);
        if (!rendered)
            return std::nullopt;
        side["context"] = std::move(*rendered);
        return side;
    }
    if (!bodyContext || !bodyContext->is_object())
        return std::nullopt;
    // The label below is read from the first quote, so an empty list has to be refused before
    // front() is called on it.
    const JsonList quotes = dictionaryArrayValue(*bodyContext, "source_quotes");
    if (quotes.empty())
        return std::nullopt;
    side["context"] = Json{{"label", stdStringValue(quotes.front(), "excerpt")},
                           {"refs", currentOwnedSourceEvidence(*bodyContext)},
                           {"body_context_proof", *bodyContext}};
    return side;
}

std::optional<Json> ownedReferencesRecord(const Json& pair)
{
    const Json* ownedRefs = member(pair, "owned_refs");
    if (!ownedRefs || !ownedRefs->is_object())
        return std::nullopt;
    const Json bodyContext = objectValue(pair, "owned_body_context");
    Json record = Json::object();
    for (const char* sideName : {"left", "right"}) {
        const Json* sideRefs = member(*ownedRefs, sideName);
        if (!sideRefs || !sideRefs->is_object())
            return std::nullopt;
        // A side missing from the body context arrives as a null pointer, which matters only if
        // that side has no context references of its own.
        std::optional<Json> side = ownedSide(*sideRefs, member(bodyContext, sideName));
        if (!side)
            return std::nullopt;
        record[sideName] = std::move(*side);
    }
    return record;
}

// Computed once per review and shared by the records built from it. The digest covers the whole
// provenance object, while the reviewer is the part copied out into each adjudication.
struct ReviewProvenance {
    Json provenance;
    Json reviewer;
    QString digest;
};

Json actionAdjudication(const Json& pair, Json ownedRefs, const Json& review, const ReviewProvenance& provenance)
{
    // at() throws when the key is missing, so the caller must have checked that the pair holds a
    // decision object.
    const Json& decision = pair.at("decision");
    // One canonical hash of the decision fills both digest members below, so a change to any value
    // in the decision changes both together.
    const std::string proposal = canonicalJSONSHA256(decision).toStdString();
    return Json{{"contract", "direct-source-action-adjudication-1"},
                {"proposal_sha256", proposal},
                {"direct_report_claim_sha256", proposal},
                {"report_sha256", stdStringValue(review, "report_sha256")},
                {"source_input_sha256", stdStringValue(review, "source_input_sha256")},
                {"candidate_ids",
                 Json::array({stdStringValue(decision, "left_member_id"), stdStringValue(decision, "right_member_id")})},
                {"relation", "ACTION_OCCURRENCE"},
                {"occurrence_kind", "DIRECT_ACTION"},
                {"owned_refs", std::move(ownedRefs)},
                {"verdict", "SUPPORTED_ACTION_OCCURRENCE"},
                {"reviewer", provenance.reviewer},
                {"provenance_sha256", provenance.digest.toStdString()},
                {"direct_source_decision", decision},
                {"semantic_authority", kSemanticAuthority},
                {"formal_task_permission", false},
                {"canonical_permission", false},
                {"field_recovery_permission", false}};
}

// Starts out with display permission granted and no reasons; the check after the merge may
// withdraw it. The candidate ids are repeated at the top level because someGroupHoldsBoth reads
// them from this wrapper, not from the nested adjudication.
Json typedSemanticAdjudication(const Json& adjudication, const ReviewProvenance& provenance)
{
    return Json{{"contract", "typed-action-semantic-adjudication-1"},
                {"candidate_ids", adjudication.at("candidate_ids")},
                {"state", "AI_ADJUDICATED_DIRECT_OCCURRENCE"},
                {"reasons", Json::array()},
                {"pair_display_permission", true},
                {"adjudication", adjudication},
                {"provenance_mode", stdStringValue(provenance.provenance, "mode")},
                {"semantic_authority", kSemanticAuthority},
                {"formal_task_permission", false},
                {"canonical_permission", false},
                {"field_recovery_permission", false}};
}

qsizetype groupsInLane(const JsonList& groups, const char* lane)
{
    return std::count_if(groups.begin(), groups.end(),
                         [&](const Json& group) { return stringValue(group, "lane") == QLatin1String(lane); });
}

// Both ids must sit in the same group: with groups [a, c] and [b, d], the pair a, b is not held.
// The all_of test is true for an empty id list, so the record must carry its candidate_ids for the
// answer to mean anything.
bool someGroupHoldsBoth(const JsonList& groups, const Json& adjudication)
{
    const QStringList ids = stringArrayValue(adjudication, "candidate_ids").value_or(QStringList());
    return std::any_of(groups.begin(), groups.end(), [&](const Json& group) {
        const QStringList members = stringArrayValue(group, "member_ids").value_or(QStringList());
        return std::all_of(ids.begin(), ids.end(), [&](const QString& id) { return members.contains(id); });
    });
}

} // namespace

DirectSourceActionAdjudication adjudicateDirectSourceActions(const Json& review, const Json& display,
                                                             const JsonList& items, const JsonList& earlierReviews)
{
    const JsonList acceptedPairs = dictionaryArrayValue(review, "accepted_pairs");
    ReviewProvenance provenance;
    provenance.provenance = objectValue(review, "provenance");
    provenance.reviewer = objectValue(provenance.provenance, "reviewer");
    provenance.digest = canonicalJSONSHA256(provenance.provenance);
    // Starts from the relations the display already has, so new ones are added behind them and
    // none is replaced.
    JsonList navigation = dictionaryArrayValue(display, "source_aspect_navigation_relations");
    for (const Json& pair : acceptedPairs)
        if (isSourceObjectOnlyPair(pair))
            navigation.push_back(sourceObjectNavigation(pair, review, items));

    JsonList semantic;
    AdjudicationsByPair byPair;
    for (const Json& pair : acceptedPairs) {
        if (!isTrue(pair, "direct_action"))
            continue;
        const Json* decision = member(pair, "decision");
        if (!decision || !decision->is_object())
            continue;
        std::optional<Json> ownedRefs = ownedReferencesRecord(pair);
        // Leaving here, before either container is touched, keeps the typed list and the pair map
        // in step.
        if (!ownedRefs)
            continue;
        Json adjudication = actionAdjudication(pair, std::move(*ownedRefs), review, provenance);
        // Must come before the move below: the typed record takes its own copy of the
        // adjudication, and afterwards the original has been handed to the map.
        semantic.push_back(typedSemanticAdjudication(adjudication, provenance));
        byPair[unorderedPairKey(stringValue(*decision, "left_member_id"), stringValue(*decision, "right_member_id"))] =
            std::move(adjudication);
    }

    MergedActionOccurrences merged =
        mergeAdjudicatedActionOccurrences(items, dictionaryArrayValue(display, "groups"), byPair, std::move(navigation),
                                          listOf(display, "original_direct_source_group_history"));
    // Works on a copy, so members of the display that are not overwritten below pass through
    // unchanged.
    Json projection = display;
    projection["groups"] = merged.groups;
    projection["primary_groups"] = groupsInLane(merged.groups, "PRIMARY");
    projection["source_context_review_groups"] = groupsInLane(merged.groups, "SOURCE_CONTEXT_REVIEW");
    projection["source_aspect_navigation_relations"] = merged.navigationRelations;
    // Being in the pair map does not prove that two members were put together, so each record is
    // tested against the merged groups. A record that fails stays in the list, with its permission
    // withdrawn and a reason added.
    for (Json& record : semantic) {
        if (someGroupHoldsBoth(merged.groups, record))
            continue;
        record["pair_display_permission"] = false;
        record["reasons"] = Json::array({"DIRECT_REVIEW_CLIQUE_NOT_CONSUMED_KEEP_MEMBERS"});
    }
    // An empty history leaves the member as the display had it, rather than adding or writing an
    // empty list.
    if (!merged.groupHistory.empty())
        projection["original_direct_source_group_history"] = merged.groupHistory;

    // Each of these steps takes the previous one's result: panels from the projection, options
    // from the panels, visible groups from the options. The projection must therefore hold the
    // merged groups and counts before the first of them runs.
    const Json panels = buildOccurrenceCenteredSourcePanels(projection, review, earlierReviews);
    const Json withOptions = buildDisplayGroups(panels, review);
    return {updateVisiblePrimaryGroups(review, withOptions, earlierReviews), std::move(semantic)};
}

} // namespace fw
