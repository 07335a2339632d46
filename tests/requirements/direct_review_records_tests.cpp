/*
 * Checks the helpers that match direct source reviews to stored blocks, hash citations, and
 * reshape evidence, tables and grading items. Tests build JSON from literals through two parsing
 * helpers, pass it straight to the function under test, and compare whole records or list sizes,
 * so a renamed or missing key shows up as a difference. One constant block is shared; tests that
 * need a variant copy it first, so they can run in any order. Many cases sit in near-identical
 * pairs, where one changed letter, type or key decides between a match and none.
 */
#include "requirements/reviews/canonical_json.h"
#include "requirements/reviews/direct_review_error.h"
#include "requirements/reviews/direct_review_records.h"
#include "requirements/reviews/source_evidence_policy.h"

#include <gtest/gtest.h>

#include <QByteArray>

using namespace fw;

namespace {

// Whitespace between JSON tokens is ignored, so the raw literals below may wrap over several
// source lines. A break inside a quoted string would not be ignored.
Json j(const char* text)
{
    return Json::parse(text);
}

// JsonList is a separate container from a parsed JSON array, so the elements are copied across one
// by one in their array order.
JsonList list(const char* text)
{
    JsonList out;
    for (const Json& element : Json::parse(text))
        out.push_back(element);
    return out;
}

// Runs the body and hands back the text of the PlatformError it throws. If nothing is thrown the
// result is a null QString, which differs from any expected message, so a missing error fails the
// caller's comparison. Exceptions of another type pass through to the test framework.
QString reviewMessage(auto&& body)
{
    try {
        body();
    } catch (const PlatformError& error) {
        // Domain and code are checked with EXPECT rather than ASSERT because this function returns
        // a value, and gtest's fatal assertions work only in functions returning void.
        EXPECT_EQ(error.domain(), directSourceReviewErrorDomain);
        EXPECT_EQ(error.code(), 1);
        return error.localizedDescription();
    }
    return QString();
}

// Blocks keep their version under source_version and their words under text, while evidence items
// use version and excerpt. Several tests below depend on that difference in key names.
const Json kBlock = j(R"({"source_id":"s1","source_version":"v1","evidence_id":"e1","location_id":"l1",
    "text":"Quiz 1 due Friday","source_url":"https://x/1","observed_at":"2026-01-01T00:00:00Z",
    "literal_text_sha256":"abc"})");

} // namespace

TEST(SourceEvidencePolicy, IsTheExactSixteenLineText)
{
    // The byte count, the line feed count and the digest pin the text together. The first two give
    // a readable hint about what changed when the digest alone would only say that something did.
    EXPECT_EQ(kCapturedSourceEvidencePolicy.size(), 1292u);
    EXPECT_EQ(std::count(kCapturedSourceEvidencePolicy.begin(), kCapturedSourceEvidencePolicy.end(), '\n'), 16);
    // With sixteen line feeds and one of them last, there is no unterminated seventeenth line.
    EXPECT_EQ(kCapturedSourceEvidencePolicy.back(), '\n');
    // sha256sum of the sixteen lines, each ending in a line feed.
    EXPECT_EQ(dataSHA256Hex(QByteArray(kCapturedSourceEvidencePolicy.data(),
                                       static_cast<qsizetype>(kCapturedSourceEvidencePolicy.size()))),
              QStringLiteral("2f24ecfb0eff23ff135bea045224ce90422f0347ca3063c14fc6096f249b828f"));
}

