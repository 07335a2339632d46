// The rules of the saved-review lists: the five-key rejection of dated
// rows, the member order of display groups, the replacement of generic
// associated-date rows, tuple-set matching and the list row builders.
#include "requirements/views/dated_source_rows.h"
#include "requirements/views/saved_review_rows.h"

#include <gtest/gtest.h>

using namespace fw;

namespace {

const Json kSource{{"source_id", "syl"}, {"version", "3"}, {"evidence_id", "ev"}, {"location_id", "loc"},
                   {"excerpt", "Due Friday"}};

Json rejection(const Json& decision)
{
    return Json{{"review_decision", decision}, {"source", kSource}};
}

TEST(SavedAssociationRejectsRow, NeedsTheMemberNotSupportedAndAllFiveKeys)
{
    const Json item{{"id", "cand-1"}};
    const Json notSupported{{"member_id", "cand-1"}, {"association", "NOT_SUPPORTED"}};
    struct Case {
        const char* name;
        Json record;
        Json item;
        Json row;
        bool rejects;
    };
    const auto rowWithout = [](const char* key) { Json row = kSource; row.erase(key); return row; };
    const auto rowWith = [](const char* key, const Json& value) { Json row = kSource; row[key] = value; return row; };
    const Case cases[] = {
        {"full match", rejection(notSupported), item, kSource, true},
        {"another member", rejection(Json{{"member_id", "cand-2"}, {"association", "NOT_SUPPORTED"}}), item, kSource, false},
        {"supported", rejection(Json{{"member_id", "cand-1"}, {"association", "SUPPORTED"}}), item, kSource, false},
        {"no member id, item without id", rejection(Json{{"association", "NOT_SUPPORTED"}}), Json::object(), kSource, true},
        {"no member id, item with id", rejection(Json{{"association", "NOT_SUPPORTED"}}), item, kSource, false},
        {"row without location", rejection(notSupported), item, rowWithout("location_id"), false},
        {"row with empty excerpt", rejection(notSupported), item, rowWith("excerpt", ""), false},
        {"version written otherwise", rejection(notSupported), item, rowWith("version", "3.0"), false},
        {"excerpt with a trailing space", rejection(notSupported), item, rowWith("excerpt", "Due Friday "), false},
        {"version as a number", rejection(notSupported), item, rowWith("version", 3), false},
        {"decision not a record", Json{{"review_decision", "NOT_SUPPORTED"}, {"source", kSource}}, item, kSource, false},
        {"source not a record", Json{{"review_decision", notSupported}, {"source", Json::array()}}, item, kSource, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(savedAssociationRejectsRow(test.record, test.item, test.row), test.rejects);
    }
}

TEST(DisplayGroupOrder, MembersByPositionAndIdOfTheFirst)
{
    JsonList candidates(8, Json::object());
    candidates[2] = Json{{"id", " cand-2 "}};
    candidates[5] = Json{{"id", "cand-5"}};
    candidates[7] = Json{{"id", "cand-7"}};
    EXPECT_EQ(orderedDisplayGroup({7, 2, 5}, candidates), (OrderedDisplayGroup{{2, 5, 7}, QStringLiteral("cand-2")}));

    candidates[2] = Json{{"id", "UNKNOWN"}};
    EXPECT_EQ(orderedDisplayGroup({7, 2, 5}, candidates).id, QStringLiteral("unkeyed-2"));
    candidates[2] = Json{{"id", 2}};
    EXPECT_EQ(orderedDisplayGroup({5, 2}, candidates).id, QStringLiteral("unkeyed-2"));
}

TEST(AssociatedDateReplacement, RemovesGenericRowsOfTheSameQuoteOnly)
{
    const TextRecord genericA{{"label", kAssociatedDateLabel}, {"quote", "May 3"}};
    const TextRecord genericB{{"label", kAssociatedDateLabel}, {"quote", "May 9"}};
    const TextRecord other{{"label", "截止日期原文"}, {"quote", "May 3"}};
    std::vector<TextRecord> rows{genericA, other, genericA, genericB};
    const TextRecord specific{{"label", "这份来源的截止日期"}, {"quote", "May 3"}, {"role", "SOURCE_DUE_DATE"}};
    addReplacingDateRow(rows, specific);
    EXPECT_EQ(rows, (std::vector<TextRecord>{other, genericB, specific}));
    addReplacingDateRow(rows, specific);
    EXPECT_EQ(rows.size(), 3u) << "an equal row is not added twice";

    // A row that words the quote further replaces the rows of the bare quote.
    std::vector<TextRecord> worded{genericA, genericB};
    const TextRecord cancelled{{"label", "已取消"}, {"quote", "May 3 · 关联事件日期候选：UNKNOWN"}};
    addReplacingDateRow(worded, cancelled, QStringLiteral("May 3"));
    EXPECT_EQ(worded, (std::vector<TextRecord>{genericB, cancelled}));
}

TEST(TupleSetMatching, SharedTupleOrTheSameFurtherText)
{
    const QSet<QStringList> left{{QStringLiteral("a"), QStringLiteral("b")}};
    const QSet<QStringList> same{{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("c")}};
    const QSet<QStringList> longer{{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("")}};
    const QSet<QStringList> cased{{QStringLiteral("A"), QStringLiteral("b")}};
    EXPECT_TRUE(tupleSetsLetMatchingGoOn(left, same, std::nullopt, std::nullopt));
    EXPECT_FALSE(tupleSetsLetMatchingGoOn(left, longer, std::nullopt, std::nullopt));
    EXPECT_FALSE(tupleSetsLetMatchingGoOn(left, cased, QStringLiteral("x"), std::nullopt));
    EXPECT_TRUE(tupleSetsLetMatchingGoOn(left, cased, QStringLiteral("x"), QStringLiteral("x")));
    EXPECT_FALSE(tupleSetsLetMatchingGoOn(left, cased, QStringLiteral("x"), QStringLiteral("y")));
    EXPECT_FALSE(tupleSetsLetMatchingGoOn({}, {}, std::nullopt, std::nullopt));
}

TEST(SavedReviewListRows, ScheduleEntriesAndBackgroundAttributesNeedListsOfRecords)
{
    const Json entry{{"title", "Lecture"}};
    EXPECT_EQ(savedScheduleSectionRows(Json{{"entries", Json::array({entry, entry})}}).size(), 2u);
    EXPECT_TRUE(savedScheduleSectionRows(Json{{"entries", Json::array({entry, "x"})}}).empty());
    EXPECT_TRUE(savedScheduleSectionRows(Json::object()).empty());
    EXPECT_EQ(backgroundCourseAttributes(Json{{"attributes", Json::array({entry})}}), JsonList{entry});
    EXPECT_TRUE(backgroundCourseAttributes(Json{{"attributes", entry}}).empty()) << "a single record opens onto nothing";
}

} // namespace
