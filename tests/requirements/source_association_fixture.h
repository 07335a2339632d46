/*
 * Builds a set of JSON records that pin one another by digest, and writes them to a temporary
 * folder with a profile that names them. The relationships become a response with written-out
 * references and a second one with catalog ids. Both are stored and hashed in the envelope, the
 * provenance takes its digests from the envelope, and the adjudication pins the envelope and the
 * provenance. Change the input parts first, then call build(), and only then take savedFile(),
 * document() or writeInputs(), since these copy the state of that moment.
 */
#pragma once

// One course whose two requirement items both stand for "Submit Quiz 3 by
// March 5, 2026.": a saved provisional source association that proposes
// them as one action occurrence through a member-owned reference
// selection, a model response that asked for one piece of context, a typed
// action adjudication with a per-relation context review, and the document
// that agrees with all of it. build() computes every pin from the parts, so
// a test changes one part and re-pins (to reach a later check) or changes a
// pinned value afterwards (to break exactly that pin).

#include "core/json_document.h"
#include "requirements/reviews/canonical_json.h"
#include "requirements/reviews/member_owned_reference_catalog.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <functional>

#include <gtest/gtest.h>

namespace fw::test {

// Hashes the bytes of the string with an explicit length, so the digest covers the text exactly as
// it is stored, including any zero byte.
inline QString textPin(const std::string& text)
{
    return sha256Hex(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

inline std::string stdPin(const std::string& text)
{
    return textPin(text).toStdString();
}

struct SourceAssociationFixture {
    // The offsets in proofSide() are counted in this text: "Submit " takes 7 characters, so "Quiz
    // 3" runs from 7 to 13, and the whole sentence from 0 to 31. A new wording needs new offsets
    // there, and new dates in item().
    static constexpr const char* kCommand = "Submit Quiz 3 by March 5, 2026.";
    static constexpr const char* kHeading = "Quizzes";

    // Parts a test may change before build().
    JsonList items;
    // Uses short handles: c1 and c2 for the candidates, b1 and b2 for the blocks, s1 for the
    // source. The proof is keyed by the same block handles, so a renamed block must change in
    // both.
    Json payload;
    Json proof;
    // build() reads the first entry for the adjudication, so the list must hold at least one
    // relationship when build() runs.
    JsonList relationships;
    // The status is copied into the context input and the whole object is hashed there, so a
    // change before build() reaches both places.
    Json providerMeta{{"status", "SUCCESS"}};
    // The common base of both responses. The requests for missing context listed here are numbered
    // in buildProvenance(), and the one default text becomes Q1, the id that contextDecision
    // answers.
    Json responseExtras{{"missing_context_requests", Json::array({"Which quiz is meant?"})},
                        {"interpretation_status", "COMPLETE"},
                        {"gaps", Json::array()},
                        {"unprocessed_segments", Json::array()},
                        {"processed_segments", Json::array({"b1", "b2"})}};
    // Copied into both the adjudication and the provenance by build(). Changing it here keeps the
    // two equal, while changing one copy afterwards makes them differ.
    Json reviewer{{"kind", "AI_SEMANTIC_REVIEW"}, {"name", "verifier-1"}};
    Json contextDecision;
    Json contextSupplement{{"blocks", Json::array()}};
    // The part of the adjudication that holds no digest. build() copies it and then sets the pins,
    // the owned references and the reviewer, so values given here for those keys are overwritten.
    Json adjudicationBase;
    JsonList sourceHealth;
    JsonList savedSourceReviews;
    // Changes to the context review's input and answer, made before they
    // are pinned.
    std::function<void(Json&)> changeContextInput = [](Json&) {};
    // Runs after the answer has received the digest of its input and before the answer is turned
    // into text. A test can thus spoil a field inside the answer while the digest of the answer
    // text still fits.
    std::function<void(Json&)> changeContextAnswer = [](Json&) {};

    // Built by build().
    Json response;
    Json selectionResponse;
    Json envelope;
    Json contextInput;
    Json provenance;
    // build() replaces the list with a single adjudication, for the first relationship.
    JsonList adjudications;
    Json proposal;

    SourceAssociationFixture()
    {
        // These ids must match the original_id of the candidates and the candidate_ids of the
        // adjudication below. Renaming an item means changing all three.
        items = {item("quiz-a"), item("quiz-b")};
        const Json blocks = Json::array({Json{{"b", "b1"}, {"s", "s1"}, {"text", kHeading}},
                                         Json{{"b", "b2"}, {"s", "s1"}, {"text", kCommand}}});
        payload = Json{{"candidates", Json::array({candidate("c1", "quiz-a"), candidate("c2", "quiz-b")})},
                       {"blocks", blocks},
                       {"sources", Json::array({Json{{"s", "s1"}, {"version", "v1"}}})}};
        // Ties each block handle to its captured evidence: b1 is the heading at ev-1 and loc-1, b2
        // the command at ev-2 and loc-2. The saved reviews further down repeat the same pairs.
        proof = Json{{"blocks", {{"b1", proofBlock(kHeading, "ev-1", "loc-1")}, {"b2", proofBlock(kCommand, "ev-2", "loc-2")}}}};
        // Both sides carry the same references because both items cite the same sentence. They
        // still get their ids separately in build(), where c1 and c2 are looked up as different
        // owners.
        relationships = {Json{{"left", "c1"},
                              {"right", "c2"},
                              {"relation", "ACTION_OCCURRENCE"},
                              {"occurrence_kind", "DIRECT_ACTION"},
                              {"summary", "Both items ask for the same quiz submission."},
                              {"date_role", "SOURCE_DUE_DATE"},
                              {"left_proof", proofSide()},
                              {"right_proof", proofSide()}}};
        // The index counts relationships from 0 while the request ids count from Q1. A second
        // request or relationship needs its own entry here if the review is to cover it.
        contextDecision = Json{{"proposal_index", 0},
                               {"dependencies", Json::array({Json{{"request_id", "Q1"},
                                                                  {"resolution", "SUFFICIENT_INCLUDED_CONTEXT"},
                                                                  {"reason", "The heading names the quizzes."},
                                                                  {"evidence", Json::array({Json{{"block", "b1"}, {"quote", kHeading}}})}}})},
                               {"context_sufficiency", "SUFFICIENT_FOR_BOUNDED_RELATION"},
                               {"coreference_explanation", "Both name Quiz 3."},
                               {"cross_location_reasoning", "One command block serves both."},
                               {"verdict", "SUPPORTED_ACTION_OCCURRENCE"}};
        adjudicationBase = Json{{"contract", "typed-action-semantic-adjudication-1"},
                                {"candidate_ids", Json::array({"quiz-a", "quiz-b"})},
                                {"source_versions", {{"src-1", "v1"}}},
                                {"relation", "ACTION_OCCURRENCE"},
                                {"occurrence_kind", "DIRECT_ACTION"},
                                {"coreference_explanation", "Both items name Quiz 3."},
                                {"cross_location_reasoning", "The same command block is cited by both."},
                                {"verdict", "SUPPORTED_ACTION_OCCURRENCE"},
                                {"semantic_authority", "ADJUDICATED_AI_JUDGMENT_NOT_DETERMINISTIC_PROOF"},
                                {"formal_task_permission", false},
                                {"canonical_permission", false},
                                {"field_recovery_permission", false}};
        sourceHealth = {Json{{"source_id", "src-1"}, {"content_version", "v1"}, {"read_status", "SUCCESS_WITH_CONTENT"}}};
        // The texts, evidence ids and locations equal those of the proof blocks, so the document's
        // record of the source agrees with the proof.
        savedSourceReviews = {savedReview(kHeading, "ev-1", "loc-1"), savedReview(kCommand, "ev-2", "loc-2")};
        // Building at once means that a new fixture is consistent without further calls. A test
        // that changes a part has to call build() again to renew the pins.
        build();
    }

    static Json reference(const std::string& field, const char* block, const std::string& quote, int start)
    {
        // The end is exclusive and counted in code points, so "Quiz 3" at 7 ends at 13. toUcs4()
        // counts a character outside the basic plane as one, where QString's own size would count
        // two.
        return Json{{"block", block}, {"quote", quote}, {"field", field}, {"start", start},
                    {"end", start + static_cast<int>(QString::fromStdString(quote).toUcs4().size())}};
    }

    // The label is the short reading and the reference is the quoted text. The time is labelled
    // "March 5, 2026" but cites the whole sentence from 0 to 31, as the candidate's date proof
    // does. Quoting just the date would change the range that referenceId() compares.
    static Json proofSide()
    {
        return Json{{"object", {{"label", "Quiz 3"}, {"refs", Json::array({reference("name", "b2", "Quiz 3", 7)})}}},
                    {"action", {{"label", "Submit"}, {"refs", Json::array({reference("requirement", "b2", kCommand, 0)})}}},
                    {"time", {{"label", "March 5, 2026"}, {"refs", Json::array({reference("date", "b2", kCommand, 0)})}}},
                    {"context", {{"label", kHeading}, {"refs", Json::array({reference("context", "b1", kHeading, 0)})}}}};
    }

    // The evidence is fixed to ev-2 and loc-2, so the excerpt has to come from the command block
    // and not from the heading.
    static Json citation(const char* field, const char* excerpt)
    {
        return Json{{"source_id", "src-1"}, {"version", "v1"},    {"evidence_id", "ev-2"}, {"location_id", "loc-2"},
                    {"field", field},       {"relation_type", "DIRECT"}, {"excerpt", excerpt}};
    }

    // The two items differ in nothing but their id. The normalized period of year 2026, month 3
    // and day 5 is written by hand and must follow the date in kCommand.
    static Json item(const char* id)
    {
        return Json{{"id", id},
                    {"course_id", "101"},
                    {"name", "Quiz 3"},
                    {"kind_candidate", "COURSE_ACTION"},
                    {"evidence", Json::array({citation("name", "Quiz 3"), citation("requirement", kCommand),
                                              citation("date", kCommand)})},
                    {"display_identity",
                     {{"contract", "located-action-display-1"},
                      {"state", "LOCATED_SINGLE_ACTION_CANDIDATE"},
                      {"uncertainties", Json::array()},
                      {"object_label", "Quiz 3"},
                      {"action_label", "Submit"},
                      {"occurrence_label", "UNKNOWN"},
                      {"action_evidence", Json::array({Json{{"evidence_id", "ev-2"}, {"location_id", "loc-2"}, {"excerpt", kCommand}}})}}},
                    {"source_period_candidates",
                     Json::array({Json{{"fresh", true},
                                       {"role", "SOURCE_DUE_DATE"},
                                       {"raw_quote", kCommand},
                                       {"source_id", "src-1"},
                                       {"version", "v1"},
                                       {"evidence_id", "ev-2"},
                                       {"location_id", "loc-2"},
                                       {"semantic_state", "ACTIVE"},
                                       {"normalized", {{"year", 2026}, {"month", 3}, {"day", 5}}},
                                       {"action_time_evidence", Json::array({citation("date", kCommand)})}}})}};
    }

    // Lists both blocks as proof, but the quotes for name, requirement and date come from b2. They
    // repeat the excerpts that item() cites for the same fields.
    static Json candidate(const char* handle, const char* itemId)
    {
        return Json{{"c", handle},
                    {"original_id", itemId},
                    {"name", "Quiz 3"},
                    {"kind", "COURSE_ACTION"},
                    {"proof", Json::array({"b1", "b2"})},
                    {"field_proof", Json::array({Json{{"block", "b2"}, {"field", "name"}, {"quote", "Quiz 3"}},
                                                 Json{{"block", "b2"}, {"field", "requirement"}, {"quote", kCommand}},
                                                 Json{{"block", "b2"}, {"field", "date"}, {"quote", kCommand}}})}};
    }

    // The digest is computed from the text passed in, so a block made here matches its own text.
    // Editing the text in the proof afterwards leaves the old digest in place.
    static Json proofBlock(const std::string& text, const char* evidence, const char* location)
    {
        return Json{{"text", text},          {"literal_text_sha256", stdPin(text)}, {"source_id", "src-1"},
                    {"source_version", "v1"}, {"evidence_id", evidence},           {"location_id", location},
                    {"location", {{"heading", kHeading}}}};
    }

    static Json savedReview(const char* excerpt, const char* evidence, const char* location)
    {
        return Json{{"fresh", true},          {"course_id", "101"},     {"source_id", "src-1"}, {"source_version", "v1"},
                    {"evidence_id", evidence}, {"location_id", location}, {"excerpt", excerpt}};
    }

    // The derived edge of a relationship as the engine records it.
    static Json derivedEdge(const Json& relationship)
    {
        // Keeps the fields of the relationship and adds the state and two false flags. The edge is
        // therefore not equal to the relationship, and the proposal digest is taken from the
        // relationship without these additions.
        Json edge = relationship;
        edge["state"] = "NEEDS_SEMANTIC_REVIEW";
        edge["grouping_or_removal_applied"] = false;
        edge["field_recovery_permission"] = false;
        return edge;
    }

    // The catalog id of a rendered reference owned by the candidate.
    std::string referenceId(const Json& catalog, const std::string& candidate, const Json& rendered) const
    {
        for (const Json& reference : catalog["references"]) {
            // The owner, field, block and both offsets must be equal, and the quote is not
            // compared. A reference that is off by one character therefore finds no entry, even
            // with the same quote.
            if (reference["candidate"] == candidate && reference["field"] == rendered["field"]
                && reference["block"] == rendered["block"] && reference["start"] == rendered["start"]
                && reference["end"] == rendered["end"])
                return reference["id"];
        }
        // With no exact match the build still finishes, and the selection carries this text in
        // place of a catalog id. A test can use that to produce a reference the candidate does not
        // own.
        return "r:missing";
    }

    // The steps depend on one another: catalog, selection, envelope, provenance, adjudication,
    // proposal. Running it again rebuilds these from the parts, so a hand-made change to a built
    // member is lost and belongs after the last call.
    void build()
    {
        response = responseExtras;
        // The facts are set after the extras are copied, so a facts entry in responseExtras would
        // be replaced.
        response["facts"] = Json::array({Json{{"record_type", "RECONCILIATION_REVIEW"}, {"relationships", relationships}}});
        const std::optional<Json> catalog = memberOwnedReferenceCatalog(payload, proof);
        // Works on a copy. The response keeps the written-out references, while the copy gets
        // catalog ids in the loop below.
        selectionResponse = response;
        selectionResponse["selection_contract"] = "member-owned-reference-selection-1";
        for (Json& relationship : selectionResponse["facts"][0]["relationships"]) {
            for (const char* side : {"left", "right"}) {
                const std::string owner = relationship.value(side, std::string());
                Json& sideProof = relationship[std::string(side) + "_proof"];
                // A side that is no object, such as a text set by a test, is left as it is instead
                // of being walked for references.
                if (!sideProof.is_object())
                    continue;
                for (auto& [name, dimension] : sideProof.items()) {
                    Json ids = Json::array();
                    for (const Json& rendered : dimension["refs"])
                        ids.push_back(referenceId(catalog.value_or(Json::object()), owner, rendered));
                    // The ids take the place of the written-out references in the same order. For
                    // the left object, the reference to "Quiz 3" at 7 to 13 becomes the catalog id
                    // owned by c1.
                    dimension["refs"] = ids;
                }
            }
        }
        // Each response is turned into text once, and that same text is stored and hashed below.
        // Dumping it again with another indent would give other bytes and break the pin.
        const std::string raw = selectionResponse.dump();
        const std::string original = response.dump();
        // Holds both forms of the answer: the raw one with catalog ids and the original one with
        // written-out references. The proof, catalog and payload are pinned with the canonical
        // digest, whereas the relationship and the provenance use the sorted one, so the two
        // functions are not interchangeable here.
        envelope = Json{{"contract", "auditable-source-association-1"},
                        {"state", "NEEDS_SEMANTIC_REVIEW"},
                        {"formal_task_permission", false},
                        {"canonical_permission", false},
                        {"field_recovery_permission", false},
                        {"grouping_permission", false},
                        {"original_reclassified_as_passed", false},
                        {"original_response_utf8", original},
                        {"original_response_sha256", stdPin(original)},
                        {"wire_version", "member-owned-reference-selection-1"},
                        {"reference_selection",
                         {{"contract", "member-owned-reference-selection-1"},
                          {"quote_origin", "CODE_RENDERED_FROZEN_MEMBER_OWNED_REFERENCES_NOT_MODEL_QUOTES"},
                          {"source_proof_sha256", canonicalJSONSHA256(proof).toStdString()},
                          {"catalog_sha256", canonicalJSONSHA256(catalog.value_or(Json())).toStdString()},
                          {"raw_response_utf8", raw},
                          {"raw_response_sha256", stdPin(raw)}}},
                        {"source_input_sha256", canonicalJSONSHA256(payload).toStdString()},
                        {"provider_meta", providerMeta},
                        {"derived_validation", derivedValidation()}};
        // Has to run after the envelope, whose digests it copies, and before the adjudication,
        // which pins the finished provenance.
        buildProvenance();
        Json adjudication = adjudicationBase;
        adjudication["original_response_sha256"] = envelope["original_response_sha256"];
        adjudication["source_input_sha256"] = envelope["source_input_sha256"];
        // This digest and the owned references below come from the first relationship as written
        // in the parts, with full references and not catalog ids.
        adjudication["proposal_sha256"] = sortedJSONSHA256(relationships.front()).toStdString();
        adjudication["owned_refs"] = Json{{"left", relationships.front()["left_proof"]},
                                          {"right", relationships.front()["right_proof"]}};
        adjudication["reviewer"] = reviewer;
        // Covers the whole provenance, including the context input and the answer text, so a later
        // change to any of these breaks this pin as well.
        adjudication["provenance_sha256"] = sortedJSONSHA256(provenance).toStdString();
        adjudications = {adjudication};
        // Copies the envelope, payload and proof, so changing a member after build() leaves the
        // proposal as it was. The edges are taken from the envelope's derived validation, which
        // keeps the two lists equal.
        proposal = Json{{"contract", "auditable-source-association-1"},
                        {"envelope", envelope},
                        {"payload", payload},
                        {"proof", proof},
                        {"formal_task_permission", false},
                        {"canonical_permission", false},
                        {"field_recovery_permission", false},
                        {"grouping_permission", false},
                        {"edges", envelope["derived_validation"]["relationships"]},
                        {"unresolved", Json::array()},
                        {"held", Json::array()},
                        {"review_flags", Json::array()}};
    }

    // Turns the relationships into edges in their order and rejects none, so the number of edges
    // equals the number of relationships.
    Json derivedValidation() const
    {
        Json edges = Json::array();
        for (const Json& relationship : relationships)
            edges.push_back(derivedEdge(relationship));
        return Json{{"relationships", edges}, {"rejected", Json::array()}, {"validated_review_flags", Json::array()}};
    }

    // Builds the context review from the inside out: the input, then an answer that pins the
    // input, then the provenance that stores the answer text with its digest.
    void buildProvenance()
    {
        const Json boundary{{"assertion", "FROZEN_SOURCE_RELATION_ONLY"},
                            {"civil_date_conversion", "NOT_ASSERTED_UNKNOWN"},
                            {"post_snapshot_currentness", "NOT_ASSERTED_UNKNOWN"},
                            {"personal_applicability", "UNKNOWN"},
                            {"completion", "UNKNOWN"},
                            {"field_recovery_permission", false},
                            {"formal_task_permission", false},
                            {"canonical_permission", false}};
        Json requests = Json::array();
        Json requestIds = Json::array();
        int number = 0;
        // A missing request list counts as empty, which leaves the relations without request ids.
        for (const Json& text : responseExtras.value("missing_context_requests", Json::array())) {
            // The number is raised before use, so the ids start at Q1. Two requests give Q1 and Q2
            // in the order of the texts.
            const std::string id = "Q" + std::to_string(++number);
            requests.push_back(Json{{"request_id", id}, {"text", text}});
            requestIds.push_back(id);
        }
        Json relations = Json::array();
        // Every relation gets the full list of request ids, so with two relationships and one
        // request both depend on Q1.
        for (std::size_t i = 0; i < relationships.size(); ++i)
            relations.push_back(Json{{"proposal_index", i},
                                     {"proposal_sha256", sortedJSONSHA256(relationships[i]).toStdString()},
                                     {"assertion_boundary", boundary},
                                     {"dependency_state", "PENDING_INDEPENDENT_REVIEW"},
                                     {"request_ids", requestIds}});
        contextInput = Json{{"contract", "per-relation-context-input-1"},
                            {"source_input_sha256", envelope["source_input_sha256"]},
                            {"proposal_rendered_response_sha256", envelope["original_response_sha256"]},
                            {"original_complete_comparison_scope", false},
                            {"original_provider_completion_state", providerMeta.value("status", "")},
                            {"original_provider_meta_sha256", canonicalJSONSHA256(providerMeta).toStdString()},
                            {"requests", requests},
                            {"source_proof_sha256", envelope["reference_selection"]["source_proof_sha256"]},
                            {"proposal_first_response_sha256", envelope["reference_selection"]["raw_response_sha256"]},
                            {"relations", relations},
                            {"supplement", contextSupplement}};
        // The change comes before the input is hashed, so the answer pins the changed input and
        // the digests still agree. A test can thereby reach what is checked beyond the digest.
        changeContextInput(contextInput);
        Json answerValue{{"contract", "per-relation-context-review-1"},
                         {"context_input_sha256", canonicalJSONSHA256(contextInput).toStdString()},
                         {"interpretation_status", "COMPLETE"},
                         {"decisions", Json::array({contextDecision})}};
        changeContextAnswer(answerValue);
        // The text is fixed here after all changes, and the provenance stores and hashes this same
        // string.
        const std::string answer = answerValue.dump();
        provenance = Json{{"mode", "EVALUATION_FIXTURE"},
                          {"reference", "fixture-run-1"},
                          {"reviewer", reviewer},
                          {"proposal_first_response_sha256", envelope["reference_selection"]["raw_response_sha256"]},
                          {"proposal_rendered_response_sha256", envelope["original_response_sha256"]},
                          {"relation_context_review",
                           {{"input", contextInput},
                            {"response_utf8", answer},
                            {"response_sha256", stdPin(answer)},
                            {"provider_status", "SUCCESS"}}}};
    }

    // Leaves out the edges, the permissions and the empty lists of the proposal, which appear only
    // in the document.
    Json savedFile() const { return Json{{"envelope", envelope}, {"payload", payload}, {"proof", proof}}; }

    // The document the validator reads.
    Json document() const
    {
        // Copies the parts at the time of the call. The reference time lies four days before the
        // due date in the command, and the gaps start empty so that a test can compare the full
        // list.
        return Json{{"formal_task_permission", false},
                    {"items", items},
                    {"provisional_source_associations", proposal},
                    {"source_health", sourceHealth},
                    {"saved_source_reviews", savedSourceReviews},
                    {"display_reference_time", "2026-03-01T12:00:00.000Z"},
                    {"gaps", Json::array()}};
    }
};

// The saved inputs written under a temporary root's inputs/ folder, and the
// profile that names and pins them.
struct SavedAssociationRoot {
    // The folder is deleted together with this object, so it has to outlive whatever reads the
    // saved files.
    QTemporaryDir dir;

    QString root() const { return dir.path(); }

    void write(const QString& relative, const QByteArray& bytes) const
    {
        const QString path = dir.filePath(relative);
        // QFile does not create missing folders, and a prefix such as inputs/one/ does not exist
        // before its first file.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // ASSERT_TRUE returns from the function it stands in, which therefore has to return void.
        // A failed open marks the test as failed but ends only this call, and writeInputs() goes
        // on to return its keys.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Writes the three inputs under the prefix and returns the six profile keys.
    Json writeInputs(const SourceAssociationFixture& fixture, const QString& prefix = QStringLiteral("inputs/"),
                     int indent = 2) const
    {
        Json keys = Json::object();
        const auto put = [&](const char* name, const char* file, const Json& value) {
            const QByteArray bytes = QByteArray::fromStdString(value.dump(indent));
            // The bytes written are the bytes hashed below, so the pin fits the file for any
            // indent. The prefix is joined as plain text and must end with a slash.
            write(prefix + QString::fromLatin1(file), bytes);
            // The path is stored relative to the root, so it has to be read together with root().
            keys[std::string(name) + "_read"] = (prefix + QString::fromLatin1(file)).toStdString();
            keys[std::string(name) + "_sha256"] = sha256Hex(bytes).toStdString();
        };
        put("saved_source_association", "source_association.json", fixture.savedFile());
        put("saved_source_adjudication", "source_adjudications.json", Json(fixture.adjudications));
        put("saved_source_adjudication_provenance", "source_adjudication_provenance.json", fixture.provenance);
        return keys;
    }

    Json profile(const SourceAssociationFixture& fixture) const
    {
        Json profile{{"saved_source_association_enabled", true},
                     {"saved_source_adjudication_enabled", true},
                     {"isolated", true},
                     {"allow_new_model_calls", false},
                     {"course_action_candidates", true}};
        // Also writes the three files under inputs/ with indent 2. Calling it again after a change
        // to the fixture overwrites them, and a profile returned earlier would then hold digests
        // of the old bytes.
        profile.update(writeInputs(fixture));
        return profile;
    }
};

} // namespace fw::test
