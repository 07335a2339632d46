/*
 * Builds JSON parts that cite one another, turns them into one review file with a SHA-256 beside
 * each embedded text, and keeps the requirements document that the file is checked against. The
 * constructor fills the payload and proof first, because the proposal takes its reference ids from
 * a catalog computed out of those two. A test edits the public parts and then calls file(), which
 * works on copies and computes the hashes from what the parts hold at that moment. An edit made to
 * the returned file instead leaves its hashes as they were.
 */
#pragma once

// One consistent saved shared rule review and the requirements document it
// was made against: a syllabus rule for weekly quizzes that applies to
// "Quiz 3" under a lab-section condition, one supported APPLIES_TO and one
// contradicted MEMBER_OF connection (decided in reverse order). Tests
// change one part and rebuild the file, so every pin still agrees unless a
// test breaks it on purpose.

#include "core/json_document.h"
#include "requirements/reviews/member_owned_reference_catalog.h"

#include <QString>

namespace fw::test {

// Five of the members go into file(); document stays outside and is handed to the validator
// separately.
struct SharedRuleReviewFixture {
    Json payload;
    Json proof;
    Json proposal;
    Json verifier;
    Json provenance;
    Json document;

    // The syllabus's source id; a test that puts the review beside other
    // syllabus sources gives it its own.
    explicit SharedRuleReviewFixture(const std::string& source = "src-syllabus")
    {
        // Tests rely on this order by index: entry 3 of the payload blocks and of the saved
        // reviews is b4. No rule, connection or decision cites b4, though the proposal lists it as
        // processed.
        const std::vector<std::pair<std::string, std::string>> blocks{
            {"b1", "Weekly quizzes count toward participation."},
            {"b2", "Quiz 3 is due Friday."},
            {"b3", "Only if you attend the lab section."},
            {"b4", "Office hours are on Tuesdays."}};
        payload = Json{{"course_id", "101"}, {"blocks", Json::array()}, {"candidates", Json::array()}};
        proof = Json{{"blocks", Json::object()}};
        Json savedReviews = Json::array();
        for (const auto& [id, text] : blocks) {
            payload["blocks"].push_back(Json{{"b", id}, {"s", "s1"}, {"text", text}});
            // The text, source, version, evidence and location are repeated in the saved review
            // below, and the text in the payload too, so changing one place alone creates a
            // disagreement. The hash covers the UTF-8 bytes of the text itself, not its JSON form.
            const Json proofBlock{{"text", text},
                                  {"literal_text_sha256", sha256Hex(QByteArray::fromStdString(text)).toStdString()},
                                  {"source_id", source},
                                  {"source_version", "v7"},
                                  {"evidence_id", "ev-" + id},
                                  {"location_id", "loc-" + id},
                                  {"source_url", "https://school.example/courses/101/syllabus"},
                                  {"observed_at", "2026-03-10T08:00:00.000Z"}};
            proof["blocks"][id] = proofBlock;
            savedReviews.push_back(Json{{"fresh", true}, {"course_id", "101"}, {"source_id", source},
                                        {"source_version", "v7"}, {"evidence_id", "ev-" + id},
                                        {"location_id", "loc-" + id}, {"excerpt", text}});
        }
        // The proposal names the candidate by c1; original_id leads to the item in the document.
        // Both quotes occur literally in b2, "Quiz 3 is due Friday.", and return as the excerpts
        // of that item's evidence.
        payload["candidates"].push_back(
            Json{{"c", "c1"}, {"original_id", "item-quiz-3"}, {"course_id", "101"}, {"name", "Quiz 3"},
                 {"proof", {"b2"}},
                 {"field_proof",
                  {Json{{"block", "b2"}, {"field", "name"}, {"quote", "Quiz 3"}},
                   Json{{"block", "b2"}, {"field", "scope"}, {"quote", "due Friday"}}}}});
        // referenceID() is called while this is built, so payload and proof must be complete by
        // now. The ids are stored as plain text: a later change to the candidate does not update
        // them.
        proposal = Json{{"contract", "source-shared-rule-membership-1"},
                        {"status", "COMPLETE"},
                        {"processed_blocks", {"b1", "b2", "b3", "b4"}},
                        {"missing_sources", Json::array()},
                        {"unresolved", {"lab section roster"}},
                        {"rules",
                         {Json{{"id", "rule-quizzes"},
                               {"title", "Weekly quiz policy"},
                               {"kind", "POLICY"},
                               {"source_refs", {"b1"}},
                               {"details",
                                {Json{{"role", "REQUIREMENT"}, {"source_refs", {"b1"}}},
                                 Json{{"role", "CONDITION"}, {"source_refs", {"b3"}}}}},
                               {"unknowns", {"which lab section"}},
                               {"personal_applicability", "UNKNOWN"},
                               {"completion", "UNKNOWN"}}}},
                        {"connections",
                         {Json{{"kind", "APPLIES_TO"},
                               {"rule", "rule-quizzes"},
                               {"member", "c1"},
                               {"member_refs", {referenceID("name")}},
                               {"source_refs", {"b1", "b2"}}},
                          Json{{"kind", "MEMBER_OF"},
                               {"rule", "rule-quizzes"},
                               {"member", "c1"},
                               {"member_refs", {referenceID("name"), referenceID("scope")}},
                               {"source_refs", {"b2"}}}}}};
        // index points into the proposal's connections, so the first decision here, with index 1,
        // is about MEMBER_OF and the second about APPLIES_TO. The input and proposal pins are left
        // out; file() adds them.
        verifier = Json{{"contract", "independent-shared-rule-review-1"},
                        {"status", "COMPLETE"},
                        {"rule_decisions",
                         {Json{{"rule", "rule-quizzes"},
                               {"verdict", "SUPPORTED"},
                               {"reason", "The syllabus states the policy."},
                               {"source_refs", {"b1"}}}}},
                        {"connection_decisions",
                         {Json{{"index", 1},
                               {"verdict", "CONTRADICTED"},
                               {"reason", "Quiz 3 is not listed as a member."},
                               {"source_refs", {"b2"}}},
                          Json{{"index", 0},
                               {"verdict", "SUPPORTED"},
                               {"reason", "The weekly quiz rule covers Quiz 3."},
                               {"source_refs", {"b1", "b2"}}}}}};
        provenance = Json{{"mode", "AI_INDEPENDENT_VERIFIER"},
                          {"verifier_provider_status", "SUCCESS"},
                          {"verifier_tools", 0},
                          {"verifier_invocation_sha256", std::string(64, 'a')}};
        // The reference time is four hours after the blocks were observed, 14400 seconds, well
        // inside the threshold of 86400. The attribute already in the last list lets a test see
        // whether new ones are appended or replace it.
        document = Json{{"formal_task_permission", false},
                        {"display_reference_time", "2026-03-10T12:00:00.000Z"},
                        {"source_health",
                         {Json{{"source_id", source},
                               {"freshness_threshold_seconds", 86400},
                               {"content_version", "v7"},
                               {"read_status", "SUCCESS_WITH_CONTENT"},
                               {"fresh", true}}}},
                        {"saved_source_reviews", savedReviews},
                        {"items",
                         {Json{{"id", "item-quiz-3"},
                               {"course_id", "101"},
                               {"name", "Quiz 3"},
                               {"evidence",
                                {Json{{"field", "name"}, {"excerpt", "Quiz 3"}, {"source_id", source},
                                      {"version", "v7"}, {"evidence_id", "ev-b2"}, {"location_id", "loc-b2"}},
                                 Json{{"field", "scope"}, {"excerpt", "due Friday"}, {"source_id", source},
                                      {"version", "v7"}, {"evidence_id", "ev-b2"}, {"location_id", "loc-b2"}}}}}}},
                        {"validated_assessment_source_attributes", {Json{{"kind", "EARLIER_ATTRIBUTE"}}}}};
    }

