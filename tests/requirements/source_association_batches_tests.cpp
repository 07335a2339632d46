// The source association overlay: the document's own saved association,
// the action occurrence display built from its adjudications, and the
// additional batches the profile lists, each validated on copies and
// merged only when it holds.

#include "source_association_fixture.h"

#include "requirements/documents/source_association_batches_overlay.h"
#include "requirements/reviews/canonical_json.h"

#include <functional>
#include <gtest/gtest.h>

namespace fw {
namespace {

using test::SavedAssociationRoot;
using test::SourceAssociationFixture;

// Gaps are compared with this as whole objects, so a gap entry with the same state and one more
// key would not be counted.
const Json kBatchGap{{"state", "ADDITIONAL_SOURCE_BATCH_UNVERIFIED_KEEP_MEMBERS"}};

// Wraps one item as a group of its own. BatchWorld puts quiz-a and quiz-b into two such groups, so
// a later group holding both ids shows that the overlay joined them.
Json oneMemberGroup(const Json& item)
{
    return Json{{"lane", "PRIMARY"},
                {"member_ids", Json::array({item["id"]})},
                {"members", Json::array({item})},
                {"relations", Json::array()},
                {"requirement_aspects", Json::array()},
                {"source_object_grading_aspects", Json::array()}};
}

struct BatchWorld {
    SourceAssociationFixture fixture;
    SavedAssociationRoot root;
    Json profile;
    Json document;

    // The fixture has already built itself when this body runs. root.profile() writes the current
    // review's three files under inputs/ with indent 2 and pins them. The profile and document are
    // copies, so a later change to the fixture does not reach them.
    BatchWorld()
    {
        profile = root.profile(fixture);
        document = fixture.document();
        document["validated_relation_display"] =
            Json{{"groups", Json::array({oneMemberGroup(fixture.items[0]), oneMemberGroup(fixture.items[1])})}};
    }

    // The same review saved again under its own folder, with other bytes
    // (and so other pins) when the indent differs.
    Json addBatch(const QString& folder, int indent)
    {
        // The indent decides the digests and the folder changes only the paths. Indent 2 repeats
        // the bytes of the current review and so its three digests, while indent 4 gives new ones.
        // Two folders written with indent 4 share their digests.
        const Json keys = root.writeInputs(fixture, QStringLiteral("inputs/") + folder + QLatin1Char('/'), indent);
        addBatchRecord(keys, keys);
        return keys;
    }

    // Adds one profile input and one document batch at the same position, which keeps the two
    // lists equally long. The two arguments are separate so that a case can make the batch's pins
    // disagree with the profile's input.
    void addBatchRecord(const Json& input, const Json& pins)
    {
        profile["saved_source_association_additional_inputs"].push_back(input);
        document["additional_source_association_batches"].push_back(Json{{"state", "CURRENT_PINNED_REVIEW"},
                                                                          {"input_pins", pins},
                                                                          {"association", fixture.proposal},
                                                                          {"adjudications", Json::object()}});
    }

