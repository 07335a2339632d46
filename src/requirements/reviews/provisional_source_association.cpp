/*
 * Checks a pinned saved source association against the document's own copy of it and writes what
 * survives back into the document. validateProvisionalSourceAssociation clears earlier results and
 * starts one AssociationRun, whose three steps depend on each other: admit loads and cross-checks
 * the inputs and fills the lookup tables, revalidateEdges binds each edge to the current items and
 * fills m_accepted, and adjudicate judges saved adjudications against m_accepted. A doubt about a
 * single edge only moves that edge to the held list, whereas a refusal or exception in a step ends
 * the run and leaves a gap record in the document.
 */
#include "provisional_source_association.h"

#include "canonical_json.h"
#include "core/json_equality.h"
#include "direct_review_records.h"
#include "member_owned_reference_selection.h"
#include "owned_source_command_occurrence.h"
#include "requirements/analysis/saved_input_file.h"
#include "source_association_records.h"
#include "source_edge_proof.h"
#include "typed_action_adjudication.h"

namespace fw {
namespace {

const char* const kFailureGap = "PROVISIONAL_SOURCE_ASSOCIATION_UNVERIFIED_KEEP_MEMBERS";

// A refusal of the saved association as a whole; it never leaves this file.
struct AssociationRefused {};

// Ends the whole run when the condition is false; the catch in
// validateProvisionalSourceAssociation turns the throw into the gap record. Checks that should
// cost only one edge must not use it.
void refuseUnless(bool condition)
{
    if (!condition)
        throw AssociationRefused{};
}

QString textOf(const Json& record, std::string_view key)
{
    return stringValue(record, key);
}

// True only when the key is there and reads as the expected value. An absent key fails for both
// values, so a permission tested against false must be written out as false; leaving it out counts
// as a refusal, not as "not granted".
bool presentFlag(const Json& record, std::string_view key, bool expected)
{
    const Json* value = member(record, key);
    return value && lenientBool(*value) == std::optional<bool>(expected);
}

// The result points into the record and lives no longer than it does; null stands for both an
// absent key and a value that is not an object.
const Json* objectMember(const Json& record, std::string_view key)
{
    const Json* value = member(record, key);
    return value && value->is_object() ? value : nullptr;
}

// An absent key and an explicit null come out the same, so comparing two records through this
// treats them as equal.
Json valueOrNull(const Json& record, std::string_view key)
{
    const Json* value = member(record, key);
    return value ? *value : Json(nullptr);
}

// emplace keeps the first record of a repeated key and drops later ones without notice, so admit
// proves the keys distinct and non-empty before it builds an index. The records are copied, so
// later writes to the document do not reach the tables.
std::map<QString, Json> indexBy(const JsonList& records, std::string_view key)
{
    std::map<QString, Json> index;
    for (const Json& record : records)
        index.emplace(textOf(record, key), record);
    return index;
}

bool jsonListsEqual(const JsonList& left, const JsonList& right)
{
    return jsonValuesEqual(Json(left), Json(right));
}

// The label of one dimension of a proof side; empty when anything is missing.
QString dimensionLabel(const Json& proofSide, const char* dimension)
{
    return textOf(objectValue(proofSide, dimension), "label");
}

// The dimension must be present and hold exactly an empty label and an empty refs list. A missing
// dimension is not empty in this sense, nor is one with an empty label that still carries a ref.
bool isEmptyDimension(const Json& proofSide, const char* dimension)
{
    const Json* value = member(proofSide, dimension);
    return value && jsonValuesEqual(*value, Json{{"label", ""}, {"refs", Json::array()}});
}

// Takes the gaps read from the document, adds one at the end and writes the list back, so those
// gaps stay in front of the new one.
void appendFailureGap(Json& document)
{
    JsonList gaps = dictionaryArrayValue(document, "gaps");
    gaps.push_back(Json{{"state", kFailureGap}});
    document["gaps"] = gaps;
}

// One run of the validation over an admitted saved association.
class AssociationRun {
public:
    // Only references are kept, so all four arguments must outlive the run.
    AssociationRun(const QString& root, const Json& profile, Json& document, RelationshipDateRoles& dateRoles)
        : m_root(root), m_profile(profile), m_document(document), m_dateRoles(dateRoles)
    {
    }

