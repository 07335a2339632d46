/*
 * Checks how quotes that prove a candidate's fields become references with ids, and when the whole
 * catalog is refused. CatalogFixture holds two matching halves, a payload with candidates, blocks
 * and sources and a proof with the text and location of those blocks, and catalog() feeds both to
 * memberOwnedReferenceCatalog. Tests change a value in a fixture before that call, so the outcome
 * can be put down to that value. A quote that cannot be placed exactly once is reported inside a
 * catalog, while halves that disagree give no catalog at all. The last test covers picking records
 * by id.
 */
#include "requirements/reviews/canonical_json.h"
#include "requirements/reviews/member_owned_reference_catalog.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fw;

namespace {

// Hashes the bytes with an explicit length, so the pin covers the UTF-8 text as stored and not an
// escaped form of it.
QString pin(const std::string& text)
{
    return dataSHA256Hex(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

// Two blocks of one source: a heading and a paragraph that names Lab 2.
struct CatalogFixture {
    Json payload;
    Json proof;

    // The halves must agree: a block cited by a candidate needs an entry with the same text in
    // both, and the version v1 under sources must match source_version in the proof.
    CatalogFixture()
    {
        const std::string heading = "Labs";
        // The two leading characters take six bytes and three UTF-16 units but two scalars, so a
        // wrong counting unit shows up in the offsets. "Lab 2" stands twice in this text and "due
        // Monday" once, and the tests use both facts.
        const std::string body = "\xC3\xA9\xF0\x9F\x99\x82 Lab 2 is due Monday; bring Lab 2 notes.";
        // The candidate cites b2 alone; the heading block b1 enters the catalog without being in
        // its proof list.
        payload = Json{{"candidates", Json::array({Json{{"c", "c1"},
                                                        {"original_id", "m1"},
                                                        {"proof", {"b2"}},
                                                        {"field_proof", Json::array({Json{{"block", "b2"},
                                                                                          {"field", "date"},
                                                                                          {"quote", "due Monday"}}})}}})},
                       {"blocks", Json::array({Json{{"b", "b1"}, {"s", "s1"}, {"text", heading}},
                                               Json{{"b", "b2"}, {"s", "s1"}, {"text", body}}})},
                       {"sources", Json::array({Json{{"s", "s1"}, {"version", "v1"}}})}};
        // Both locations carry the heading "Labs", which is also the full text of b1; that block
        // comes out as the context reference.
        proof = Json{{"blocks", {{"b1", proofBlock(heading, "loc-1", heading)}, {"b2", proofBlock(body, "loc-2", heading)}}}};
    }

    static Json proofBlock(const std::string& text, const char* location, const std::string& heading)
    {
        return Json{{"text", text},
                    {"literal_text_sha256", pin(text).toStdString()},
                    {"source_id", "src"},
                    {"source_version", "v1"},
                    {"evidence_id", "ev"},
                    {"location_id", location},
                    {"location", {{"heading", heading}}}};
    }

    std::optional<Json> catalog() const { return memberOwnedReferenceCatalog(payload, proof); }
};

// Rebuilds the expected id: canonical JSON of the tuple, hashed, cut to the first 16 hex digits
// and put after "r:". The tuple is an array, so the order of its values is part of the id.
std::string referenceId(const Json& tuple)
{
    return "r:" + canonicalJSONSHA256(tuple).left(16).toStdString();
}

} // namespace

TEST(MemberOwnedReferenceCatalog, FieldAndHeadingReferencesAscendingById)
{
    const std::optional<Json> catalog = CatalogFixture().catalog();
    ASSERT_TRUE(catalog.has_value());
    EXPECT_EQ((*catalog)["contract"], "member-owned-reference-selection-1");
    EXPECT_EQ((*catalog)["unavailable"], Json::array());
    const Json& references = (*catalog)["references"];
    ASSERT_EQ(references.size(), 2u);
    EXPECT_LT(references[0]["id"].get<std::string>(), references[1]["id"].get<std::string>());

    // é and 🙂 are one scalar each before " Lab 2": "due Monday" starts at 12.
    const std::string bodyPin = CatalogFixture().proof["blocks"]["b2"]["literal_text_sha256"];
    // The quote itself is not in the tuple, since the text pin and the span already fix it. The
    // end is exclusive: 12 plus the 10 characters of "due Monday" is 22.
    const Json dateTuple = Json::array({"m1", "c1", "date", "b2", "src", "v1", "ev", "loc-2", bodyPin, 12, 22});
    const std::string headingPin = CatalogFixture().proof["blocks"]["b1"]["literal_text_sha256"];
    // A heading counts as the field "context" and spans its whole block, 0 to 4 for "Labs".
    const Json headingTuple = Json::array({"m1", "c1", "context", "b1", "src", "v1", "ev", "loc-1", headingPin, 0, 4});
    // The list order follows the hashes, so entries are looked up by id and not by position.
    std::map<std::string, Json> byId;
    for (const Json& reference : references)
        byId[reference["id"]] = reference;
    ASSERT_TRUE(byId.contains(referenceId(dateTuple)));
    ASSERT_TRUE(byId.contains(referenceId(headingTuple)));
    EXPECT_EQ(byId[referenceId(dateTuple)], Json({{"id", referenceId(dateTuple)},
                                                  {"candidate", "c1"},
                                                  {"original_id", "m1"},
                                                  {"field", "date"},
                                                  {"block", "b2"},
                                                  {"quote", "due Monday"},
                                                  {"start", 12},
                                                  {"end", 22},
                                                  {"source_id", "src"},
                                                  {"source_version", "v1"},
                                                  {"evidence_id", "ev"},
                                                  {"location_id", "loc-2"},
                                                  {"literal_text_sha256", bodyPin}}));
    EXPECT_EQ(byId[referenceId(headingTuple)]["quote"], "Labs");
}

TEST(MemberOwnedReferenceCatalog, UnownedQuotesAreListedAndBrokenInputsRefused)
{
    CatalogFixture repeated;
    // With two matches for "Lab 2" in b2 no single span can be chosen. The quote moves to
    // unavailable with its reason, and the heading reference remains, hence one reference below.
    repeated.payload["candidates"][0]["field_proof"][0]["quote"] = "Lab 2";
    const std::optional<Json> listed = repeated.catalog();
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ((*listed)["unavailable"], Json::array({Json{{"candidate", "c1"},
                                                          {"field", "date"},
                                                          {"block", "b2"},
                                                          {"reason", "UNIQUE_OWNED_QUOTE_REQUIRED"}}}));
    EXPECT_EQ((*listed)["references"].size(), 1u);

    // The same heading block twice is one reference.
    CatalogFixture twice;
    twice.payload["blocks"].push_back(twice.payload["blocks"][0]);
    ASSERT_TRUE(twice.catalog().has_value());
    EXPECT_EQ((*twice.catalog())["references"].size(), 2u);

    // Missing lists count as empty ones: the result is a catalog with nothing in it, not a
    // refusal.
    EXPECT_EQ(*memberOwnedReferenceCatalog(Json::object(), Json::object()),
              Json({{"contract", "member-owned-reference-selection-1"},
                    {"references", Json::array()},
                    {"unavailable", Json::array()}}));

    // Each change must void the whole catalog, not just drop the reference concerned. The field
    // "context" belongs to headings, so a field proof may not use it. b1 is a known block but not
    // in the candidate's proof list, and a payload version v2 no longer fits the v1 in the proof.
    const std::pair<const char*, std::function<void(CatalogFixture&)>> refusals[] = {
        {"field proof of context", [](CatalogFixture& f) { f.payload["candidates"][0]["field_proof"][0]["field"] = "context"; }},
        {"empty proof list", [](CatalogFixture& f) { f.payload["candidates"][0]["proof"] = Json::array(); }},
        {"field proof outside the proof list", [](CatalogFixture& f) { f.payload["candidates"][0]["field_proof"][0]["block"] = "b1"; }},
        {"source version differs", [](CatalogFixture& f) { f.payload["sources"][0]["version"] = "v2"; }},
        {"proof text differs", [](CatalogFixture& f) { f.proof["blocks"]["b2"]["text"] = "other"; }},
        {"literal pin differs", [](CatalogFixture& f) { f.proof["blocks"]["b2"]["literal_text_sha256"] = std::string(64, '0'); }},
        {"proof block missing", [](CatalogFixture& f) { f.proof["blocks"].erase("b2"); }},
        {"evidence id empty", [](CatalogFixture& f) { f.proof["blocks"]["b2"]["evidence_id"] = ""; }},
    };
    for (const auto& [name, change] : refusals) {
        SCOPED_TRACE(name);
        // A new fixture per entry keeps an earlier change from causing a later refusal.
        CatalogFixture fixture;
        change(fixture);
        EXPECT_FALSE(fixture.catalog().has_value());
    }
    // A source without a version is not compared.
    CatalogFixture unversioned;
    unversioned.payload["sources"][0].erase("version");
    EXPECT_TRUE(unversioned.catalog().has_value());
}

TEST(MemberOwnedReferenceCatalog, RecordsInTheGivenOrderWithRepeats)
{
    const std::map<std::string, Json> table{{"r:a", Json{{"id", "r:a"}}}, {"r:b", Json{{"id", "r:b"}}}};
    // The ids set the order, not the map, which is sorted as r:a, r:b. A repeated id yields its
    // record again, and r:z, absent from the table, is skipped without an error, so four ids give
    // three records.
    const JsonList records = referenceRecordsInOrder({"r:b", "r:a", "r:b", "r:z"}, table);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]["id"], "r:b");
    EXPECT_EQ(records[1]["id"], "r:a");
    EXPECT_EQ(records[2]["id"], "r:b");
}
