// When an item may show the full source passage around its quote, and the
// five-key test by which a rejected saved association hides a dated row.

#include "requirements/views/dated_source_rows.h"
#include "requirements/views/source_text_panels.h"

#include <functional>
#include <gtest/gtest.h>

namespace fw {
namespace {

const Json kPlace = {{"source_id", "s1"}, {"version", "v1"}, {"evidence_id", "e1"}, {"location_id", "l1"}};
const char* kBlock = "Lab Report: submit the lab report on Canvas. Late work loses points.";

Json at(const Json& extra)
{
    Json row = kPlace;
    row.update(extra);
    return row;
}

// An item whose every record agrees that the block is its own.
Json panelItem()
{
    const Json requirement = at({{"field", "requirement"}, {"relation_type", "DIRECT"},
                                 {"excerpt", "submit the lab report on Canvas"}, {"located_block_text", kBlock},
                                 {"source_title", "Syllabus"}, {"source_url", "https://x.edu/s"}});
    const Json name = at({{"field", "name"}, {"relation_type", "DIRECT"}, {"excerpt", "Lab Report:"}, {"location_id", "l2"}});
    return {{"id", "a"}, {"course_id", "c1"}, {"name", "Lab Report"}, {"evidence", {requirement, name}},
            {"student_presentation",
             {{"provenance",
               {{"evidence", {at({{"source_read_status", "SUCCESS_WITH_CONTENT"}}),
                              at({{"location_id", "l2"}, {"source_read_status", "SUCCESS_WITH_CONTENT"}})}}}}}},
            {"field_verification", {{"name", {{"state", "ACCEPTED"}, {"value", "Lab Report"}, {"evidence", {name}}}}}}};
}

Json merged(Json review, bool fresh)
{
    review["fresh"] = fresh;
    return review;
}

Json savedReview(const char* excerpt = kBlock)
{
    return {{"kind", "AUTOMATIC_OFFICIAL_SOURCE"}, {"source_id", "s1"}, {"evidence_id", "e1"}, {"location_id", "l1"},
            {"source_version", "v1"}, {"course_id", "c1"}, {"fresh", true}, {"read_status", "SUCCESS_WITH_CONTENT"},
            {"formal_task_permission", false}, {"excerpt", excerpt}};
}

TEST(SourceTextPanels, FullPassageOnlyWhenEveryRecordAgrees)
{
    const auto panels = fullSourceTextPanels(panelItem(), {savedReview()});
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].value(QStringLiteral("quote")), QString::fromUtf8(kBlock));
    EXPECT_EQ(panels[0].value(QStringLiteral("state")), QStringLiteral("UNIQUE_CURRENT_OWNER"));
    EXPECT_EQ(panels[0].value(QStringLiteral("source_title")), QStringLiteral("Syllabus"));

    const struct {
        const char* name;
        std::function<void(Json&, JsonList&)> change;
    } withheld[] = {
        {"stale source", [](Json& item, JsonList&) { item["source_stale"] = true; }},
        {"no course", [](Json& item, JsonList&) { item.erase("course_id"); }},
        {"block equals the excerpt",
         [](Json& item, JsonList&) { item["evidence"][0]["located_block_text"] = "submit the lab report on Canvas"; }},
        {"excerpt twice in the block",
         [](Json& item, JsonList&) {
             item["evidence"][0]["located_block_text"] = "submit the lab report on Canvas; submit the lab report on Canvas";
         }},
        {"unread provenance",
         [](Json& item, JsonList&) {
             item["student_presentation"]["provenance"]["evidence"][0]["source_read_status"] = "UNKNOWN";
         }},
        {"verified name differs", [](Json& item, JsonList&) { item["field_verification"]["name"]["value"] = "Lab"; }},
        {"name glued to a digit",
         [](Json& item, JsonList&) {
             item["evidence"][1]["excerpt"] = "Lab Report2";
             item["field_verification"]["name"]["evidence"][0]["excerpt"] = "Lab Report2";
         }},
        {"no saved review", [](Json&, JsonList& reviews) { reviews.clear(); }},
        {"a review that is not fresh", [](Json&, JsonList& reviews) { reviews.push_back(merged(savedReview(), false)); }},
        {"a review with surrounding blanks",
         [](Json&, JsonList& reviews) { reviews.push_back(savedReview(" Lab Report: submit the lab report on Canvas. Late work loses points. ")); }},
    };
    for (const auto& w : withheld) {
        Json item = panelItem();
        JsonList reviews{savedReview()};
        w.change(item, reviews);
        EXPECT_TRUE(fullSourceTextPanels(item, reviews).empty()) << w.name;
    }
}

TEST(SourceTextPanels, SharedPassagesCompeteWithoutAnOccurrenceDisplay)
{
    Json second = panelItem();
    second["id"] = "b";
    const auto displays = savedSourceReviewDisplays({panelItem(), second}, {savedReview()}, std::nullopt, {});
    ASSERT_EQ(displays.size(), 2);
    EXPECT_EQ(displays.value(QStringLiteral("a")).front().value(QStringLiteral("state")), QStringLiteral("COMPETING_OWNERS"));
    EXPECT_FALSE(displays.value(QStringLiteral("b")).front().contains(QStringLiteral("quote")));
    const auto repeated = savedSourceReviewDisplays({panelItem(), {{"id", "a"}}}, {savedReview()}, std::nullopt, {});
    // An id that two items carry competes even though only one claims it.
    ASSERT_EQ(repeated.value(QStringLiteral("a")).size(), 1u);
    EXPECT_EQ(repeated.value(QStringLiteral("a")).front().value(QStringLiteral("state")), QStringLiteral("COMPETING_OWNERS"));
    const auto alone = savedSourceReviewDisplays({panelItem()}, {savedReview()}, std::nullopt, {});
    EXPECT_EQ(alone.value(QStringLiteral("a")).front().value(QStringLiteral("state")), QStringLiteral("UNIQUE_CURRENT_OWNER"));
}

TEST(SavedAssociationRejectsRow, AllFiveKeysMustMatchUntrimmed)
{
    const Json row = at({{"excerpt", "Week 3"}});
    const Json record = {{"review_decision", {{"member_id", "a"}, {"association", "NOT_SUPPORTED"}}},
                         {"source", at({{"excerpt", "Week 3"}})}};
    const Json item = {{"id", "a"}};
    EXPECT_TRUE(savedAssociationRejectsRow(record, item, row));
    for (const char* key : {"source_id", "version", "evidence_id", "location_id", "excerpt"}) {
        Json changed = row;
        changed[key] = std::string(" ") + changed[key].get<std::string>();
        EXPECT_FALSE(savedAssociationRejectsRow(record, item, changed)) << key;
        Json missing = row;
        missing.erase(key);
        Json sourceMissing = record;
        sourceMissing["source"].erase(key);
        EXPECT_FALSE(savedAssociationRejectsRow(sourceMissing, item, missing)) << key;
    }
    EXPECT_FALSE(savedAssociationRejectsRow(record, {{"id", "b"}}, row));
    Json supported = record;
    supported["review_decision"]["association"] = "SUPPORTED";
    EXPECT_FALSE(savedAssociationRejectsRow(supported, item, row));
}

} // namespace
} // namespace fw