    // The order is fixed: revalidateEdges needs the tables and relationships from admit, and
    // adjudicate needs the accepted edges from revalidateEdges.
    void run()
    {
        admit();
        revalidateEdges();
        adjudicate();
    }

private:
    void admit()
    {
        // The profile must say that it is isolated and that new model calls are not allowed, and
        // the document must deny formal task permission itself. This is settled before a saved
        // file is read.
        refuseUnless(presentFlag(m_profile, "isolated", true) && presentFlag(m_profile, "allow_new_model_calls", false)
                     && presentFlag(m_profile, "course_action_candidates", true)
                     && presentFlag(m_document, "formal_task_permission", false));
        const ReadResult<Json> saved = readPinnedSavedInput(QStringLiteral("saved_source_association"), m_profile, m_root);
        refuseUnless(bool(saved) && saved.value().is_object());
        const Json& file = saved.value();
        const Json* envelope = objectMember(file, "envelope");
        const Json* payload = objectMember(file, "payload");
        const Json* proof = objectMember(file, "proof");
        refuseUnless(envelope && payload && proof);
        // The three pointers reach into the local read result, which ends with this method, so the
        // parts are copied into the run.
        m_envelope = *envelope;
        m_payload = *payload;
        m_proof = *proof;

        const Json* proposal = objectMember(m_document, "provisional_source_associations");
        refuseUnless(proposal != nullptr);
        m_proposal = *proposal;
        // The document's proposal must repeat all three parts of the pinned file by value. The at
        // call cannot miss, because each key was found in the file above.
        for (const char* key : {"envelope", "payload", "proof"}) {
            const Json* copy = member(m_proposal, key);
            refuseUnless(copy && jsonValuesEqual(*copy, file.at(key)));
        }
        refuseUnless(textOf(m_envelope, "contract") == QLatin1String("auditable-source-association-1")
                     && textOf(m_proposal, "contract") == textOf(m_envelope, "contract")
                     && textOf(m_envelope, "state") == QLatin1String("NEEDS_SEMANTIC_REVIEW"));
        // Neither the saved envelope nor the document's proposal may grant authority, and each of
        // the four flags has to be stated in both.
        for (const Json* record : {&m_envelope, &m_proposal}) {
            for (const char* flag :
                 {"formal_task_permission", "canonical_permission", "field_recovery_permission", "grouping_permission"})
                refuseUnless(presentFlag(*record, flag, false));
        }
        refuseUnless(presentFlag(m_envelope, "original_reclassified_as_passed", false));
        // Fingerprints must be absent on both sides or present and equal on both. If only the
        // proposal or only the document has them, the association is refused.
        const Json* ownPrints = member(m_proposal, "source_input_fingerprints");
        const Json* documentPrints = member(m_document, "input_fingerprints");
        refuseUnless((!ownPrints && !documentPrints) || (ownPrints && documentPrints && jsonValuesEqual(*ownPrints, *documentPrints)));

        // The response text is turned back into UTF-8 bytes and must match its recorded digest
        // before it is parsed, since the relationships that edges are later compared with come
        // from it.
        const QByteArray responseBytes = textOf(m_envelope, "original_response_utf8").toUtf8();
        refuseUnless(sha256Hex(responseBytes) == textOf(m_envelope, "original_response_sha256"));
        const std::optional<Json> response = parseJsonObject(responseBytes);
        refuseUnless(response.has_value());
        const Json* facts = member(*response, "facts");
        refuseUnless(facts && facts->is_array() && facts->size() == 1 && (*facts)[0].is_object());
        // Either sign is enough: an envelope with another wire version that still carries a
        // reference_selection must pass the selection check too.
        if (textOf(m_envelope, "wire_version") == QLatin1String("member-owned-reference-selection-1")
            || member(m_envelope, "reference_selection"))
            refuseUnless(validateMemberOwnedReferenceSelection(m_envelope, m_payload, m_proof, *response));

        const JsonList items = dictionaryArrayValue(m_document, "items");
        const JsonList candidates = dictionaryArrayValue(m_payload, "candidates");
        const JsonList blocks = dictionaryArrayValue(m_payload, "blocks");
        // Distinct handles and ids keep the indexes below complete. Distinct original_id values
        // also mean that two different candidates cannot stand for the same item, so an edge with
        // different endpoints joins two items.
        refuseUnless(allTextsDistinctNonEmpty(items, "id") && allTextsDistinctNonEmpty(candidates, "c")
                     && allTextsDistinctNonEmpty(candidates, "original_id") && allTextsDistinctNonEmpty(blocks, "b"));
        m_tables.itemsById = indexBy(items, "id");
        m_tables.candidatesByHandle = indexBy(candidates, "c");
        m_tables.blocksByHandle = indexBy(blocks, "b");
        m_tables.payload = m_payload;
        m_tables.proofBlocks = objectValue(m_proof, "blocks");
        m_tables.sourceHealth = dictionaryArrayValue(m_document, "source_health");
        m_tables.savedSourceReviews = dictionaryArrayValue(m_document, "saved_source_reviews");
        // These are the relationships as the model response states them, while m_derived holds
        // what the envelope derived from them. revalidateEdges compares the one with the other.
        m_relationships = dictionaryArrayValue((*facts)[0], "relationships");
        m_derived = objectValue(m_envelope, "derived_validation");

        // The proposal's edges, unresolved, held and review_flags lists are not taken on their
        // word: each must equal the list obtained again from the envelope's derived validation.
        const JsonList derivedRelations = dictionaryArrayValue(m_derived, "relationships");
        refuseUnless(jsonListsEqual(dictionaryArrayValue(m_proposal, "edges"), associationEdgeRelations(derivedRelations))
                     && jsonListsEqual(dictionaryArrayValue(m_proposal, "unresolved"),
                                       possibleDuplicateRelations(derivedRelations))
                     && jsonListsEqual(dictionaryArrayValue(m_proposal, "held"), dictionaryArrayValue(m_derived, "rejected"))
                     && jsonListsEqual(dictionaryArrayValue(m_proposal, "review_flags"),
                                       dictionaryArrayValue(m_derived, "validated_review_flags")));
    }