// Starts from one review that counts and changes a single key at a time, so each failing row
// points at the key that was compared wrongly.
TEST(DirectReviewRecords, CurrentSourceReviewNeedsFreshCourseCitationAndExactExcerpt)
{
    const Json input = j(R"({"course_id":"c1"})");
    const Json good = j(R"({"fresh":true,"course_id":"c1","source_id":"s1","source_version":"v1",
        "evidence_id":"e1","location_id":"l1","excerpt":"Quiz 1 due Friday"})");
    EXPECT_TRUE(hasCurrentSourceReview({good}, input, kBlock));
    struct Row {
        const char* key;
        Json value;
        bool counts;
    };
    // The number 1 passes as fresh but the string "true" does not. The excerpt is compared with
    // the block text without trimming or case folding: one trailing space or a lower-case q is
    // enough to reject the review.
    const Row rows[] = {
        {"fresh", Json(1), true},          {"fresh", Json("true"), false}, {"fresh", Json(false), false},
        {"course_id", Json("c2"), false},  {"location_id", Json("l2"), false},
        {"excerpt", Json("Quiz 1 due Friday "), false}, {"excerpt", Json("quiz 1 due Friday"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        // A new copy per row keeps an earlier row's change from carrying over and hiding the
        // effect of the next one.
        Json review = good;
        review[row.key] = row.value;
        EXPECT_EQ(hasCurrentSourceReview({review}, input, kBlock), row.counts);
    }
    Json noFresh = good;
    // A review that says nothing about freshness is treated as not fresh.
    noFresh.erase("fresh");
    EXPECT_FALSE(hasCurrentSourceReview({noFresh}, input, kBlock));
    // Neither names a course: the same course.
    Json courseless = good;
    courseless.erase("course_id");
    // The input is an empty object here, so the course is absent on both sides. The first check in
    // this test covers the case where both sides name c1.
    EXPECT_TRUE(hasCurrentSourceReview({courseless}, Json::object(), kBlock));
    EXPECT_FALSE(hasCurrentSourceReview({}, input, kBlock));
}

TEST(DirectReviewRecords, CitationIdentityIgnoresExtraKeysAndReadsEvidenceVersion)
{
    Json bare = j(R"({"source_id":"s1","source_version":"v1","evidence_id":"e1","location_id":"l1"})");
    // The block also carries text, a URL, a time and a text digest. Equal hashes show that only
    // the four identity keys of the shorter object matter, so editing a block's text does not
    // change its citation identity.
    EXPECT_EQ(citationIdentityHash(kBlock), citationIdentityHash(bare));
    // printf '%s' '{"evidence_id":"e1","location_id":"l1","source_id":"s1","source_version":"v1"}' | sha256sum
    EXPECT_EQ(citationIdentityHash(bare), QStringLiteral("f6aae8266bb3d97325d48fae7e3650f04949cf6ddba31d5d83a596662e828817"));
    Json moved = bare;
    moved["location_id"] = "l2";
    EXPECT_NE(citationIdentityHash(moved), citationIdentityHash(bare));
    // A missing location and an empty one hash alike, so two citations that differ only in this
    // way count as the same citation.
    Json noLocation = bare;
    noLocation.erase("location_id");
    Json emptyLocation = bare;
    emptyLocation["location_id"] = "";
    EXPECT_EQ(citationIdentityHash(noLocation), citationIdentityHash(emptyLocation));
    // The version is read from the evidence key but hashed in the same slot as source_version.
    // That is what lets an evidence item and a block meet on one digest.
    EXPECT_EQ(evidenceCitationIdentityHash(j(R"({"source_id":"s1","version":"v1","evidence_id":"e1","location_id":"l1"})")),
              citationIdentityHash(bare));
    // An evidence item naming its version under source_version is unbound.
    EXPECT_NE(evidenceCitationIdentityHash(bare), citationIdentityHash(bare));
}

TEST(DirectReviewRecords, CandidateInventoryBindsEvidenceToBlocks)
{
    // The blocks differ only in location: b2 is at l1 and b1 at l0. The ids run opposite to the
    // order in which the evidence cites them, so the expected list also shows the ordering of the
    // result.
    const BlockMap blocks{{"b2", kBlock},
                          {"b1", j(R"({"source_id":"s1","source_version":"v1","evidence_id":"e1","location_id":"l0"})")}};
    std::map<QString, QString> byIdentity;
    // Inverts the blocks into digest to block id. emplace keeps the first id if two blocks share a
    // digest; here the locations differ, so both stay.
    for (const auto& [digest, id] : blockIdentityPairs(blocks))
        byIdentity.emplace(digest, id);
    // The five evidence items of m1 resolve in turn to b2, b1, b2 again, nothing because the
    // version key is the wrong one, and nothing because s9 has no block.
    const JsonList candidates = list(R"([
        {"id":"m1","name":"Quiz 1","kind_candidate":"QUIZ","scope":"COURSE","targets":["t"],"evidence":[
          {"source_id":"s1","version":"v1","evidence_id":"e1","location_id":"l1"},
          {"source_id":"s1","version":"v1","evidence_id":"e1","location_id":"l0"},
          {"source_id":"s1","version":"v1","evidence_id":"e1","location_id":"l1"},
          {"source_id":"s1","source_version":"v1","evidence_id":"e1","location_id":"l1"},
          {"source_id":"s9","version":"v1","evidence_id":"e1","location_id":"l1"}]},
        {"id":"m2","targets":[1]}])");
    const JsonList records = candidateInventoryRecords(candidates, byIdentity);
    ASSERT_EQ(records.size(), 2u);
    // Three bound items give two ids, since the repeated b2 is listed once and b1 comes first. The
    // two items that found no block are counted rather than dropped silently, hence 2.
    EXPECT_EQ(records[0], j(R"({"original_id":"m1","name":"Quiz 1","kind":"QUIZ","scope":"COURSE","targets":["t"],
        "source_block_ids":["b1","b2"],"unbound_source_evidence":2})"));
    // Absent text fields become empty strings rather than null, and a targets list holding a
    // number reads as an empty list, so the record has the same keys whatever the candidate
    // lacked.
    EXPECT_EQ(records[1], j(R"({"original_id":"m2","name":"","kind":"","scope":"","targets":[],
        "source_block_ids":[],"unbound_source_evidence":0})"));
}

