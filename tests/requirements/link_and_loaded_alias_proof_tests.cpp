/*
 * Exercises two linked proofs that a course page's link and a loaded file describe the same
 * object. A fixture builds a complete set of evidence in which both proofs hold, and each table
 * row damages one fact and expects refusal. Both relations go through
 * analyseCapturedDocumentRelations, with a context rebuilt from the fixture's present state, so an
 * edit must be made before the proof is asked for. The link proof also depends on the alias stored
 * among the accepted relations, which is why damage to that alias is tested against both.
 */
#include "requirements/analysis/link_and_loaded_alias_proofs.h"
#include "requirements/analysis/relation_display_projection.h"
#include "requirements/analysis/saved_relation_proof.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fw;

namespace {

// The clock is fixed so that freshness does not depend on the day the tests run. Contexts are last
// read at noon on 9 March, 86400 seconds earlier, well inside their threshold of 604800 seconds.
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-03-10T12:00:00Z"), Qt::ISODate);
// The same address serves as the link's href, the loaded source's url and the file name's
// source_url, so changing it in a single place makes the evidence disagree.
const char* const kFileURL = "https://canvas.example.edu/courses/1/files/essay";
const char* const kPageURL = "https://canvas.example.edu/courses/1/pages/week-2";

// Computes text_sha256 from the text it is given, so the two agree from the start. The keys of
// place are merged last and would replace any key of the same name.
Json readContext(const std::string& text, const std::string& pin, const std::string& url, const Json& place)
{
    Json context{{"public_saved_representation", true},
                 {"source_fresh", true},
                 {"source_read_status", "SUCCESS_WITH_CONTENT"},
                 {"text", text},
                 {"text_sha256", sha256Hex(QByteArray::fromStdString(text)).toStdString()},
                 {"raw_capture_sha256", pin},
                 {"last_successful_at", "2026-03-09T12:00:00Z"},
                 {"freshness_threshold_seconds", 604800},
                 {"source_url", url}};
    context.update(place);
    return context;
}

// Place must hold all four keys read here, because reading an absent key from a const Json is not
// checked. The excerpt is the block's whole text, not just the quoted name.
Json review(const Json& place, const std::string& text)
{
    return Json{{"fresh", true}, {"course_id", "221"}, {"source_id", place["source_id"]},
                {"source_version", place["source_version"]}, {"evidence_id", place["evidence_id"]},
                {"location_id", place["location_id"]}, {"excerpt", text}};
}

// A course page linking "Essay" to a loaded file: the link's candidate and
// the file's candidate, the saved alias between them, and the link relation
// that leans on that alias.
struct LoadedEssay {
    // Items hold the candidates under their original ids. The payload refers to them by short
    // handles such as k-link, and to blocks and sources by b- and src- handles, so a proof has to
    // be followed through the payload to reach an item.
    Json items;
    Json payload;
    Json projection;
    Json contexts;
    JsonList reviews;
    JsonList pages;
    Json alias;
    Json link;