    // Endpoint agreement of an edge whose endpoints were bound.
    bool endpointsAgree(const Json& edge, const Json& leftItem, const Json& rightItem) const
    {
        // A possible duplicate claims no agreement between its endpoints, so no labels are
        // compared for it.
        const QString relation = textOf(edge, "relation");
        if (relation == QLatin1String("POSSIBLE_DUPLICATE"))
            return true;
        const Json lp = objectValue(edge, "left_proof");
        const Json rp = objectValue(edge, "right_proof");
        // Complementary actions skip the label comparison. Instead the payload must allow them,
        // both items must be course actions, and exactly one of the two proofs may have time refs;
        // none or both fails.
        if (textOf(edge, "occurrence_kind") == QLatin1String("COMPLEMENTARY_DIRECT_ACTION")) {
            return presentFlag(m_payload, "complementary_action_evidence", true)
                   && relation == QLatin1String("ACTION_OCCURRENCE")
                   && textOf(leftItem, "kind_candidate") == QLatin1String("COURSE_ACTION")
                   && textOf(rightItem, "kind_candidate") == QLatin1String("COURSE_ACTION")
                   && proofsWithTimeRefs({lp, rp}).size() == 1;
        }
        // Object and action labels are compared without regard to case, context and time labels
        // exactly. Objects "Essay" and "essay" agree, while contexts "Part A" and "part a" do not.
        // Action and time count only for an action occurrence.
        bool agree = dimensionLabel(lp, "object").toLower() == dimensionLabel(rp, "object").toLower()
                     && dimensionLabel(lp, "context") == dimensionLabel(rp, "context");
        if (relation == QLatin1String("ACTION_OCCURRENCE"))
            agree = agree && dimensionLabel(lp, "action").toLower() == dimensionLabel(rp, "action").toLower()
                    && dimensionLabel(lp, "time") == dimensionLabel(rp, "time");
        return agree;
    }

