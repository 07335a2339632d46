/*
 * Pins the helpers that compare and copy citation records, and the checks that refuse malformed
 * review data. The citation helpers take JSON records and answer with a list, a set, a new record
 * or a yes or no; in these cases missing fields become empty texts, nulls or a "no" instead of
 * errors. The review checks instead throw a PlatformError, which expectCorrupt catches and
 * inspects. Each test builds its own records, so none depends on another.
 */
#include "core/platform_error.h"
#include "platform/read_error.h"
#include "requirements/documents/citation_identity.h"
#include "requirements/documents/review_requirements.h"

#include <gtest/gtest.h>

using namespace fw;

TEST(CitationIdentity, FourTextsInOrderWithEmptyForMissing)
{
    // The number in evidence_id is not text, so it counts as missing, and source_version is not
    // used in place of version. The result is "s", "v" and two empty texts.
    const Json record{{"source_id", "s"}, {"version", "v"}, {"evidence_id", 3}, {"source_version", "other"},
                      {"excerpt", "x"}};
    EXPECT_EQ(citationIdentity(record), (QStringList{"s", "v", "", ""}));
    // An absent location and an empty one cite the same place.
    Json withEmpty = record;
    withEmpty["location_id"] = "";
    EXPECT_EQ(citationIdentity(withEmpty), citationIdentity(record));
    // Even a value that is not an object gives four texts, so a caller can compare by position.
    EXPECT_EQ(citationIdentity(Json::array()), (QStringList{"", "", "", ""}));
}

TEST(CitationRecord, CopiesValuesAsTheyAreAndReadsTheSourceVersion)
{
    // The version in the result comes from source_version, "v2", and the entry's own version is
    // passed over. The absent source_url becomes null, observed_at stays a number, and the extra
    // key is left out.
    const Json entry{{"source_id", "s"}, {"source_version", "v2"}, {"version", "ignored"}, {"evidence_id", "e"},
                     {"location_id", "l"}, {"excerpt", "x"}, {"observed_at", 17}, {"extra", true}};
    EXPECT_EQ(citationRecord(entry), Json::parse(R"({"source_id":"s","version":"v2","evidence_id":"e",
        "location_id":"l","excerpt":"x","source_url":null,"observed_at":17})"));
    // A quote record without source_version gets a null version.
    EXPECT_TRUE(citationRecord(Json{{"version", "v"}})["version"].is_null());
}

TEST(PairMemberSet, OneMemberWhenBothSidesAgree)
{
    // The result is a set, so swapping left and right would not change it.
    EXPECT_EQ(pairMemberSet(Json{{"left_member_id", "a"}, {"right_member_id", "b"}}), (QSet<QString>{"a", "b"}));
    EXPECT_EQ(pairMemberSet(Json{{"left_member_id", "a"}, {"right_member_id", "a"}}), (QSet<QString>{"a"}));
    // Both missing ids read as empty text and fall together into one member, so the set is not
    // empty.
    EXPECT_EQ(pairMemberSet(Json::object()), (QSet<QString>{""}));
}

TEST(SharesSourceVersionEvidence, CandidateTextsMustBePresentAndEqual)
{
    // The candidate's location has no counterpart in the records below, and the first still
    // matches: only source, version and evidence are compared.
    const Json candidate{{"source_id", "s"}, {"version", "v"}, {"evidence_id", "e"}, {"location_id", "l1"}};
    EXPECT_TRUE(sharesSourceVersionEvidence(Json{{"source_id", "s"}, {"version", "v"}, {"evidence_id", "e"}}, candidate));
    EXPECT_FALSE(sharesSourceVersionEvidence(Json{{"source_id", "s"}, {"version", "v2"}, {"evidence_id", "e"}}, candidate));
    // Two empty texts never agree here.
    EXPECT_FALSE(sharesSourceVersionEvidence(Json{{"source_id", "s"}, {"version", "v"}},
                                             Json{{"source_id", "s"}, {"version", "v"}}));
}