    // The id the frozen reference catalog gives the candidate's reference
    // of one field.
    std::string referenceID(const std::string& field) const
    {
        // The catalog is computed anew on each call, so the answer follows the present payload and
        // proof.
        const std::optional<Json> catalog = memberOwnedReferenceCatalog(payload, proof);
        if (catalog)
            for (const Json& reference : (*catalog)["references"])
                if (reference["field"] == field)
                    return reference["id"].get<std::string>();
        // No catalog, or no reference for that field, gives this text instead of an exception.
        return "missing";
    }

    // The saved file: each part embedded as text and pinned, the verifier
    // and provenance pinned to the other parts.
    Json file() const
    {
        Json review{{"contract", "source-shared-rule-membership-1"}};
        embed(review, "payload", payload);
        embed(review, "proof", proof);
        embed(review, "proposal", proposal);
        // The pins go into a copy, which lets file() be const and be called again after another
        // edit. A pin the test has set itself is left alone; that is how a wrong pin gets into the
        // file.
        Json pinnedVerifier = verifier;
        if (!pinnedVerifier.contains("input_sha256"))
            pinnedVerifier["input_sha256"] = review["payload_sha256"];
        if (!pinnedVerifier.contains("proposal_sha256"))
            pinnedVerifier["proposal_sha256"] = review["proposal_sha256"];
        // Comes after the pins are set, because verifier_sha256 covers the text that contains
        // them, and before the provenance, which copies that hash.
        embed(review, "verifier", pinnedVerifier);
        Json pinnedProvenance = provenance;
        for (const auto& [key, pin] : {std::pair<const char*, const char*>{"proposal_first_response_sha256", "proposal_sha256"},
                                       {"verifier_first_response_sha256", "verifier_sha256"},
                                       {"input_sha256", "payload_sha256"}})
            if (!pinnedProvenance.contains(key))
                pinnedProvenance[key] = review[pin];
        review["provenance"] = pinnedProvenance;
        return review;
    }

    // Replaces one embedded part and its pin.
    static void embed(Json& review, const std::string& name, const Json& part)
    {
        // The text is dumped once and used for both fields, so the hash is of exactly the bytes
        // stored.
        const std::string text = part.dump();
        review[name + "_utf8"] = text;
        review[name + "_sha256"] = sha256Hex(QByteArray::fromStdString(text)).toStdString();
    }
};

} // namespace fw::test