TEST(DirectReviewRecords, TextSetsAndBounds)
{
    const QSet<QString> existing{"a", "b"};
    // The text filters keep input order and repeats: a, x, a against {a, b} gives a, a. Callers
    // that need distinct values must remove the duplicates themselves.
    EXPECT_EQ(textsInSet({"a", "x", "a"}, existing), QStringList({"a", "a"}));
    EXPECT_EQ(textsNotInSet({"a", "x", "y"}, existing), QStringList({"x", "y"}));
    EXPECT_EQ(textsNotInList({"x", "a", "x"}, {"a"}), QStringList({"x", "x"}));
    EXPECT_TRUE(listsShareText({"q", "b"}, {"b"}));
    EXPECT_FALSE(listsShareText({}, {"b"}));

    // All four flags must be present with their fixed values, two true and two false; further keys
    // such as note do no harm.
    EXPECT_TRUE(isFixedReviewBound(j(R"({"deadline_permission":false,"source_guidance_only":true,
        "submission_identity_permission":false,"source_positions_only":true,"note":"extra keys are not projected"})")));
    // deadline_permission is missing here. Absence is not read as false, so a bound that forgets
    // to deny a permission is refused.
    EXPECT_FALSE(isFixedReviewBound(j(R"({"source_positions_only":true,"source_guidance_only":true,
        "submission_identity_permission":false})")));
    // The number 1 does not stand for true here, in contrast to the fresh flag of a source review
    // above.
    EXPECT_FALSE(isFixedReviewBound(j(R"({"source_positions_only":1,"source_guidance_only":true,
        "submission_identity_permission":false,"deadline_permission":false})")));
    // A requested key that is absent still appears, as null, so two projections can be compared
    // key by key.
    EXPECT_EQ(projectedKeyPairs({"a", "b"}, j(R"({"a":1})")), j(R"({"a":1,"b":null})"));
    // An id without a block is skipped without an error, while the repeated b2 yields its source
    // twice.
    EXPECT_EQ(sourceIdsOfBlocks({"b2", "missing", "b2"}, {{"b2", kBlock}}), QStringList({"s1", "s1"}));
}

TEST(DirectReviewRecords, FieldEntriesCompareFieldAndBlockExactly)
{
    // The entries include a capitalised "Name" and a session without a block, which check exact
    // field comparison and the reading of a missing block.
    const JsonList entries = list(R"([{"field":"name","block":"b1"},{"field":"session","block":"b2"},
        {"field":"requirement","block":"b3"},{"field":"period_action_time","block":"b2"},{"field":"Name"},
        {"field":"session"}])");
    EXPECT_TRUE(hasNameFieldEntry(entries));
    EXPECT_FALSE(hasNameFieldEntry(list(R"([{"field":"Name"}])")));
    EXPECT_TRUE(hasSessionFieldEntry(entries));
    EXPECT_TRUE(hasRequirementEntryForBlocks(entries, {"b3"}));
    EXPECT_FALSE(hasRequirementEntryForBlocks(entries, {"b1"}));
    EXPECT_EQ(requirementFieldEntries(entries).size(), 1u);
    EXPECT_EQ(nameFieldEntries(entries).size(), 1u);
    // There are two session entries but only one sits in b2, so the block has to be compared as
    // well as the field.
    EXPECT_EQ(sessionEntriesForBlocks(entries, {"b2"}).size(), 1u);
    // An entry without "block" matches the empty id.
    EXPECT_EQ(sessionEntriesForBlocks(entries, {""}).size(), 1u);
    EXPECT_EQ(periodActionTimeEntriesForBlocks(entries, {"b2"}).size(), 1u);
    EXPECT_FALSE(hasNameFieldEntry({}));
}

TEST(DirectReviewRecords, PeriodConflictsAndQuotedLabels)
{
    EXPECT_FALSE(hasConflictedPeriodCandidate(list(R"([{"semantic_state":"ACTIVE","conflicts":[]}])")));
    // The content of the conflict list is not inspected: one element is enough, even the number 0.
    EXPECT_TRUE(hasConflictedPeriodCandidate(list(R"([{"conflicts":[0]}])")));
    // A conflicts value that is not a list counts as no conflicts, even when it is a non-empty
    // string.
    EXPECT_FALSE(hasConflictedPeriodCandidate(list(R"([{"conflicts":"yes"}])")));
    EXPECT_FALSE(hasConflictedPeriodCandidate(list(R"([{"semantic_state":"canceled"}])")));
    // The CONFLICTED state is sufficient alone, without a conflicts list.
    EXPECT_TRUE(hasConflictedPeriodCandidate(list(R"([{"semantic_state":"CONFLICTED"}])")));

    const JsonList quotes = list(R"([{"quote":"Lab 3 meets in Room 5"}])");
    EXPECT_TRUE(anyQuoteContainsLabel(quotes, j(R"({"label":"Room 5"})")));
    EXPECT_FALSE(anyQuoteContainsLabel(quotes, j(R"({"label":"room 5"})")));
    // Every string contains the empty string, so a plain substring test would accept this label.
    // An empty label has to be turned away explicitly.
    EXPECT_FALSE(anyQuoteContainsLabel(quotes, j(R"({"label":""})")));
}

TEST(DirectReviewRecords, CitationsCopyBlockValuesUnchanged)
{
    Json block = kBlock;
    // The version becomes a number and the time null to show that values are copied with their
    // JSON type. Turning them into text would yield "3" and an empty string instead.
    block["source_version"] = 3;
    block["observed_at"] = nullptr;
    const Json citation = blockCitation(block);
    // source_version comes out as version and text as excerpt, while the text digest is left out.
    EXPECT_EQ(citation, j(R"({"source_id":"s1","version":3,"evidence_id":"e1","location_id":"l1",
        "excerpt":"Quiz 1 due Friday","source_url":"https://x/1","observed_at":null})"));
    const BlockMap blocks{{"b1", block}};
    EXPECT_EQ(blockEvidenceRecords({"b1", "b1"}, blocks), (JsonList{citation, citation}));
    // The quote entry supplies only its block id. The resulting excerpt is the block's full text,
    // not the quoted "x".
    EXPECT_EQ(quoteEvidenceRecords(list(R"([{"quote":"x","block":"b1"}])"), blocks), JsonList{citation});
    // Unlike a citation, a binding keeps the name source_version and carries the text digest, but
    // not the text.
    EXPECT_EQ(addedSourceBindingRecords({"b1"}, {{"b1", kBlock}})[0],
              j(R"({"block_id":"b1","source_id":"s1","source_version":"v1","evidence_id":"e1","location_id":"l1",
                   "literal_text_sha256":"abc"})"));
    // A proof list holding a number reads as empty; field_proof still counts.
    EXPECT_FALSE(candidateProofsCiteBlocks(list(R"([{"proof":["b9",1]}])"), {"b9"}));
    EXPECT_TRUE(candidateProofsCiteBlocks(list(R"([{"proof":["b9",1],"field_proof":[{"block":"b9"}]}])"), {"b9"}));
    // With the stray number gone the same proof list is readable, so b9 is found in it directly.
    EXPECT_TRUE(candidateProofsCiteBlocks(list(R"([{"proof":["b9"]}])"), {"b9"}));
}

TEST(DirectReviewRecords, TablesAndIdentifiers)
{
    EXPECT_TRUE(tableRowRecords({}, {"a"}).empty());
    EXPECT_EQ(tableRowRecords({j(R"([1,"x"])")}, {"a", "b"})[0], j(R"({"a":1,"b":"x"})"));
    // The second row is shorter than the key list. The error ends the whole call, so the valid
    // first row is not returned either.
    EXPECT_EQ(reviewMessage([] { tableRowRecords({j(R"([1,"x"])"), j("[1]")}, {"a", "b"}); }), "table shape");

    EXPECT_EQ(decodeTupleTable(j(R"({"rows":[],"keys":["a"]})"), "rows", "keys").size(), 0u);
    // In order: no rows member, a key that is not text, a row that is not a list, and a repeated
    // key, which would let the second value overwrite the first.
    for (const char* corrupt : {R"({"keys":["a"]})", R"({"rows":[[1]],"keys":["a",2]})", R"({"rows":[1],"keys":["a"]})",
                                R"({"rows":[[1,2]],"keys":["a","a"]})"}) {
        SCOPED_TRACE(corrupt);
        try {
            decodeTupleTable(j(corrupt), "rows", "keys");
            // Without this line a table that is wrongly accepted would pass unnoticed, because the
            // check in the handler runs only after a throw.
            ADD_FAILURE() << "accepted";
        } catch (const PlatformError& error) {
            EXPECT_TRUE(isCorruptInputError(error));
        }
    }
    EXPECT_EQ(uniqueIdentifierIndex(list(R"([{"id":"a"},{"id":"b"}])"), "id").size(), 2u);
    EXPECT_EQ(reviewMessage([] { uniqueIdentifierIndex(list(R"([{"id":"a"},{"id":"b"},{"id":"a"}])"), "id"); }),
              "duplicate identifier");
    // An entry lacking the identifier is reported with the same message as a real duplicate, so
    // the text alone does not tell the two apart.
    EXPECT_EQ(reviewMessage([] { uniqueIdentifierIndex(list(R"([{"id":"a"},{"other":"b"}])"), "id"); }),
              "duplicate identifier");
    EXPECT_TRUE(uniqueIdentifierIndex({}, "id").empty());
}

TEST(DirectReviewRecords, LocatedSourceReviewsAndStructuralLocations)
{
    const Json review = j(R"({"course_id":"c1","source_id":"s1","source_version":"v1","evidence_id":"e1",
        "location_id":"l1","excerpt":"Quiz 1 due Friday","location":{"page":2,"heading":"H"}})");
    const Json course = j(R"({"course_id":"c1"})");
    EXPECT_EQ(matchingLocatedSourceReviews({review}, course, kBlock, j(R"({"heading":"H","page":2})")).size(), 1u);
    // Key order inside the location does not matter, as the match above shows, but types do: page
    // 2 and page "2" are different locations.
    EXPECT_TRUE(matchingLocatedSourceReviews({review}, course, kBlock, j(R"({"heading":"H","page":"2"})")).empty());
    Json unlocated = review;
    unlocated.erase("location");
    // A review without a location does not match even when an empty location is asked for, so
    // absent and empty are kept apart.
    EXPECT_TRUE(matchingLocatedSourceReviews({unlocated}, course, kBlock, Json::object()).empty());

    // A page number alone is not structural, and neither is a null section. An empty heading does
    // count, so the test is for a non-null value and not for non-empty text.
    EXPECT_FALSE(hasStructuralLocation(j(R"({"page":3})")));
    EXPECT_FALSE(hasStructuralLocation(j(R"({"section":null})")));
    EXPECT_TRUE(hasStructuralLocation(j(R"({"heading":""})")));

    const BlockMap blocks{{"b1", kBlock}, {"b2", j(R"({"source_id":"s1","source_version":"v2","evidence_id":"e1"})")}};
    const auto triples = blockDocumentTriples(list(R"([{"block":"b1"}])"), blocks);
    ASSERT_EQ(triples.size(), 1u);
    EXPECT_EQ(triples[0], QStringList({"s1", "v1", "e1"}));
    // Both blocks share source and evidence ids, but b2 has version v2. The triple s1, v1, e1
    // therefore selects b1 alone.
    EXPECT_EQ(blocksOfDocuments({"b2", "b1"}, triples, blocks), QStringList({"b1"}));
}

TEST(DirectReviewRecords, GradingApplicabilityRewritesOnlyListedItems)
{
    // m1 has a usable verification object, m2 a list in its place, and m3 has no entry in the
    // member map below.
    const JsonList items = list(R"([{"id":"m1","field_verification":{"name":{"state":"OK"}}},
        {"id":"m2","field_verification":[1]},{"id":"m3","field_verification":{"x":1}}])");
    const std::map<QString, Json> byMember{{"m1", j(R"({"member_id":"m1","state":"EXCLUDED_IN_SOURCE"})")},
                                           {"m2", j(R"({"member_id":"m2","state":"excluded_in_source"})")}};
    const JsonList rewritten = gradingApplicabilityItems(items, byMember);
    // The grading entry is added beside the existing name entry, so earlier verification results
    // survive the rewrite.
    EXPECT_EQ(rewritten[0]["field_verification"], j(R"({"name":{"state":"OK"},"grading_category":{"state":"NEEDS_REVIEW",
        "source_application":"EXCLUDED_IN_SOURCE","grading_association_required":true,
        "validator_result":["REVIEWED_GRADING_POLICY_EXCLUSION"]}})"));
    EXPECT_EQ(rewritten[0]["grading_policy_application"], byMember.at("m1"));
    // The unusable list is replaced by an object holding just the grading entry. The lower-case
    // state is copied as it was given, and the validator result differs from that of m1.
    EXPECT_EQ(rewritten[1]["field_verification"], j(R"({"grading_category":{"state":"NEEDS_REVIEW",
        "source_application":"excluded_in_source","grading_association_required":true,
        "validator_result":["GRADING_POLICY_MEMBER_OWN_NAME_UNAVAILABLE"]}})"));
    EXPECT_EQ(rewritten[2], items[2]);
    EXPECT_EQ(candidateNameReferences(list(R"([{"candidate":"c1","field":"name"},{"candidate":"c1","field":"Name"},
        {"candidate":"c2","field":"name"}])"), "c1").size(), 1u);
}