    // Tests whether the derived edge still says what the one matching relationship of the response
    // says, and whether both of its proof sides hold against the current tables. The edge is the
    // derived record, the match the model's own.
    bool proofRebound(const Json& edge, const Json& match, const Json& leftCandidate, const Json& rightCandidate,
                      const Json& leftItem, const Json& rightItem) const
    {
        const QString relation = textOf(edge, "relation");
        // Stays true only if action and time are empty on both sides, four dimensions in all.
        bool emptyActionAndTime = true;
        for (const char* side : {"left_proof", "right_proof"}) {
            const Json proof = objectValue(match, side);
            emptyActionAndTime = emptyActionAndTime && isEmptyDimension(proof, "action") && isEmptyDimension(proof, "time");
        }
        // For a general object aspect without action or time, a response that leaves date_role
        // empty must appear in the edge as "UNKNOWN". In every other case the edge must repeat the
        // response's role: if one action label is filled, an empty role stays empty and "UNKNOWN"
        // in the edge is refused.
        const bool unknownRole = relation == QLatin1String("SOURCE_OBJECT_ASPECT") && textOf(match, "date_role").isEmpty()
                                 && textOf(match, "occurrence_kind") == QLatin1String("GENERAL_OBJECT")
                                 && emptyActionAndTime;
        const QString expectedRole = unknownRole ? QStringLiteral("UNKNOWN") : textOf(match, "date_role");
        for (const char* key : {"left", "right", "relation", "occurrence_kind", "summary", "left_proof", "right_proof"}) {
            if (!jsonValuesEqual(valueOrNull(match, key), valueOrNull(edge, key)))
                return false;
        }
        if (textOf(edge, "date_role") != expectedRole)
            return false;
        if (textOf(edge, "state") != QLatin1String("NEEDS_SEMANTIC_REVIEW") || !endpointsAgree(edge, leftItem, rightItem))
            return false;
        // Targets speak against an edge only when both candidates name some. One side with "a" and
        // the other with none passes; "a" against "b" does not.
        const auto leftTargets = stringArrayValue(leftCandidate, "targets");
        const auto rightTargets = stringArrayValue(rightCandidate, "targets");
        if (leftTargets && rightTargets && !leftTargets->isEmpty() && !rightTargets->isEmpty() && *leftTargets != *rightTargets)
            return false;
        if (!presentFlag(edge, "grouping_or_removal_applied", false) || !presentFlag(edge, "field_recovery_permission", false))
            return false;
        // A source object aspect that carries an action or a time on either side is refused here,
        // even when edge and response agree on it.
        if (relation == QLatin1String("SOURCE_OBJECT_ASPECT") && !(expectedRole == QLatin1String("UNKNOWN") && emptyActionAndTime))
            return false;
        // The source proofs come last, so they run only for an edge whose fields already match.
        return verifySourceEdgeProof(edge, QStringLiteral("left"), m_tables)
               && verifySourceEdgeProof(edge, QStringLiteral("right"), m_tables);
    }