TEST(HasReadSourceBacking, FourNonEmptyTextsReadWithContent)
{
    const Json record{{"source_id", "s"}, {"version", "v"}, {"evidence_id", "e"}, {"location_id", "l"}};
    Json read = record;
    read["source_read_status"] = "SUCCESS_WITH_CONTENT";
    Json unread = record;
    unread["source_read_status"] = "SUCCESS_EMPTY";
    // The unread entry stands first on purpose. It cites the same place, so the search must go on
    // past a match without content to find the one that was read.
    EXPECT_TRUE(hasReadSourceBacking(record, {unread, read}));
    EXPECT_FALSE(hasReadSourceBacking(record, {unread}));
    EXPECT_FALSE(hasReadSourceBacking(record, {}));
    Json noLocation = record;
    noLocation["location_id"] = "";
    Json readNoLocation = read;
    readNoLocation["location_id"] = "";
    // Both sides agree on the empty location, yet that is not enough: all four texts must be
    // filled.
    EXPECT_FALSE(hasReadSourceBacking(noLocation, {readNoLocation}));
}

TEST(HasOwnedReference, MemberFieldAndExactQuote)
{
    const JsonList refs{Json{{"original_id", "m1"}, {"field", "due_at"}, {"quote", "Due May 3"}}};
    EXPECT_TRUE(hasOwnedReference(QStringLiteral("due_at"), QStringLiteral("Due May 3"), refs, QStringLiteral("m1")));
    EXPECT_FALSE(hasOwnedReference(QStringLiteral("due_at"), QStringLiteral("Due May 3"), refs, QStringLiteral("m2")));
    EXPECT_FALSE(hasOwnedReference(QStringLiteral("name"), QStringLiteral("Due May 3"), refs, QStringLiteral("m1")));
    // The start of a stored quote is not accepted; the whole text must be equal.
    EXPECT_FALSE(hasOwnedReference(QStringLiteral("due_at"), QStringLiteral("Due May"), refs, QStringLiteral("m1")));
    // An empty quote is refused even when the stored quote is empty too and the member and field
    // match.
    EXPECT_FALSE(hasOwnedReference(QStringLiteral("due_at"), QString(), {Json{{"original_id", "m1"}, {"field", "due_at"}, {"quote", ""}}},
                                   QStringLiteral("m1")));
}

namespace {

// Runs the call and expects the corrupt-file error with no extra user info. The explicit failure
// after the call matters, because a call that returns normally would otherwise pass unnoticed. An
// exception of another type is not caught here and fails the test through GoogleTest.
void expectCorrupt(const std::function<void()>& call)
{
    try {
        call();
        ADD_FAILURE() << "no error thrown";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.domain(), fileReadErrorDomain);
        EXPECT_EQ(error.code(), fileReadCorruptFileCode);
        EXPECT_TRUE(error.userInfo().empty());
    }
}

} // namespace

TEST(ReviewRequirements, RefusedInputsThrowTheCorruptFileError)
{
    EXPECT_NO_THROW(requireReviewCondition(true));
    expectCorrupt([] { requireReviewCondition(false); });

    // "mixed" holds one text and one number, to show that a single wrong element refuses the whole
    // list.
    const Json record{{"texts", {"a", "b"}}, {"mixed", {"a", 1}}, {"objects", {Json::object()}}, {"empty", Json::array()},
                      {"text", "a"}};
    EXPECT_EQ(requireReviewField(record, "texts", ReviewFieldType::TextList), Json({"a", "b"}));
    EXPECT_EQ(requireReviewField(record, "objects", ReviewFieldType::ObjectList).size(), 1u);
    // An empty list has no element of the wrong kind, so it passes for either list type.
    EXPECT_TRUE(requireReviewField(record, "empty", ReviewFieldType::TextList).empty());
    EXPECT_TRUE(requireReviewField(record, "empty", ReviewFieldType::ObjectList).empty());
    expectCorrupt([&] { requireReviewField(record, "mixed", ReviewFieldType::TextList); });
    expectCorrupt([&] { requireReviewField(record, "texts", ReviewFieldType::ObjectList); });
    // A lone text is not turned into a list of one, and an absent key is refused in the same way
    // as a wrong type.
    expectCorrupt([&] { requireReviewField(record, "text", ReviewFieldType::TextList); });
    expectCorrupt([&] { requireReviewField(record, "absent", ReviewFieldType::TextList); });
    expectCorrupt([] { requireReviewField(Json::object(), "texts", ReviewFieldType::TextList); });
}