TEST(DirectReviewRecords, TypedActionAndSharedRuleSelections)
{
    const Json relationship = j(R"({"relation":"SAME","left":"a/b"})");
    // The verdict names the sorted, slash-unescaped digest of the relationship.
    const Json verdict{{"proposal_sha256", sortedJSONSHA256(j(R"({"left":"a/b","relation":"SAME"})")).toStdString()}};
    EXPECT_EQ(relationshipsWithProposalDigest({relationship}, verdict).size(), 1u);
    EXPECT_TRUE(relationshipsWithProposalDigest({relationship}, Json::object()).empty());
    EXPECT_EQ(relationsForPair(list(R"([{"left_id":"x","right_id":"y","relation":"SAME"}])"), {"x", "y"}, relationship).size(), 1u);
    // A pair is ordered: left x with right y does not match a request for y and x.
    EXPECT_TRUE(relationsForPair(list(R"([{"left_id":"x","right_id":"y","relation":"SAME"}])"), {"y", "x"}, relationship).empty());

    const JsonList health = list(R"([{"source_id":"s1","content_version":"v1","read_status":"SUCCESS_WITH_CONTENT","fresh":false}])");
    // This entry has fresh set to false and still counts as current. Only the second function asks
    // for freshness as well.
    EXPECT_TRUE(hasCurrentSourceHealth(health, kBlock));
    EXPECT_FALSE(hasFreshSourceHealth(health, j(R"({"source_id":"s1","version":"v1"})")));
    JsonList freshHealth = health;
    freshHealth[0]["fresh"] = true;
    EXPECT_TRUE(hasFreshSourceHealth(freshHealth, j(R"({"source_id":"s1","version":"v1"})")));
    // The fresh check reads the version from an evidence item's version key, so passing a
    // block-shaped object finds nothing.
    EXPECT_FALSE(hasFreshSourceHealth(freshHealth, j(R"({"source_id":"s1","source_version":"v1"})")));

    const Json review = j(R"({"fresh":true,"source_id":"s1","source_version":"v1","evidence_id":"e1",
        "location_id":"l1","excerpt":"Quiz 1 due Friday"})");
    EXPECT_TRUE(hasCurrentBlockReview({review}, kBlock));
    Json padded = review;
    padded["excerpt"] = "Quiz 1 due Friday ";
    EXPECT_FALSE(hasCurrentBlockReview({padded}, kBlock));

    const JsonList periods = list(R"([{"semantic_state":"SUPERSEDED","role":"DUE"},{"semantic_state":"SUPERSEDED","role":"UNKNOWN"},
        {"semantic_state":"ACTIVE","role":"DUE"}])");
    // Two of the periods are superseded but only one period is dropped, so that state is not
    // enough without looking at the role.
    EXPECT_EQ(periodsNotSupersededByRole(periods, {"DUE"}).size(), 2u);

    // The first candidate id owns the left references and the later ones share the right. So b is
    // on the right in row 0 and on the left in row 1.
    const JsonList rows = list(R"([{"adjudication":{"candidate_ids":["a","b","c"],"owned_refs":{"left":{"l":1},"right":{"r":1}}}},
        {"adjudication":{"candidate_ids":["b","a"],"owned_refs":{"left":{"l":2},"right":[]}}}])");
    EXPECT_EQ(ownedRefsForCandidate({0, 1}, rows, "c"), (std::vector<Json>{j(R"({"r":1})")}));
    EXPECT_EQ(ownedRefsForCandidate({0, 1}, rows, "b"), (std::vector<Json>{j(R"({"r":1})"), j(R"({"l":2})")}));
    // For a, row 0 gives the left object, while row 1 would give the right side, which is an empty
    // list and is passed over. One result remains.
    EXPECT_EQ(ownedRefsForCandidate({0, 1}, rows, "a").size(), 1u);
    EXPECT_TRUE(ownedRefsForCandidate({0, 1}, rows, "z").empty());

    const std::map<QString, QSet<QString>> allowed{{"object", {"name"}}};
    EXPECT_EQ(rowsWithListedField(list(R"([{"field":"name"},{"field":"date"}])"), allowed, "object").size(), 1u);
}