    LoadedEssay()
    {
        const std::string html = "<p>Please submit <a href=\"/courses/1/files/essay\">Essay</a> by Friday.</p>";
        // This digest of the html ties the page's read context, its entry in pages and the link
        // proof to one capture. If the html changes, all three must change with it.
        const std::string pin = sha256Hex(QByteArray::fromStdString(html)).toStdString();
        // The html with its tags removed. The link text "Essay" has to stay readable in it.
        const std::string pageText = "Please submit Essay by Friday.";
        const std::string fileText = "Essay brief: write 1000 words.";
        const Json pagePlace{{"source_id", "s1"}, {"source_version", "v1"}, {"evidence_id", "e-link"}, {"location_id", "l-link"}};
        const Json filePlace{{"source_id", "s2"}, {"source_version", "v1"}, {"evidence_id", "e-doc"}, {"location_id", "l-doc"}};
        // The excerpt equals the link text exactly. The row that turns it into "Essays" shows that
        // a near match is refused.
        const Json linkName{{"field", "name"}, {"relation_type", "DIRECT"}, {"excerpt", "Essay"}, {"source_id", "s1"},
                            {"version", "v1"}, {"evidence_id", "e-link"}, {"location_id", "l-link"}, {"source_url", kPageURL}};
        // The excerpt is the opening of fileText and is quoted again in the alias's target_refs,
        // so the three strings must be changed together.
        const Json fileName{{"field", "name"}, {"relation_type", "DIRECT"}, {"excerpt", "Essay brief"}, {"source_id", "s2"},
                            {"version", "v1"}, {"evidence_id", "e-doc"}, {"location_id", "l-doc"}, {"source_url", kFileURL}};
        // The order matters: tests reach the referring item as items[0]. Its action_supported is
        // written out as false because leaving the key out is itself a reason for refusal.
        items = Json::array({Json{{"id", "essay-link"}, {"name", "Essay"}, {"course_id", "221"}, {"fact_type", "ASSIGNMENT"},
                                  {"kind_candidate", "COURSE_EVENT"}, {"scope", "ALL"}, {"action_supported", false},
                                  {"evidence", {linkName}}},
                             Json{{"id", "essay-doc"}, {"name", "Essay brief"}, {"course_id", "221"},
                                  {"kind_candidate", "LOADED_OBJECT"}, {"evidence", {fileName}}}});
        // The order of candidates and blocks also matters, since tests edit them by index: 0 is
        // the page side and 1 the file side.
        payload = Json{{"candidates", {{{"c", "k-link"}, {"original_id", "essay-link"}, {"proof", {"b-link"}}},
                                       {{"c", "k-doc"}, {"original_id", "essay-doc"}, {"proof", {"b-doc"}}}}},
                       {"blocks", {{{"b", "b-link"}, {"s", "src-page"}, {"text", pageText},
                                    {"loaded_links", {{{"text", "Essay"}, {"target_source", "src-doc"}}}}},
                                   {{"b", "b-doc"}, {"s", "src-doc"}, {"text", fileText}}}},
                       {"sources", {{{"s", "src-doc"}, {"url", kFileURL}}}}};
        // The file's capture hash matches no entry in pages, yet both proofs hold, so captured
        // html is needed here for the page alone.
        contexts = Json{{"b-link", readContext(pageText, pin, kPageURL, pagePlace)},
                        {"b-doc", readContext(fileText, std::string(64, 'd'), kFileURL, filePlace)}};
        // The page's review comes first and the file's second; a test marks reviews[1] as not
        // fresh to spoil the target name.
        reviews = {review(pagePlace, pageText), review(filePlace, fileText)};
        pages = {Json{{"course_id", "221"}, {"source_url", kPageURL}, {"raw_capture_sha256", pin}, {"html", html},
                      {"document_title", ""}}};
        // The outer ids are original ids while the proof inside names candidates by handle, so the
        // two must lead to the same pair.
        alias = Json{{"left_id", "essay-link"},
                     {"right_id", "essay-doc"},
                     {"relation_type", "SAME_OBJECT_ASPECTS"},
                     {"formal_task_permission", false},
                     {"canonical_permission", false},
                     {"proof",
                      {{"type", "LOADED_DOCUMENT_OBJECT_ALIAS"},
                       {"referring_candidate", "k-link"},
                       {"target_candidate", "k-doc"},
                       {"link_block", "b-link"},
                       {"link_text", "Essay"},
                       {"target_source", "src-doc"},
                       {"href", kFileURL},
                       {"source_proof", {{"location", {{"links", {{{"text", "Essay"}, {"href", kFileURL}}}}}}}},
                       {"target_refs", {{{"block", "b-doc"}, {"quote", "Essay brief"}}}}}}};
        // The projection receives its own copy of the alias. Changing the alias member after this
        // point has no effect on what is proven.
        projection = Json{{"groups", Json::array()}, {"accepted_relations", {alias}}};
        // Unlike the alias, this proof names its two ends by original id and carries the complete
        // name citations, which are copies of those in items.
        link = Json{{"left_id", "essay-link"},
                    {"right_id", "essay-doc"},
                    {"relation_type", "SAME_OBJECT_ASPECTS"},
                    {"formal_task_permission", false},
                    {"canonical_permission", false},
                    {"shared_requirement_inheritance", false},
                    {"proof",
                     {{"type", "CAPTURED_LINK_TO_REVIEWED_LOADED_OBJECT"},
                      {"referring_id", "essay-link"},
                      {"target_id", "essay-doc"},
                      {"link",
                       {{"block", "b-link"}, {"name_ref", linkName}, {"link_text", "Essay"}, {"href", kFileURL},
                        {"href_target_sha256", sha256Hex(QByteArray(kFileURL)).toStdString()},
                        {"source_url", kPageURL}, {"raw_capture_sha256", pin}}},
                      {"target", {{"block", "b-doc"}, {"name_ref", fileName}}},
                      {"target_source", "src-doc"}}}};
    }

