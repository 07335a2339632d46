/*
 * Checks small helpers that look up, compare and mark Json records. The tests share no state and
 * can run in any order; each builds its records by hand, often one that matches beside near misses
 * that differ in a single field. Where a helper returns a list, the whole list is compared, so
 * order, repeats and untouched fields count as well as membership.
 */
#include "requirements/documents/document_build_records.h"

#include <gtest/gtest.h>

using namespace fw;

// The excerpt has to be equal, not merely contained: "Submitted late" includes "Submitted" and is
// still dropped. The row of another student is dropped although everything it quotes fits.
TEST(DocumentBuildRecords, PersonalRowsRepeatTheCitationExactly)
{
    // The citation calls the field version where the row calls it source_version; both hold v2 and
    // must match across the two names.
    const Json citation{{"source_id", "gs"}, {"evidence_id", "e1"}, {"location_id", "r1"}, {"version", "v2"},
                        {"excerpt", "Submitted"}};
    const Json row{{"source_type", "personal_platform_record"}, {"subject_id", "u1"}, {"course_id", "c1"},
                   {"source_id", "gs"}, {"evidence_id", "e1"}, {"location_id", "r1"}, {"source_version", "v2"},
                   {"excerpt", "Submitted"}};
    Json longer = row;
    longer["excerpt"] = "Submitted late";
    Json otherStudent = row;
    otherStudent["subject_id"] = "u2";
    EXPECT_EQ(personalPlatformRowsForCitation({row, longer, otherStudent}, Json{{"user", "u1"}}, Json{{"course_id", "c1"}},
                                              citation),
              JsonList{row});
}

// The evidence must be a list with a record in it. An empty list, a bare record and a list of
// plain text each disqualify an otherwise equal entry.
TEST(DocumentBuildRecords, SupersededEntriesNeedSupersessionEvidence)
{
    const Json entry{{"candidate_id", "k1"}, {"qualification", "SUPERSEDED_SOURCE_PERIOD"},
                     {"supersession_evidence", {Json{{"excerpt", "moved"}}}}};
    Json empty = entry;
    empty["supersession_evidence"] = Json::array();
    Json object = entry;
    object["supersession_evidence"] = Json{{"excerpt", "moved"}};
    Json texts = entry;
    texts["supersession_evidence"] = {"moved"};
    EXPECT_EQ(supersededPeriodEntries({entry, empty, object, texts}, Json{{"candidate_id", "k1"}}), JsonList{entry});
}

TEST(DocumentBuildRecords, NameCitationsQuoteTheWholeName)
{
    // Builds a single citation; the field defaults to name, the one that counts here.
    const auto cites = [](const char* excerpt, const char* field = "name") {
        return JsonList{Json{{"field", field}, {"excerpt", excerpt}}};
    };
    // The name ends in a bracket, where a regular-expression word boundary would not match before
    // a blank.
    const QString unit = QStringLiteral("Unit 2 (Part A)");
    // Before a blank as well as before a word: nothing word-like may touch
    // the name on either side.
    EXPECT_TRUE(hasNameCitationQuotingName(cites("Read Unit 2 (Part A) before class"), unit));
    EXPECT_TRUE(hasNameCitationQuotingName(cites("Unit 2 (Part A)"), unit));
    EXPECT_FALSE(hasNameCitationQuotingName(cites("Unit 2 (Part A)x"), unit));
    // The excerpt fits, but it is cited for another field.
    EXPECT_FALSE(hasNameCitationQuotingName(cites("Unit 2 (Part A) before class", "scope"), unit));
    EXPECT_TRUE(hasNameCitationQuotingName(cites("Lab 3 opens"), QStringLiteral("Lab")));
    EXPECT_FALSE(hasNameCitationQuotingName(cites("Labs open"), QStringLiteral("Lab")));
    // Upper and lower case are told apart.
    EXPECT_FALSE(hasNameCitationQuotingName(cites("lab opens"), QStringLiteral("Lab")));
    EXPECT_FALSE(hasNameCitationQuotingName({}, QStringLiteral("Lab")));
}