    // Failures are collected per edge instead of thrown, so one bad edge does not discard the
    // others.
    void revalidateEdges()
    {
        const JsonList derivedRelations = dictionaryArrayValue(m_derived, "relationships");
        // Direct action duplicates are checked along with the association edges and can enter
        // m_accepted, which adjudicate receives whole. The edges written to the document pass
        // through nonDuplicateRelations first.
        JsonList edges = associationEdgeRelations(derivedRelations);
        const JsonList duplicates = directActionDuplicateRelations(derivedRelations);
        edges.insert(edges.end(), duplicates.begin(), duplicates.end());
        JsonList held;
        for (const Json& edge : edges) {
            const QString left = textOf(edge, "left");
            const QString right = textOf(edge, "right");
            // Exactly one relationship must match on left, right and relation. With none there is
            // nothing to compare the edge with, and with two it would be unclear which one it came
            // from.
            const JsonList matches = relationshipsMatchingEdge(m_relationships, left, right, textOf(edge, "relation"));
            const auto leftCandidate = m_tables.candidatesByHandle.find(left);
            const auto rightCandidate = m_tables.candidatesByHandle.find(right);
            const bool candidatesFound = leftCandidate != m_tables.candidatesByHandle.end()
                                         && rightCandidate != m_tables.candidatesByHandle.end();
            // When either candidate is missing, both item lookups yield end(), so no end iterator
            // is dereferenced and the test below holds the edge.
            const auto leftItem = candidatesFound ? m_tables.itemsById.find(textOf(leftCandidate->second, "original_id"))
                                                  : m_tables.itemsById.end();
            const auto rightItem = candidatesFound ? m_tables.itemsById.find(textOf(rightCandidate->second, "original_id"))
                                                   : m_tables.itemsById.end();
            // The order matters: the end() tests must precede the course comparison, which
            // dereferences both iterators. An edge across two courses is held here as well.
            if (matches.size() != 1 || left == right || !candidatesFound || leftItem == m_tables.itemsById.end()
                || rightItem == m_tables.itemsById.end()
                || textOf(leftItem->second, "course_id") != textOf(rightItem->second, "course_id")) {
                // No ids are recorded, because the items may not have been found; the later held
                // record can name both.
                held.push_back(Json{{"reason", "SOURCE_EDGE_ENDPOINTS_UNVERIFIED"}});
                continue;
            }
            const Json& leftRecord = leftItem->second;
            const Json& rightRecord = rightItem->second;
            if (!proofRebound(edge, matches.front(), leftCandidate->second, rightCandidate->second, leftRecord, rightRecord)) {
                held.push_back(Json{{"left_id", valueOrNull(leftRecord, "id")},
                                    {"right_id", valueOrNull(rightRecord, "id")},
                                    {"reason", "SOURCE_EDGE_PROOF_NOT_REBOUND"}});
                continue;
            }
            // The two item records are copied whole into members, and the permissions are set to
            // false here rather than taken from the edge. An accepted edge still needs semantic
            // review.
            m_accepted.push_back(Json{{"relation", valueOrNull(edge, "relation")},
                                      {"occurrence_kind", stdStringValue(edge, "occurrence_kind")},
                                      {"left_id", valueOrNull(leftRecord, "id")},
                                      {"right_id", valueOrNull(rightRecord, "id")},
                                      {"members", Json::array({leftRecord, rightRecord})},
                                      {"proof_dimensions",
                                       Json{{"left", valueOrNull(edge, "left_proof")}, {"right", valueOrNull(edge, "right_proof")}}},
                                      {"state", "NEEDS_SEMANTIC_REVIEW"},
                                      {"formal_task_permission", false},
                                      {"canonical_permission", false},
                                      {"field_recovery_permission", false},
                                      {"grouping_permission", false}});
        }
        // Edges held in this run come first, then those the proposal already held.
        const JsonList proposalHeld = dictionaryArrayValue(m_proposal, "held");
        held.insert(held.end(), proposalHeld.begin(), proposalHeld.end());
        m_document["validated_source_associations"] =
            Json{{"contract", "validated-provisional-source-association-1"},
                 {"edges", nonDuplicateRelations(m_accepted)},
                 {"held", held},
                 {"unresolved", unresolvedIdentityRecords(dictionaryArrayValue(m_proposal, "unresolved"), m_tables)},
                 {"review_flags", locatedReviewFlags(dictionaryArrayValue(m_proposal, "review_flags"), m_tables.proofBlocks,
                                                     m_tables.blocksByHandle, m_tables.savedSourceReviews)},
                 {"members_unchanged", true},
                 {"formal_task_permission", false},
                 {"canonical_permission", false},
                 {"field_recovery_permission", false},
                 {"grouping_permission", false},
                 {"source_coverage", "PARTIAL"},
                 {"personal_applicability", "UNKNOWN"}};
        // The list is written even when no action occurrence was accepted, so after this step an
        // empty list means checked with no result.
        JsonList occurrences;
        for (const Json& record : actionOccurrenceRelations(m_accepted))
            occurrences.push_back(validateOwnedSourceCommandOccurrence(record, m_tables.savedSourceReviews));
        m_document["validated_source_action_occurrences"] = occurrences;
    }