    // Returns a reference into the projection's copy, so an edit reaches both aliasProven and the
    // alias that the link proof looks up.
    Json& aliasProof() { return projection["accepted_relations"][0]["proof"]; }

    // Builds the context anew on each call, so changes made to the fixture since the last call are
    // seen.
    bool proven(const Json& relation) const
    {
        return analyseCapturedDocumentRelations(
            relation, relationProofContext(items.get<JsonList>(), reviews, payload, projection, contexts, pages, kNow));
    }
    bool aliasProven() const { return proven(projection["accepted_relations"][0]); }
    bool linkProven() const { return proven(link); }
};

// One way to damage a sound fixture; the name is printed when the damage goes unnoticed.
struct Case {
    const char* name;
    std::function<void(LoadedEssay&)> change;
};

} // namespace

// The undamaged fixture is asserted first: without that, every refusal below could come from a
// broken fixture rather than from the damaged fact.
TEST(LoadedAliasProof, ProvenAndRefused)
{
    ASSERT_TRUE(LoadedEssay().aliasProven());
    LoadedEssay reversed;
    std::swap(reversed.aliasProof()["referring_candidate"], reversed.aliasProof()["target_candidate"]);
    EXPECT_FALSE(reversed.aliasProven()); // the file is not named by the link text
    // An explicit href_redacted of false is as good as no key at all, while true is refused in the
    // table below.
    LoadedEssay shown;
    shown.aliasProof()["source_proof"]["location"]["links"][0]["href_redacted"] = false;
    EXPECT_TRUE(shown.aliasProven());

    // Each row leaves the rest of the evidence intact. The stale read, for example, is dated 9.5
    // days before kNow, or 820800 seconds against a threshold of 604800.
    const Case cases[] = {
        {"referring handle unknown", [](LoadedEssay& e) { e.aliasProof()["referring_candidate"] = "k-9"; }},
        {"link block not in the referring proof", [](LoadedEssay& e) { e.payload["candidates"][0]["proof"] = Json::array(); }},
        {"link text names no evidence", [](LoadedEssay& e) { e.items[0]["evidence"][0]["excerpt"] = "Essays"; }},
        {"link block read too long ago",
         [](LoadedEssay& e) { e.contexts["b-link"]["last_successful_at"] = "2026-03-01T00:00:00Z"; }},
        {"empty link text",
         [](LoadedEssay& e) {
             // All four copies of the link text are emptied together so that they still agree with
             // each other, leaving emptiness rather than a mismatch between them as the thing
             // tested.
             e.aliasProof()["link_text"] = "";
             e.items[0]["evidence"][0]["excerpt"] = "";
             e.payload["blocks"][0]["loaded_links"][0]["text"] = "";
             e.aliasProof()["source_proof"]["location"]["links"][0]["text"] = "";
         }},
        {"loaded link to another source",
         [](LoadedEssay& e) { e.payload["blocks"][0]["loaded_links"][0]["target_source"] = "src-other"; }},
        {"source at another address", [](LoadedEssay& e) { e.payload["sources"][0]["url"] = "https://example.edu/x"; }},
        {"source proof not an object", [](LoadedEssay& e) { e.aliasProof()["source_proof"] = "links"; }},
        {"link listed twice",
         [](LoadedEssay& e) {
             // Taken by reference so that the second, identical entry lands in the fixture itself.
             // Even an exact duplicate makes the link ambiguous and is refused.
             Json& links = e.aliasProof()["source_proof"]["location"]["links"];
             links.push_back(links[0]);
         }},
        {"link only redacted",
         [](LoadedEssay& e) { e.aliasProof()["source_proof"]["location"]["links"][0]["href_redacted"] = true; }},
        {"no target references", [](LoadedEssay& e) { e.aliasProof()["target_refs"] = Json::array(); }},
        {"target reference not quoted", [](LoadedEssay& e) { e.aliasProof()["target_refs"][0]["quote"] = "Essay plan"; }},
        {"pair of other candidates", [](LoadedEssay& e) { e.projection["accepted_relations"][0]["right_id"] = "essay-x"; }},
    };
    for (const Case& test : cases) {
        // A new fixture for each row keeps one change from hiding the effect of the next.
        LoadedEssay essay;
        test.change(essay);
        EXPECT_FALSE(essay.aliasProven()) << test.name;
    }
}

