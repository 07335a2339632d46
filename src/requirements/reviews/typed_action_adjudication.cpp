/*
 * Decides whether one saved adjudication may still present two candidates as a single action
 * occurrence. validateTypedActionAdjudication prepares a held result and calls runChecks, which
 * works through the adjudication, its provenance, the matching relationship and both members; the
 * first failed condition throws AdjudicationHeld, whose reason ends up in the result. For a
 * supported possible duplicate, buildAdjudicatedActionConsumption adds a record that lets it count
 * as an action occurrence. Since one reason is reported, the order of the checks decides which one
 * a caller sees.
 */
#include "typed_action_adjudication.h"

#include "canonical_json.h"
#include "core/json_equality.h"
#include "direct_review_error.h"
#include "direct_review_records.h"
#include "per_relation_context_review.h"
#include "period_supersession.h"
#include "requirements/analysis/evidence_primitives.h"
#include "same_action_rules.h"

#include <set>

namespace fw {
namespace {

QString textOf(const Json& record, std::string_view key)
{
    return stringValue(record, key);
}

bool isText(const Json& record, std::string_view key, const char* expected)
{
    return textOf(record, key) == QLatin1String(expected);
}

// Required word for word in the adjudication and stamped into both the result and the consumption
// record, so changing it holds every adjudication saved with the old text.
const char* const kAuthority = "ADJUDICATED_AI_JUDGMENT_NOT_DETERMINISTIC_PROOF";

struct AdjudicationHeld {
    QString reason;
};

// Throws on a false condition, so later lines may rely on earlier ones: runChecks dereferences
// reviewer and ownedRefs freely once they have been tested through here.
void holdUnless(bool condition, const char* reason)
{
    if (!condition)
        throw AdjudicationHeld{QString::fromLatin1(reason)};
}

bool isNonEmptyObjectList(const Json& record, std::string_view key)
{
    return !dictionaryArrayValue(record, key).empty();
}

// One field suffices, either by its CONFLICTED state or by a non-empty conflicts list. An entry
// that is no object is read as an empty one and counts as no conflict.
bool hasConflictedFieldVerification(const Json& member)
{
    const Json verification = objectValue(member, "field_verification");
    for (const auto& [field, value] : verification.items()) {
        const Json entry = value.is_object() ? value : Json::object();
        if (isText(entry, "state", "CONFLICTED") || isNonEmptyObjectList(entry, "conflicts"))
            return true;
    }
    return false;
}

// The pointer leads into the object passed in, so it is valid only while that object lives
// unchanged.
const Json* objectUnder(const Json& object, const QString& key)
{
    const Json* value = member(object, key.toStdString());
    return value && value->is_object() ? value : nullptr;
}

// Runs the side checks of one member; the source versions its owned
// references cite are collected into `collected`.
void checkSide(const Json& item, const Json& ownedSide, const Json& sourceVersions, const Json& proofBlocks,
               const Json& document, std::map<QString, QString>& collected)
{
    holdUnless(!readsLenientTrue(item, "source_gap") && !readsLenientTrue(item, "source_stale"),
               "SOURCE_STALE_OR_UNAVAILABLE");
    holdUnless(!readsLenientTrue(item, "source_change_pending") && !readsLenientTrue(item, "interpretation_policy_pending"),
               "SOURCE_INTERPRETATION_PENDING");
    holdUnless(!hasConflictedFieldVerification(item), "KNOWN_FIELD_CONTRADICTION");
    const Json relations = objectValue(item, "semantic_relations");
    holdUnless(!isNonEmptyObjectList(relations, "recurrences"), "KNOWN_SERIES_OR_NONACTIVE_STATE");
    // Supersession is proven once per member, and only when asked for.
    std::optional<bool> proven;
    const auto supersessionProven = [&] {
        if (!proven)
            proven = isSupersessionProven(item, document);
        return *proven;
    };
    for (const Json& period : dictionaryArrayValue(relations, "periods")) {
        const QString state = textOf(period, "state");
        // CANCELED and CONFLICTED hold outright, while SUPERSEDED holds only if the supersession
        // cannot be proven from the document.
        holdUnless(state != QLatin1String("CANCELED") && state != QLatin1String("CONFLICTED")
                       && !(state == QLatin1String("SUPERSEDED") && !supersessionProven()),
                   "KNOWN_SERIES_OR_NONACTIVE_STATE");
    }
    for (const Json& candidate : dictionaryArrayValue(item, "source_period_candidates")) {
        const QString state = textOf(candidate, "semantic_state");
        holdUnless(state != QLatin1String("CANCELED") && state != QLatin1String("CONFLICTED")
                       && !(state == QLatin1String("SUPERSEDED") && !supersessionProven())
                       && !isNonEmptyObjectList(candidate, "conflicts"),
                   "KNOWN_PERIOD_CONTRADICTION");
    }
    const JsonList sourceHealth = dictionaryArrayValue(document, "source_health");
    const Json owned = ownedSide.is_object() ? ownedSide : Json::object();
    for (const auto& [dimension, value] : owned.items()) {
        for (const Json& reference : dictionaryArrayValue(value.is_object() ? value : Json::object(), "refs")) {
            const Json* block = objectUnder(proofBlocks, textOf(reference, "block"));
            const QString source = block ? textOf(*block, "source_id") : QString();
            const Json* version = block ? member(sourceVersions, source.toStdString()) : nullptr;
            // A reference counts only if its block exists, the adjudication lists a string version
            // for the block's source, that version equals the block's own, and the source health
            // is current. A null block ends the condition at its first term, so the later
            // dereferences are not reached.
            holdUnless(block && version && version->is_string()
                           && textOf(sourceVersions, source.toStdString()) == textOf(*block, "source_version")
                           && hasCurrentSourceHealth(sourceHealth, *block),
                       "SOURCE_VERSION_CHANGED");
            // Repeated references to one source write the same value, because each has just been
            // matched against the one version listed for it.
            collected[source] = textOf(*block, "source_version");
        }
    }
}

// Each left candidate is compared with each right one of the same role, so a single disagreeing
// pair is enough; a role found on one side only is no conflict.
bool hasBilateralPeriodConflict(const Json& first, const Json& second)
{
    const JsonList left = currentPeriodCandidates(dictionaryArrayValue(first, "source_period_candidates"));
    const JsonList right = currentPeriodCandidates(dictionaryArrayValue(second, "source_period_candidates"));
    for (const Json& l : left) {
        for (const Json& r : right) {
            if (textOf(l, "role") == textOf(r, "role") && normalizedPeriodsDisagree(l, r))
                return true;
        }
    }
    return false;
}

// runChecks compares this set for equality, so a missing key and an extra one hold alike. A new
// adjudication field must be added here too, or every adjudication carrying it is held.
const std::set<std::string>& adjudicationKeys()
{
    static const std::set<std::string> keys{
        "contract",          "original_response_sha256", "proposal_sha256",         "source_input_sha256",
        "candidate_ids",     "source_versions",          "relation",                "occurrence_kind",
        "owned_refs",        "coreference_explanation",  "cross_location_reasoning", "reviewer",
        "provenance_sha256", "verdict",                  "semantic_authority",      "formal_task_permission",
        "canonical_permission", "field_recovery_permission"};
    return keys;
}

// Returns normally only when every check passes. The consumption record is set midway, before the
// members, versions and reasoning are checked, so a caller may use it only after a normal return.
void runChecks(const Json& adjudication, const JsonList& acceptedRecords, const JsonList& relationships,
               const Json& envelope, const Json& proofBlocks, const Json& document, const Json& provenance,
               std::optional<Json>& consumption)
{
    std::set<std::string> present;
    if (adjudication.is_object()) {
        for (const auto& [key, value] : adjudication.items())
            present.insert(key);
    }
    holdUnless(present == adjudicationKeys(), "ADJUDICATION_SCHEMA");
    holdUnless(isText(adjudication, "contract", "typed-action-semantic-adjudication-1"), "ADJUDICATION_SCHEMA");
    holdUnless(allFlagsFalse({"formal_task_permission", "canonical_permission", "field_recovery_permission"}, adjudication),
               "ADJUDICATION_AUTHORITY");
    holdUnless(isText(adjudication, "semantic_authority", kAuthority), "ADJUDICATION_AUTHORITY");
    holdUnless(textOf(adjudication, "original_response_sha256") == textOf(envelope, "original_response_sha256"),
               "ORIGINAL_PROPOSAL_INPUT_CHANGED");
    holdUnless(textOf(adjudication, "source_input_sha256") == textOf(envelope, "source_input_sha256"),
               "ORIGINAL_PROPOSAL_INPUT_CHANGED");
    const Json* reviewer = member(adjudication, "reviewer");
    holdUnless(reviewer && reviewer->is_object() && isText(*reviewer, "kind", "AI_SEMANTIC_REVIEW")
                   && !textOf(*reviewer, "name").trimmed().isEmpty(),
               "REVIEWER_PROVENANCE_UNBOUND");
    // The digest ties the adjudication to this exact provenance; the reviewer named inside it must
    // then equal the adjudication's own.
    holdUnless(pinMatches(textOf(adjudication, "provenance_sha256"), sortedJSONSHA256(provenance)),
               "REVIEWER_PROVENANCE_UNBOUND");
    const Json* provenanceReviewer = member(provenance, "reviewer");
    holdUnless(provenanceReviewer && provenanceReviewer->is_object() && jsonValuesEqual(*provenanceReviewer, *reviewer),
               "REVIEWER_PROVENANCE_UNBOUND");
    holdUnless(isText(provenance, "mode", "EVALUATION_FIXTURE") || isText(provenance, "mode", "AI_INDEPENDENT_VERIFIER"),
               "REVIEWER_PROVENANCE_UNBOUND");
    holdUnless(!textOf(provenance, "reference").isEmpty(), "REVIEWER_PROVENANCE_UNBOUND");
    const Json* selection = member(envelope, "reference_selection");
    // Applies only when the envelope carries a reference selection: the provenance must then match
    // the digests of both the raw first response and the rendered one.
    if (selection && selection->is_object())
        holdUnless(textOf(provenance, "proposal_first_response_sha256") == textOf(*selection, "raw_response_sha256")
                       && textOf(provenance, "proposal_rendered_response_sha256")
                              == textOf(envelope, "original_response_sha256"),
                   "REFERENCE_SELECTION_VERIFIER_INPUT_UNBOUND");
    // A returned value means failure here: it is the reason to hold, and an empty optional lets
    // the checks go on.
    if (const auto reason = validatePerRelationContextReview(textOf(adjudication, "proposal_sha256"), relationships,
                                                             envelope, proofBlocks, document, provenance))
        throw AdjudicationHeld{*reason};

    const auto ids = stringArrayValue(adjudication, "candidate_ids");
    std::set<QString> itemIds;
    for (const Json& item : dictionaryArrayValue(document, "items"))
        itemIds.insert(textOf(item, "id"));
    holdUnless(ids && ids->size() == 2 && (*ids)[0] != (*ids)[1] && itemIds.count((*ids)[0]) && itemIds.count((*ids)[1]),
               "EXACT_TWO_CURRENT_CANDIDATES_REQUIRED");
    const JsonList matches = relationshipsWithProposalDigest(relationships, adjudication);
    // A count of exactly one rules out both a digest with no relationship behind it and one that
    // several share, so front() is unambiguous.
    holdUnless(matches.size() == 1, "ORIGINAL_RELATION_HASH_UNBOUND");
    const Json& relationship = matches.front();
    const JsonList edges = relationsForPair(acceptedRecords, *ids, relationship);
    holdUnless(edges.size() == 1, "RELATION_ENDPOINT_OR_OWNED_REFS_CHANGED");
    const Json& edge = edges.front();
    // A proof side that is no object cannot be owned.
    const Json* ownedRefs = member(adjudication, "owned_refs");
    const Json* leftProof = member(relationship, "left_proof");
    const Json* rightProof = member(relationship, "right_proof");
    // The copy of the proofs kept in the adjudication must equal the relationship's, side for
    // side, so a quote or label altered in either one breaks the match.
    holdUnless(ownedRefs && ownedRefs->is_object() && leftProof && leftProof->is_object() && rightProof
                   && rightProof->is_object()
                   && jsonValuesEqual(*ownedRefs, Json{{"left", *leftProof}, {"right", *rightProof}}),
               "RELATION_ENDPOINT_OR_OWNED_REFS_CHANGED");
    holdUnless(textOf(adjudication, "relation") == textOf(relationship, "relation")
                   && textOf(adjudication, "occurrence_kind") == textOf(relationship, "occurrence_kind"),
               "RELATION_ENDPOINT_OR_OWNED_REFS_CHANGED");
    consumption = buildAdjudicatedActionConsumption(adjudication, relationship);
    // A relationship gets past here either as ACTION_OCCURRENCE itself or as a POSSIBLE_DUPLICATE
    // for which a record could be built. For a duplicate, an unsupported verdict also leaves the
    // record empty, so it is held with this reason and not with the later SEMANTIC_VERDICT_ one.
    holdUnless(isText(relationship, "relation", "ACTION_OCCURRENCE") || consumption.has_value(),
               "LIST_OR_OBJECT_NOT_SUBMISSION_OCCURRENCE");
    holdUnless(isText(relationship, "occurrence_kind", "DIRECT_ACTION")
                   || isText(relationship, "occurrence_kind", "COMPLEMENTARY_DIRECT_ACTION"),
               "LIST_OR_OBJECT_NOT_SUBMISSION_OCCURRENCE");
    const JsonList members = dictionaryArrayValue(edge, "members");
    // Only a derived occurrence is tested for its members' kinds; a relationship proposed as
    // ACTION_OCCURRENCE has no record and skips this.
    if (consumption) {
        for (const Json& item : members)
            holdUnless(isText(item, "kind_candidate", "COURSE_ACTION") || isText(item, "kind_candidate", "COURSE_EVENT"),
                       "CURRENT_ACTION_MEMBER_REQUIRED");
    }
    const Json sourceVersions = objectValue(adjudication, "source_versions");
    std::map<QString, QString> collected;
    const char* sides[] = {"left", "right"};
    // The bound on members.size() keeps the indexing valid for a shorter list. The demand for
    // exactly two members follows the version check, and the period comparison after it indexes
    // both without a further test.
    for (std::size_t i = 0; i < 2 && i < members.size(); ++i)
        checkSide(members[i], objectValue(*ownedRefs, sides[i]), sourceVersions, proofBlocks, document, collected);
    // Equal sizes together with a match for each collected source mean that the two sets are the
    // same. If the references cite two sources and the adjudication lists three, 2 differs from 3
    // and the pair is held, although both cited versions are right.
    bool exact = collected.size() == sourceVersions.size();
    for (const auto& [source, version] : collected) {
        const Json* listed = member(sourceVersions, source.toStdString());
        exact = exact && listed && listed->is_string() && textOf(sourceVersions, source.toStdString()) == version;
    }
    holdUnless(exact, "SOURCE_VERSION_SET_NOT_EXACT");
    holdUnless(members.size() == 2, "EXACT_TWO_CURRENT_CANDIDATES_REQUIRED");
    holdUnless(!hasBilateralPeriodConflict(members[0], members[1]), "KNOWN_BILATERAL_PERIOD_CONFLICT");
    // The verdict's own text becomes part of the reason, so this reason is not one of a fixed
    // list: a verdict of X gives SEMANTIC_VERDICT_X.
    if (!isText(adjudication, "verdict", "SUPPORTED_ACTION_OCCURRENCE"))
        throw AdjudicationHeld{QStringLiteral("SEMANTIC_VERDICT_") + textOf(adjudication, "verdict")};
    holdUnless(hasNonEmptyTexts({"coreference_explanation", "cross_location_reasoning"}, adjudication),
               "ATTRIBUTED_SEMANTIC_REASONING_REQUIRED");
}

} // namespace

bool normalizedPeriodsDisagree(const Json& left, const Json& right)
{
    // The same-action rule's comparison, so that a pair and a hub are held
    // for exactly the disagreements that hold a reviewed pair apart.
    return !normalizedPeriodsAgree(normalizedPeriodKeys(), objectValue(left, "normalized"),
                                   objectValue(right, "normalized"));
}

// Tests the relationship and the verdict alone. Source versions, members and period conflicts are
// left to runChecks, so a record on its own does not permit showing the pair.
std::optional<Json> buildAdjudicatedActionConsumption(const Json& adjudication, const Json& relationship)
{
    const QString dateRole = textOf(relationship, "date_role");
    if (!isText(relationship, "relation", "POSSIBLE_DUPLICATE") || !isText(relationship, "occurrence_kind", "DIRECT_ACTION")
        || !isText(adjudication, "verdict", "SUPPORTED_ACTION_OCCURRENCE") || dateRole.isEmpty()
        || dateRole == QLatin1String("UNKNOWN"))
        return std::nullopt;
    const Json left = objectValue(relationship, "left_proof");
    const Json right = objectValue(relationship, "right_proof");
    for (const char* part : {"object", "action", "time", "context"}) {
        const Json l = objectValue(left, part);
        const Json r = objectValue(right, part);
        const QString leftLabel = textOf(l, "label");
        const QString rightLabel = textOf(r, "label");
        const JsonList leftRefs = dictionaryArrayValue(l, "refs");
        const JsonList rightRefs = dictionaryArrayValue(r, "refs");
        // One missing label or empty reference list among the eight proof parts, four on each
        // side, ends the attempt; there is no partial record.
        if (leftLabel.isEmpty() || rightLabel.isEmpty() || leftRefs.empty() || rightRefs.empty())
            return std::nullopt;
        // A quote has to stand once in its own label: with the label "quiz 1, quiz 2", the quote
        // "quiz 1" passes, while "quiz", found twice, gives no record.
        for (const Json& ref : leftRefs) {
            if (!occursExactlyOnce(leftLabel, textOf(ref, "quote")))
                return std::nullopt;
        }
        for (const Json& ref : rightRefs) {
            if (!occursExactlyOnce(rightLabel, textOf(ref, "quote")))
                return std::nullopt;
        }
    }
    // The two digests pin what was judged, the whole relationship and its owned proofs, so a later
    // change to either can be noticed. The original relation stays written beside the consumed
    // one, and the three permissions remain false.
    return Json{{"contract", "independently-adjudicated-action-consumption-1"},
                {"original_proposal_sha256", sortedJSONSHA256(relationship).toStdString()},
                {"original_relation", "POSSIBLE_DUPLICATE"},
                {"consumption_relation", "ACTION_OCCURRENCE"},
                {"owned_proofs_sha256", sortedJSONSHA256(Json{{"left", left}, {"right", right}}).toStdString()},
                {"semantic_authority", kAuthority},
                {"original_response_changed", false},
                {"formal_task_permission", false},
                {"canonical_permission", false},
                {"field_recovery_permission", false}};
}

Json validateTypedActionAdjudication(const Json& adjudication, const JsonList& acceptedRecords,
                                     const JsonList& relationships, const Json& envelope, const Json& proofBlocks,
                                     const Json& document, const Json& provenance)
{
    const Json* ids = member(adjudication, "candidate_ids");
    // The result starts out held, with display refused; success later changes only the state and
    // the display permission and adds keys. A missing candidate_ids becomes an empty array, so the
    // key is there in a held result too.
    Json result{{"contract", "typed-action-semantic-adjudication-1"},
                {"candidate_ids", ids ? *ids : Json::array()},
                {"state", "HELD_KEEP_SEPARATE"},
                {"reasons", Json::array()},
                {"pair_display_permission", false},
                {"semantic_authority", kAuthority},
                {"formal_task_permission", false},
                {"canonical_permission", false},
                {"field_recovery_permission", false}};
    std::optional<Json> consumption;
    try {
        runChecks(adjudication, acceptedRecords, relationships, envelope, proofBlocks, document, provenance,
                  consumption);
    } catch (const AdjudicationHeld& held) {
        // One entry only, as the first throw ends runChecks. A consumption record that was already
        // built is left out of the held result.
        result["reasons"] = Json::array({held.reason.toStdString()});
        return result;
    }
    result["state"] = "AI_ADJUDICATED_DIRECT_OCCURRENCE";
    result["pair_display_permission"] = true;
    result["adjudication"] = adjudication;
    result["provenance_mode"] = stdStringValue(provenance, "mode");
    if (consumption)
        result["derived_consumption"] = *consumption;
    return result;
}

} // namespace fw