TEST(DocumentBuildRecords, KeysAndSourceMarks)
{
    const std::vector<std::string> taskKeys{"task_id", "due_at", "completed", "completion", "submitted"};
    EXPECT_TRUE(lacksAllKeys(taskKeys, Json{{"name", "x"}}));
    // A key with a null value still counts as present.
    EXPECT_FALSE(lacksAllKeys(taskKeys, Json{{"completed", nullptr}}));
    // With no keys to look for, none can be found, so the answer is true.
    EXPECT_TRUE(lacksAllKeys({}, Json{{"completed", true}}));

    // Cites s1 twice but may appear in the result once. The false source_gap shows that marking
    // overwrites an existing value.
    const Json citing{{"id", "a"}, {"evidence", {Json{{"source_id", "s1"}}, Json{{"source_id", "s1"}}}}, {"source_gap", false}};
    const Json other{{"id", "b"}, {"evidence", {Json{{"source_id", "s2"}}}}};
    const Json bare{{"id", "c"}};
    EXPECT_EQ(candidatesCitingSource({citing, other, bare}, QStringLiteral("s1")), JsonList{citing});
    const JsonList marked = markCandidatesCitingSource({citing, other, bare}, QStringLiteral("s1"));
    Json expected = citing;
    expected["source_gap"] = true;
    expected["action_supported"] = false;
    expected["applicability_current"] = false;
    // The marked list keeps every candidate in its place; those that do not cite s1, even one
    // without evidence, come back unchanged.
    EXPECT_EQ(marked, (JsonList{expected, other, bare}));
}

TEST(DocumentBuildRecords, BindingFieldsOfAssociationInputs)
{
    const std::vector<std::string> keys{"saved_source_association_sha256", "saved_source_adjudication_sha256"};
    // One entry per key, in key order: an empty text stays an empty text, while an absent key
    // gives null.
    const auto projection = bindingFieldProjection(keys, Json{{"saved_source_association_sha256", ""}});
    ASSERT_EQ(projection.size(), 2u);
    EXPECT_EQ(projection[0].second, "");
    EXPECT_TRUE(projection[1].second.is_null());
    EXPECT_TRUE(allKeysHoldText(keys, Json{{keys[0], "a"}, {keys[1], "b"}}));
    EXPECT_FALSE(allKeysHoldText(keys, Json{{keys[0], "a"}, {keys[1], 7}}));
    // Empty text does not count as holding text, and neither does the number 7 above.
    EXPECT_FALSE(allKeysHoldText(keys, Json{{keys[0], "a"}, {keys[1], ""}}));
    EXPECT_TRUE(allKeysHoldText({}, Json::object()));
}

TEST(DocumentBuildRecords, LookupsByIDBindingAndPair)
{
    const Json a{{"id", "a"}};
    const Json b{{"id", "b"}};
    // Follows the order of the ids, not of the records: b is returned twice and the unknown z is
    // skipped.
    EXPECT_EQ(recordsForIDs({"b", "a", "b", "z"}, {a, b}), (JsonList{b, a, b}));

    const Json bound{{"input_binding", {{"sha", "x"}, {"count", 2}}}};
    // Bindings are compared as Json values, so key order does not matter and 2 equals 2.0.
    EXPECT_EQ(firstRecordWithInputBinding({a, bound}, Json{{"count", 2.0}, {"sha", "x"}}), bound);
    // A record without a binding matches an empty one, so a is found although bound comes first.
    EXPECT_EQ(firstRecordWithInputBinding({bound, a}, Json::object()), a);
    // Part of a binding is not enough; count is missing here.
    EXPECT_FALSE(firstRecordWithInputBinding({bound}, Json{{"sha", "x"}}));

    // A pair is matched as a set of ids: m2/m1 answers to m1 and m2 in either order, and m3/m3
    // answers to m3 alone.
    const JsonList pairs{Json{{"left_id", "m2"}, {"right_id", "m1"}}, Json{{"left_id", "m3"}, {"right_id", "m3"}}};
    EXPECT_TRUE(hasRecordForPair(pairs, {"m1", "m2"}));
    EXPECT_TRUE(hasRecordForPair(pairs, {"m3"}));
    EXPECT_FALSE(hasRecordForPair(pairs, {"m1", "m3"}));
}
