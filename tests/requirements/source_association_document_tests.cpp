// The whole requirements document with the saved source associations on:
// the stand-in root's document with one saved association, its typed
// adjudications and one additional batch is the golden document, and
// building it twice gives the same bytes.

#include "golden_json.h"
#include "source_association_fixture.h"

#include "requirements/documents/isolated_requirement_document.h"
#include "support/requirement_root_builder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace fw {
namespace {

using test::RequirementRootBuilder;
using test::SourceAssociationFixture;

QByteArray writeSaved(RequirementRootBuilder& root, const QString& relative, const Json& value, int indent)
{
    const QByteArray bytes = QByteArray::fromStdString(value.dump(indent));
    root.writeFile(relative, bytes);
    return bytes;
}

// The six profile keys of one saved association under a folder.
Json saveInputs(RequirementRootBuilder& root, const SourceAssociationFixture& fixture, const QString& folder, int indent)
{
    Json keys = Json::object();
    const auto put = [&](const char* name, const char* file, const Json& value) {
        const QString path = QStringLiteral("inputs/") + folder + QLatin1Char('/') + QString::fromLatin1(file);
        keys[std::string(name) + "_read"] = path.toStdString();
        keys[std::string(name) + "_sha256"] = sha256Hex(writeSaved(root, path, value, indent)).toStdString();
    };
    put("saved_source_association", "association.json", fixture.savedFile());
    put("saved_source_adjudication", "adjudications.json", Json(fixture.adjudications));
    put("saved_source_adjudication_provenance", "provenance.json", fixture.provenance);
    return keys;
}

TEST(SourceAssociationDocument, TheStandInRootWithSavedAssociationsIsStable)
{
    RequirementRootBuilder root;
    root.write();
    // The proposal carries the document's input fingerprints, which the
    // first write fixed (they cover the reads, not the output).
    QFile output(root.root() + QStringLiteral("/outputs/isolated_requirements.json"));
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    const Json fingerprints = parseJsonObject(output.readAll()).value_or(Json())["input_fingerprints"];
    ASSERT_TRUE(fingerprints.is_object());

    SourceAssociationFixture fixture;
    fixture.proposal["source_input_fingerprints"] = fingerprints;
    // The two quiz items, their captured source and its reviewed blocks join
    // the stand-in course, so the association can hold end to end.
    const std::string observed = root.output["automatic_source_reviews"][0]["observed_at"];
    for (const Json& saved : fixture.savedSourceReviews) {
        Json review = root.output["automatic_source_reviews"][0];
        for (const char* key : {"source_id", "source_version", "evidence_id", "location_id", "excerpt"})
            review[key] = saved[key];
        review["id"] = "asr-" + saved["location_id"].get<std::string>();
        root.output["automatic_source_reviews"].push_back(review);
    }
    Json health = root.output["source_health"][0];
    health["source_id"] = "src-1";
    health["content_version"] = "v1";
    root.output["source_health"].push_back(health);
    for (Json item : fixture.items) {
        item["candidate_id"] = item["id"];
        item["verification_state"] = "NEEDS_CONFIRMATION";
        item["mandatory"] = false;
        root.output["items"].push_back(item);
    }
    root.profile["course_action_candidates"] = true;
    root.profile["allow_new_model_calls"] = false;
    root.profile["saved_source_association_enabled"] = true;
    root.profile["saved_source_adjudication_enabled"] = true;
    root.profile.update(saveInputs(root, fixture, QStringLiteral("current"), 2));
    const Json batch = saveInputs(root, fixture, QStringLiteral("batch-1"), 4);
    root.profile["saved_source_association_additional_inputs"] = Json::array({batch});
    root.output["provisional_source_associations"] = fixture.proposal;
    root.output["additional_source_association_batches"] = Json::array({Json{{"state", "CURRENT_PINNED_REVIEW"},
                                                                              {"input_pins", batch},
                                                                              {"association", fixture.proposal},
                                                                              {"adjudications", Json::object()}}});
    root.write();

    const auto build = [&] {
        Json document = buildIsolatedRequirementDocument(root.root(), RequirementRootBuilder::referenceTime(), true);
        // The temporary root's profile digest varies per run.
        document.erase("profile_sha256");
        return document;
    };
    const Json first = build();
    EXPECT_EQ(first.dump(2), build().dump(2));
    EXPECT_NE(stringValue(first, "status"), QStringLiteral("INCOMPLETE")) << first.dump(2);
    EXPECT_EQ(first["validated_additional_source_association_batches"].size(), 1u) << first.dump(2);
    EXPECT_TRUE(first.contains("validated_source_associations"));
    // The current review and the batch each hold their edge and accept the
    // adjudication of the two quiz items.
    EXPECT_EQ(first["validated_source_associations"]["edges"].size(), 2u);
    for (const Json& row : first["validated_semantic_adjudications"])
        EXPECT_EQ(row["state"], "AI_ADJUDICATED_DIRECT_OCCURRENCE");
    EXPECT_EQ(first["validated_semantic_adjudications"].size(), 2u);
    Json golden = first;
    golden.erase("input_fingerprints");
    golden["provisional_source_associations"].erase("source_input_fingerprints");
    test::expectMatchesGolden(golden, QStringLiteral("source_association/expected_document.json"));
}

} // namespace
} // namespace fw