    Json apply() const
    {
        // The overlay changes its argument in place, so it gets a copy and the world's own
        // document stays as it was set up.
        Json result = document;
        applyAdditionalSourceAssociationBatches(root.root(), profile, result);
        return result;
    }
};

// Returns the outcome states in batch order. A missing list and an empty list both come back as no
// states, so the shape cases test separately whether the key is present.
QStringList outcomeStates(const Json& document)
{
    QStringList states;
    for (const Json& outcome : dictionaryArrayValue(document, "validated_additional_source_association_batches"))
        states << stringValue(outcome, "state");
    return states;
}

TEST(SourceAssociationBatches, TheCurrentReviewAloneBuildsTheOccurrenceDisplay)
{
    const BatchWorld world;
    // The profile names no additional inputs and the document has no batches. This run leaves no
    // outcome list at all, unlike an explicit empty array, which yields an empty list in the shape
    // cases.
    const Json result = world.apply();
    EXPECT_EQ(result["gaps"], Json::array());
    EXPECT_FALSE(result.contains("validated_additional_source_association_batches"));
    ASSERT_TRUE(result.contains("validated_action_occurrence_display")) << result.dump(2);
    const Json& groups = result["validated_action_occurrence_display"]["groups"];
    ASSERT_EQ(groups.size(), 1u);
    // The two one-member groups of the starting display have become one group with both ids.
    EXPECT_EQ(groups[0]["member_ids"], Json::array({"quiz-a", "quiz-b"}));
    EXPECT_EQ(result["validated_semantic_adjudications"][0]["state"], "AI_ADJUDICATED_DIRECT_OCCURRENCE");
}

TEST(SourceAssociationBatches, BatchConfigurationShapes)
{
    // One configuration of the additional batches, with the outcome states expected in order and
    // the number of kBatchGap entries expected among the gaps.
    struct Case {
        const char* name;
        std::function<void(BatchWorld&)> setUp;
        QStringList outcomes;
        // Whether the outcome key must exist. It is false where the configuration is refused as a
        // whole or the overlay is off, and true even for an empty list of batches.
        bool outcomeList;
        std::size_t batchGaps;
    };
    const QString accepted = QStringLiteral("CURRENT_PINNED_REVIEW");
    const QString rejected = QStringLiteral("UNVERIFIED_KEEP_MEMBERS");
    const std::vector<Case> cases{
        {"additional inputs null", [](BatchWorld& w) { w.profile["saved_source_association_additional_inputs"] = nullptr; },
         {}, false, 1},
        {"additional inputs a text", [](BatchWorld& w) { w.profile["saved_source_association_additional_inputs"] = "x"; },
         {}, false, 1},
        {"two inputs and one batch",
         [](BatchWorld& w) {
             w.addBatch(QStringLiteral("one"), 4);
             // The first input is repeated without a second batch, giving two inputs against one
             // batch. The whole configuration is then refused with one gap, and the valid first
             // batch gets no outcome either.
             w.profile["saved_source_association_additional_inputs"].push_back(
                 w.profile["saved_source_association_additional_inputs"][0]);
         },
         {}, false, 1},
        {"the association overlay off",
         [](BatchWorld& w) {
             w.addBatch(QStringLiteral("one"), 4);
             // The batch itself is well formed. With the overlay off it must leave neither an
             // outcome nor a gap.
             w.profile["saved_source_association_enabled"] = false;
         },
         {}, false, 0},
        {"no inputs and no batches",
         [](BatchWorld& w) { w.profile["saved_source_association_additional_inputs"] = Json::array(); }, {}, true, 0},
        {"one batch under its own pins", [](BatchWorld& w) { w.addBatch(QStringLiteral("one"), 4); }, {accepted}, true, 0},
        {"the current review's pins again", [](BatchWorld& w) { w.addBatch(QStringLiteral("same"), 2); }, {rejected}, true, 1},
        {"the same pins under two paths",
         [](BatchWorld& w) {
             w.addBatch(QStringLiteral("one"), 4);
             // Both batches are written with indent 4, so their digests are equal and only their
             // paths differ. The second counts as a repeat of the first and is rejected.
             w.addBatch(QStringLiteral("two"), 4);
         },
         {accepted, rejected}, true, 1},
        {"a seventh key",
         [](BatchWorld& w) {
             Json keys = w.root.writeInputs(w.fixture, QStringLiteral("inputs/one/"), 4);
             // The input and the batch's pins carry the same extra key, so they still agree and
             // the rejection comes from the key itself.
             keys["note"] = "x";
             w.addBatchRecord(keys, keys);
         },
         {rejected}, true, 1},
        {"an empty text",
         [](BatchWorld& w) {
             Json keys = w.root.writeInputs(w.fixture, QStringLiteral("inputs/one/"), 4);
             // All six keys are present and both sides agree, which leaves the empty value as the
             // one difference from an accepted batch.
             keys["saved_source_adjudication_read"] = "";
             w.addBatchRecord(keys, keys);
         },
         {rejected}, true, 1},
        {"batch pins differ from the input",
         [](BatchWorld& w) {
             const Json keys = w.root.writeInputs(w.fixture, QStringLiteral("inputs/one/"), 4);
             Json pins = keys;
             // One path differs while the digests stay equal, so matching digests alone must not
             // be enough to pair a batch with its input.
             pins["saved_source_association_read"] = "inputs/other.json";
             w.addBatchRecord(keys, pins);
         },
         {rejected}, true, 1},
        {"a batch that does not validate",
         [](BatchWorld& w) {
             Json keys = w.root.writeInputs(w.fixture, QStringLiteral("inputs/one/"), 4);
             // Sixty-four hex digits keep the form of a SHA-256 digest, but they do not match the
             // bytes written, so the batch fails against its file and not for its shape.
             keys["saved_source_association_sha256"] = std::string(64, 'f');
             w.addBatchRecord(keys, keys);
         },
         {rejected}, true, 1},
        {"three batches, two rejected",
         [](BatchWorld& w) {
             w.addBatch(QStringLiteral("one"), 4);
             w.addBatch(QStringLiteral("two"), 4);
             // The second batch repeats the digests of the first, and this one, with indent 2,
             // repeats those of the current review. Two rejections still add a single gap.
             w.addBatch(QStringLiteral("three"), 2);
         },
         {accepted, rejected, rejected}, true, 1},
    };
    for (const Case& c : cases) {
        // A new world per case gives it its own temporary folder, profile and document, so no
        // batch carries over from one case to the next.
        BatchWorld world;
        c.setUp(world);
        const Json result = world.apply();
        EXPECT_EQ(result.contains("validated_additional_source_association_batches"), c.outcomeList) << c.name;
        EXPECT_EQ(outcomeStates(result), c.outcomes) << c.name;
        const JsonList gaps = dictionaryArrayValue(result, "gaps");
        // The matching gaps are counted instead of comparing the whole list, so other gaps do not
        // disturb a case.
        EXPECT_EQ(static_cast<std::size_t>(std::count(gaps.begin(), gaps.end(), kBatchGap)), c.batchGaps) << c.name;
        // Where outcomes are listed, the merged lists must exist too, even if the batches were
        // rejected or there were none.
        if (c.outcomeList) {
            EXPECT_TRUE(result.contains("validated_source_action_occurrences")) << c.name;
            EXPECT_TRUE(result.contains("validated_semantic_adjudications")) << c.name;
        }
    }
}

TEST(SourceAssociationBatches, AnAcceptedBatchIsMergedAndRecorded)
{
    BatchWorld world;
    const Json keys = world.addBatch(QStringLiteral("one"), 4);
    const Json result = world.apply();
    ASSERT_EQ(outcomeStates(result), QStringList{QStringLiteral("CURRENT_PINNED_REVIEW")});
    EXPECT_EQ(result["validated_additional_source_association_batches"][0],
              (Json{{"state", "CURRENT_PINNED_REVIEW"},
                    {"input_pins_sha256", sortedJSONSHA256(keys).toStdString()},
                    {"independent_original_response_sha256", world.fixture.envelope["original_response_sha256"]}}));
    // One edge comes from the current review and one from the batch. They describe the same pair
    // and are both kept, so merging does not remove duplicates.
    EXPECT_EQ(result["validated_source_associations"]["edges"].size(), 2u);
    EXPECT_EQ(result["validated_source_associations"]["contract"], "validated-provisional-source-association-1");
    EXPECT_EQ(result["validated_source_action_occurrences"].size(), 2u);
    // The second build starts from the first display, which already shows
    // the pair: both rows are skipped, not held, and nothing new is built.
    const Json& rows = result["validated_semantic_adjudications"];
    ASSERT_EQ(rows.size(), 2u);
    for (const Json& row : rows)
        EXPECT_EQ(row["pair_display_permission"], true);
    EXPECT_FALSE(result.contains("validated_action_occurrence_display"));
}

TEST(SourceAssociationBatches, ABatchAcceptedWhileTheCurrentReviewFailedCarriesOnlyItsLists)
{
    BatchWorld world;
    // Breaks the pin of the current review after its files were written. The batch added next has
    // pins of its own and is not affected.
    world.profile["saved_source_association_sha256"] = std::string(64, '0');
    world.addBatch(QStringLiteral("one"), 4);
    const Json result = world.apply();
    EXPECT_EQ(outcomeStates(result), QStringList{QStringLiteral("CURRENT_PINNED_REVIEW")});
    Json keys = Json::array();
    for (const auto& [key, value] : result["validated_source_associations"].items())
        keys.push_back(key);
    // The comparison covers the whole key list, so it also shows that the contract, present when
    // the current review holds, is missing here.
    EXPECT_EQ(keys, Json::array({"edges", "held", "review_flags", "unresolved"}));
    // The one gap belongs to the current review. The accepted batch adds none.
    EXPECT_EQ(result["gaps"], Json::array({Json{{"state", "PROVISIONAL_SOURCE_ASSOCIATION_UNVERIFIED_KEEP_MEMBERS"}}}));
}

} // namespace
} // namespace fw