    // Optional step: without the enabling flag it returns and leaves the date roles as they were.
    // Once enabled, both saved inputs must be readable and well formed. A refusal here comes after
    // revalidateEdges has written its results, which stay in the document beside the gap.
    void adjudicate()
    {
        if (!presentFlag(m_profile, "saved_source_adjudication_enabled", true))
            return;
        const ReadResult<Json> adjudications =
            readPinnedSavedInput(QStringLiteral("saved_source_adjudication"), m_profile, m_root);
        refuseUnless(adjudications && lenientDocumentList(adjudications.value()).has_value());
        const ReadResult<Json> provenance =
            readPinnedSavedInput(QStringLiteral("saved_source_adjudication_provenance"), m_profile, m_root);
        refuseUnless(provenance && provenance.value().is_object());
        JsonList results;
        for (const Json& adjudication : adjudications.value())
            results.push_back(validateTypedActionAdjudication(adjudication, m_accepted, m_relationships, m_envelope,
                                                              m_tables.proofBlocks, m_document, provenance.value()));
        // Reached only after each adjudication has returned a verdict; a throw in the loop leaves
        // the roles untouched.
        m_dateRoles = relationshipDateRoles(m_relationships);
        m_document["validated_semantic_adjudications"] = results;
    }

    const QString& m_root;
    const Json& m_profile;
    Json& m_document;
    // Refers to the working copy in validateProvisionalSourceAssociation, not to the caller's map,
    // which is replaced only when the run returns.
    RelationshipDateRoles& m_dateRoles;
    Json m_envelope;
    Json m_payload;
    Json m_proof;
    Json m_proposal;
    Json m_derived;
    JsonList m_relationships;
    SourceEdgeTables m_tables;
    // Filled by revalidateEdges in edge order; it includes accepted direct action duplicates, so
    // it can hold more than the document's edges list.
    JsonList m_accepted;
};

} // namespace

// The name picks two profile keys: "saved_source_adjudication" reads the path from
// "saved_source_adjudication_read" and the digest from "saved_source_adjudication_sha256". The
// steps run inside readingSavedInputs, which hands a failure back as the result's error.
ReadResult<Json> readPinnedSavedInput(const QString& name, const Json& profile, const QString& requirementRoot)
{
    return readingSavedInputs<Json>([&] {
        const QString path = stringValue(profile, (name + QStringLiteral("_read")).toStdString());
        requireInput(path.startsWith(QLatin1String("inputs/")));
        const QByteArray bytes = readSavedInputFile(requirementRoot, path);
        // The digest covers the raw bytes and is checked before parsing, so even a change in
        // whitespace breaks the pin.
        requireInput(sha256Hex(bytes) == stringValue(profile, (name + QStringLiteral("_sha256")).toStdString()));
        Json value = parseSavedJSON(bytes);
        // The platform reader takes only an object or a list at the top.
        requireInput(value.is_object() || value.is_array());
        return value;
    });
}

// The digest is taken over the whole relationship, date_role included, so identical relationships
// fall into one entry with the same role.
RelationshipDateRoles relationshipDateRoles(const JsonList& relationships)
{
    RelationshipDateRoles roles;
    for (const Json& relationship : relationships)
        roles[sortedJSONSHA256(relationship)] = stringValue(relationship, "date_role");
    return roles;
}

void validateProvisionalSourceAssociation(const QString& requirementRoot, const Json& profile, Json& document,
                                          RelationshipDateRoles& dateRoles)
{
    // A document that is not an object is left as it is, without a gap, since it has no place for
    // one.
    if (!document.is_object())
        return;
    // Earlier results go before the flag is read, so a run that is switched off or fails early
    // cannot leave old verdicts standing.
    for (const char* key : {"validated_source_associations", "validated_source_action_occurrences",
                            "validated_action_occurrence_display", "validated_semantic_adjudications"})
        document.erase(key);
    // Being switched off, or lacking the flag, is not a failure: no gap is added.
    if (!presentFlag(profile, "saved_source_association_enabled", true))
        return;
    // The date roles change only after every verdict was written.
    RelationshipDateRoles roles = dateRoles;
    try {
        AssociationRun(requirementRoot, profile, document, roles).run();
        // Reached only when run returned without a throw; otherwise the caller keeps its old
        // roles.
        dateRoles = std::move(roles);
    } catch (...) {
        // Whatever failed, the saved association as a whole is unverified.
        document.erase("validated_semantic_adjudications");
        appendFailureGap(document);
    }
}

} // namespace fw