TEST(LinkToReviewedLoadedObjectProof, ProvenAndRefused)
{
    ASSERT_TRUE(LoadedEssay().linkProven());
    LoadedEssay swapped;
    // Only the outer ids trade places; referring_id and target_id inside the proof still tell
    // which end is which, so the order of the pair does not matter.
    std::swap(swapped.link["left_id"], swapped.link["right_id"]);
    EXPECT_TRUE(swapped.linkProven());

    // The rows damage the link itself, its two ends, or the accepted alias beneath it. Emptying
    // target_refs refuses the alias in the test above and refuses the link here, although the
    // link's own proof is untouched.
    const Case cases[] = {
        {"another relation type", [](LoadedEssay& e) { e.link["relation_type"] = "DEPENDENT_PREPARATION"; }},
        {"referring support absent", [](LoadedEssay& e) { e.items[0].erase("action_supported"); }},
        {"referring with direct requirement evidence",
         [](LoadedEssay& e) {
             // The copy keeps relation_type DIRECT and changes only the field, so the referring
             // item now carries a direct requirement of its own.
             Json requirement = e.items[0]["evidence"][0];
             requirement["field"] = "requirement";
             e.items[0]["evidence"].push_back(requirement);
         }},
        {"referring not a course event", [](LoadedEssay& e) { e.items[0]["kind_candidate"] = "LOADED_OBJECT"; }},
        {"inheritance absent", [](LoadedEssay& e) { e.link.erase("shared_requirement_inheritance"); }},
        {"target name not direct", [](LoadedEssay& e) { e.link["proof"]["target"]["name_ref"]["relation_type"] = "CONTEXT"; }},
        {"target name from another address",
         [](LoadedEssay& e) { e.link["proof"]["target"]["name_ref"]["source_url"] = kPageURL; }},
        {"target block of another source", [](LoadedEssay& e) { e.payload["blocks"][1]["s"] = "src-other"; }},
        {"target block not in the target proof", [](LoadedEssay& e) { e.payload["candidates"][1]["proof"] = {"b-link"}; }},
        {"no accepted relations", [](LoadedEssay& e) { e.projection["accepted_relations"] = Json::array(); }},
        {"accepted alias of another target handle", [](LoadedEssay& e) { e.aliasProof()["target_candidate"] = "k-link"; }},
        {"accepted alias through another source", [](LoadedEssay& e) { e.aliasProof()["target_source"] = "src-other"; }},
        {"accepted alias not itself proven", [](LoadedEssay& e) { e.aliasProof()["target_refs"] = Json::array(); }},
        {"accepted relation of another proof kind",
         [](LoadedEssay& e) { e.aliasProof()["type"] = "CAPTURED_LINK_TO_REVIEWED_LOADED_OBJECT"; }},
        {"target name not freshly reviewed", [](LoadedEssay& e) { e.reviews[1]["fresh"] = false; }},
    };
    for (const Case& test : cases) {
        LoadedEssay essay;
        test.change(essay);
        EXPECT_FALSE(essay.linkProven()) << test.name;
    }
}