TEST(DirectReviewRecords, SharedRuleAndSavedViewCitations)
{
    // The source excerpt is only the start of the sentence. The saved review and the rule carry
    // the full sentence, so the short excerpt need not equal either of them.
    const Json source = j(R"({"source_id":"s1","version":"v1","evidence_id":"e1","location_id":"l3","excerpt":"Quizzes count 20%"})");
    const Json savedReview = j(R"({"course_id":"c1","source_id":"s1","source_version":"v1","evidence_id":"e1",
        "location_id":"l3","excerpt":"Quizzes count 20% of the grade."})");
    const Json rule = j(R"({"kind":"SEMANTIC_SHARED_RULE","course_id":"c1","quote":"Quizzes count 20% of the grade.",
        "membership_evidence":{"membership":"SUPPORTED","application":"APPLIES_IN_SOURCE"},
        "source":{"source_id":"s1","version":"v1","evidence_id":"e1","location_id":"l3"}})");
    const Json candidate = j(R"({"course_id":"c1"})");
    EXPECT_TRUE(hasSupportedSharedRule({rule}, candidate, source, savedReview));
    Json conditional = rule;
    // Support for membership is not enough when the rule applies only conditionally.
    conditional["membership_evidence"]["application"] = "CONDITIONAL_IN_SOURCE";
    EXPECT_FALSE(hasSupportedSharedRule({conditional}, candidate, source, savedReview));

    EXPECT_TRUE(hasCollectedReviewForSource({savedReview}, savedReview, source));
    Json otherCourse = savedReview;
    otherCourse["course_id"] = "c2";
    EXPECT_FALSE(hasCollectedReviewForSource({otherCourse}, savedReview, source));

    const Json owned = j(R"({"owner_member_ids":["m1"],"quote":"Quizzes count 20% of the grade.",
        "source":{"source_id":"s1","version":"v1","evidence_id":"e1","location_id":"l3"}})");
    EXPECT_TRUE(hasOwnedAttributeForSource({owned}, "m1", source, savedReview));
    Json shared = owned;
    // With two owners the attribute is no longer m1's own, although m1 is still in the list.
    shared["owner_member_ids"] = {"m1", "m2"};
    EXPECT_FALSE(hasOwnedAttributeForSource({shared}, "m1", source, savedReview));

    // A listed citation is four texts in fixed order: source, version, evidence, location. They
    // are compared exactly, so "V1" in the next check does not match "v1".
    EXPECT_EQ(reviewsWithListedCitation({savedReview}, {{"s1", "v1", "e1", "l3"}}).size(), 1u);
    EXPECT_TRUE(reviewsWithListedCitation({savedReview}, {{"s1", "V1", "e1", "l3"}}).empty());
    EXPECT_TRUE(reviewsWithListedCitation({savedReview}, {}).empty());
}
