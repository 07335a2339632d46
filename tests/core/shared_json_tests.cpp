// Shared documents: copies share one document until one of them changes it.
#include "core/shared_json.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(SharedJson, AChangedCopyGetsItsOwnDocumentAndTheOthersKeepTheOld)
{
    SharedJson original = Json{{"title", "essay"}};
    SharedJson copy = original;
    EXPECT_TRUE(copy.sharesDocumentWith(original));

    copy["title"] = "quiz";
    EXPECT_FALSE(copy.sharesDocumentWith(original));
    EXPECT_EQ(original, (Json{{"title", "essay"}}));
    EXPECT_EQ(copy, (Json{{"title", "quiz"}}));

    // A sole holder changes its document in place.
    const Json* before = &*copy;
    copy.edit()["due_at_utc"] = "2026-09-15T03:00:00Z";
    EXPECT_EQ(&*copy, before);
}

TEST(SharedJson, EmptyAndMovedFromHandlesAreEmptyObjectsThatChangeApart)
{
    SharedJson fresh;
    SharedJson other;
    EXPECT_EQ(fresh, Json::object());
    fresh["a"] = 1;
    EXPECT_EQ(other, Json::object());

    SharedJson moved = std::move(fresh);
    EXPECT_EQ(fresh, Json::object()); // NOLINT(bugprone-use-after-move): a moved-from handle stays usable
    EXPECT_EQ(moved, (Json{{"a", 1}}));

    // take() moves the document out when alone, copies it while shared.
    SharedJson kept = moved;
    const Json taken = std::move(moved).take();
    EXPECT_EQ(taken, (Json{{"a", 1}}));
    EXPECT_EQ(kept, (Json{{"a", 1}}));
    EXPECT_EQ(moved, Json::object()); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(std::move(kept).take(), (Json{{"a", 1}}));
}

TEST(SharedJson, WritesAsTheDocumentItHolds)
{
    const SharedJsonList list = sharedDocuments({Json{{"a", 1}}, Json::array({2})});
    EXPECT_EQ(Json(list), Json::parse(R"([{"a": 1}, [2]])"));
}

} // namespace
} // namespace fw
