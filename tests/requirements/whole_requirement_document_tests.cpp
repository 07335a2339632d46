// The whole requirements document with every saved-review overlay on at
// once, loaded from one requirement root the way the application loads it:
// the engine's relation display over all candidates, a saved source
// association with its typed adjudications and one additional batch, a
// saved shared rule review, and a current and an additional direct source
// review, each with its saved view, that contradict each other on one pair.
// The result is the golden document, and building it twice gives the same
// bytes.

#include "direct_review_golden.h"
#include "golden_json.h"
#include "shared_rule_review_fixture.h"
#include "source_association_fixture.h"

#include "requirements/documents/isolated_requirement_document.h"
#include "requirements/reviews/direct_source_review.h"
#include "support/requirement_root_builder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace fw {
namespace {

using test::GoldenDirectReview;
using test::RequirementRootBuilder;
using test::SharedRuleReviewFixture;
using test::SourceAssociationFixture;

const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-03-02T08:00:00Z"), Qt::ISODate);
const char* const kObserved = "2026-03-01T08:00:00Z";
const char* const kSharedRulePath = "inputs/shared_rule_review.json";

Json health(const char* source, const char* version)
{
    return Json{{"source_id", source},
                {"content_version", version},
                {"last_successful_at", kObserved},
                {"freshness_threshold_seconds", 604800},
                {"read_status", "SUCCESS_WITH_CONTENT"},
                {"fresh", true}};
}

Json automaticReview(const Json& saved, const char* name, const char* kind)
{
    return Json{{"id", "asr-" + saved["source_id"].get<std::string>() + "-" + saved["location_id"].get<std::string>()},
                {"name", name},
                {"kind", kind},
                {"course_id", saved["course_id"]},
                {"source_id", saved["source_id"]},
                {"source_version", saved["source_version"]},
                {"evidence_id", saved["evidence_id"]},
                {"location_id", saved["location_id"]},
                {"excerpt", saved["excerpt"]},
                {"projection_origin", "AUTOMATIC_ALL_LOCATED_BLOCKS"},
                {"formal_task_permission", false},
                {"personal_state", "UNKNOWN"},
                {"observed_at", kObserved},
                {"fresh", true}};
}

Json candidate(Json item)
{
    item["candidate_id"] = item["id"];
    item["verification_state"] = "NEEDS_CONFIRMATION";
    item["mandatory"] = false;
    return item;
}

// One requirement root holding every saved review; write() lays it down.
struct WholeDocumentRoot {
    RequirementRootBuilder root;
    GoldenDirectReview direct = GoldenDirectReview::load();
    Json directDocument = test::readGoldenJson(QStringLiteral("direct_source_view/document.json"));
    SourceAssociationFixture association;
    // The additional batch proves another pair of the same quiz page.
    SourceAssociationFixture batch = otherPair();
    SharedRuleReviewFixture sharedRule{"src-rules"};

    static SourceAssociationFixture otherPair()
    {
        SourceAssociationFixture fixture;
        fixture.items = {SourceAssociationFixture::item("quiz-c"), SourceAssociationFixture::item("quiz-d")};
        fixture.payload["candidates"] = Json::array(
            {SourceAssociationFixture::candidate("c3", "quiz-c"), SourceAssociationFixture::candidate("c4", "quiz-d")});
        fixture.relationships[0]["left"] = "c3";
        fixture.relationships[0]["right"] = "c4";
        fixture.adjudicationBase["candidate_ids"] = Json::array({"quiz-c", "quiz-d"});
        fixture.build();
        return fixture;
    }

    WholeDocumentRoot()
    {
        // Three courses: the direct reviews decide course-101's quizzes, the
        // association and the shared rule are about course 101's.
        const Json courses = Json::array({"101", "course-101", "course-202"});
        root.profile["courses"] = courses;
        root.profile.erase("coverage_read");
        root.setRead(QStringLiteral("reads/announcement.json"),
                     Json{{"source_id", "ann-1"}, {"title", "Lab week"}, {"read_at", kObserved}});
        root.output.erase("course_coverage");
        root.output["courses"] = courses;
        root.output["display_reference_time"] = directDocument["display_reference_time"];
        root.profile["course_action_candidates"] = true;
        root.profile["allow_new_model_calls"] = false;
        // The input fingerprints cover the reads only, so a first write fixes
        // them for the proposal and the relation display that name them.
        root.write();
    }

    Json inputFingerprints() const
    {
        QFile output(root.root() + QStringLiteral("/outputs/isolated_requirements.json"));
        EXPECT_TRUE(output.open(QIODevice::ReadOnly));
        return parseJsonObject(output.readAll()).value_or(Json())["input_fingerprints"];
    }

    QByteArray save(const QString& relative, const QByteArray& bytes)
    {
        root.writeFile(relative, bytes);
        return bytes;
    }

    // The sources and candidates of the direct reviews: two quizzes of
    // course-101 whose report pairs them as one source object.
    void addDirectReviewSources()
    {
        // The announcement's review of the default root is left out.
        root.output["automatic_source_reviews"] = test::engineAutomaticReviews(directDocument);
        Json sources = Json::array();
        for (Json entry : directDocument["source_health"]) {
            entry["last_successful_at"] = kObserved;
            sources.push_back(entry);
        }
        Json announcement = root.output["source_health"][0];
        announcement["last_successful_at"] = kObserved;
        sources.push_back(announcement);
        root.output["source_health"] = sources;
        // m2's date cited an older version of its page, which would withdraw
        // it; the essay of the other course cites nothing.
        Json items = Json::array({directDocument["items"][0], directDocument["items"][1]});
        items[1]["evidence"][2]["version"] = "v7";
        root.output["items"] = Json::array();
        for (const Json& item : items)
            root.output["items"].push_back(candidate(item));
        root.output["source_attributes"] = Json::array();
        // The reviews saw m2's date evidence bound to its current page.
        direct.sourceInput["complete_source_context"]["candidate_inventory"][1]["unbound_source_evidence"] = 0;
    }

    void addAssociationSources()
    {
        for (const Json& saved : association.savedSourceReviews)
            root.output["automatic_source_reviews"].push_back(automaticReview(saved, "Quizzes", "PAGE"));
        root.output["source_health"].push_back(health("src-1", "v1"));
        for (const Json& item : association.items)
            root.output["items"].push_back(candidate(item));
        for (const Json& item : batch.items)
            root.output["items"].push_back(candidate(item));
    }

    void addSharedRuleSources()
    {
        for (const Json& saved : sharedRule.document["saved_source_reviews"])
            root.output["automatic_source_reviews"].push_back(automaticReview(saved, "Syllabus", "SYLLABUS"));
        root.output["source_health"].push_back(health("src-rules", "v7"));
        for (const Json& item : sharedRule.document["items"])
            root.output["items"].push_back(candidate(item));
        for (auto& [handle, block] : sharedRule.proof["blocks"].items())
            block["observed_at"] = "2026-03-01T08:00:00.000Z";
    }

    // The engine's relation display: every candidate, no projected group,
    // so each is shown alone until the association groups its pair.
    void addRelationDisplay(const Json& fingerprints)
    {
        Json candidates = Json::array();
        Json memberIDs = Json::array();
        Json versions = Json::object();
        for (const Json& item : root.output["items"]) {
            candidates.push_back(Json{{"c", "k-" + item["id"].get<std::string>()},
                                      {"original_id", item["id"]},
                                      {"proof", Json::array()}});
            memberIDs.push_back(item["id"]);
        }
        for (const Json& entry : root.output["source_health"])
            versions[entry["source_id"].get<std::string>()] = entry["content_version"];
        root.output["automatic_relation_display"] =
            Json{{"contract", "saved-requirement-relation-display-1"},
                 {"formal_task_permission", false},
                 {"canonical_permission", false},
                 {"user", root.profile["user"]},
                 {"courses", root.profile["courses"]},
                 {"source_input_fingerprints", fingerprints},
                 {"member_ids", memberIDs},
                 {"runtime_source_versions", versions},
                 {"payload", {{"candidates", candidates}, {"blocks", Json::array()}, {"sources", Json::array()}}},
                 {"projection", {{"groups", Json::array()}}},
                 {"context", Json::object()}};
    }

    // The current association with its adjudications, and one additional
    // batch with its own.
    void addAssociation(const Json& fingerprints)
    {
        const auto saveInputs = [&](SourceAssociationFixture& saved, const QString& folder) {
            saved.proposal["source_input_fingerprints"] = fingerprints;
            Json keys = Json::object();
            const auto put = [&](const char* name, const char* file, const Json& value) {
                const QString path = QStringLiteral("inputs/") + folder + QLatin1Char('/') + QString::fromLatin1(file);
                keys[std::string(name) + "_read"] = path.toStdString();
                keys[std::string(name) + "_sha256"] =
                    sha256Hex(save(path, QByteArray::fromStdString(value.dump(2)))).toStdString();
            };
            put("saved_source_association", "association.json", saved.savedFile());
            put("saved_source_adjudication", "adjudications.json", Json(saved.adjudications));
            put("saved_source_adjudication_provenance", "provenance.json", saved.provenance);
            return keys;
        };
        root.profile["saved_source_association_enabled"] = true;
        root.profile["saved_source_adjudication_enabled"] = true;
        root.profile.update(saveInputs(association, QStringLiteral("association")));
        const Json batchInputs = saveInputs(batch, QStringLiteral("association-batch"));
        root.profile["saved_source_association_additional_inputs"] = Json::array({batchInputs});
        root.output["provisional_source_associations"] = association.proposal;
        root.output["additional_source_association_batches"] =
            Json::array({Json{{"state", "CURRENT_PINNED_REVIEW"},
                              {"input_pins", batchInputs},
                              {"association", batch.proposal},
                              {"adjudications", Json::object()}}});
    }

    void addSharedRule()
    {
        const QByteArray saved = save(QString::fromLatin1(kSharedRulePath),
                                      QByteArray::fromStdString(sharedRule.file().dump(2)));
        root.profile["saved_shared_rule_enabled"] = true;
        root.profile["saved_shared_rule_read"] = kSharedRulePath;
        root.profile["saved_shared_rule_sha256"] = sha256Hex(saved).toStdString();
    }

    // The current direct review and an additional one that holds its pair
    // as two source objects, both read against one saved view.
    void addDirectReviews()
    {
        const JsonList automatic = dictionaryArrayValue(root.output, "automatic_source_reviews");
        const JsonList sources = dictionaryArrayValue(root.output, "source_health");
        // The view keeps the reviewed course's page blocks and sources only.
        const Json view{{"contract", "saved-direct-source-view-1"},
                        {"course_id", "course-101"},
                        {"automatic_source_reviews", {automatic[0], automatic[1], automatic[2]}},
                        {"source_health", {sources[0], sources[1]}},
                        {"source_attributes", Json::array()}};
        const QByteArray viewBytes = save(QString::fromLatin1(test::kDirectViewPath), QByteArray::fromStdString(view.dump(2)));
        const QByteArray reviewBytes =
            save(QString::fromLatin1(test::kDirectReviewPath), QByteArray::fromStdString(direct.build().dump(2)));
        GoldenDirectReview contradicting = direct;
        contradicting.report["pair_decisions"][0]["source_object_relation"] = "DISTINCT_SOURCE_OBJECT";
        const QByteArray additionalBytes = save(QString::fromLatin1(test::kAdditionalDirectReviewPath),
                                                QByteArray::fromStdString(contradicting.build().dump(2)));

        const Json entry = test::pinSavedDirectReviews(root.profile, reviewBytes, viewBytes, additionalBytes);
        // The engine's records are what the validator makes of each review
        // against the reviewed course's candidates.
        Json reviewed = directDocument;
        reviewed["items"] = Json::array({root.output["items"][0], root.output["items"][1]});
        test::recordDirectReviews(root.output, reviewed, reviewBytes, additionalBytes, entry);
    }

    void write()
    {
        addDirectReviewSources();
        addAssociationSources();
        addSharedRuleSources();
        root.write();
        const Json fingerprints = inputFingerprints();
        addRelationDisplay(fingerprints);
        addAssociation(fingerprints);
        addSharedRule();
        addDirectReviews();
        root.write();
    }

    Json build() const { return buildIsolatedRequirementDocument(root.root(), kNow, true); }
};

JsonList gapStates(const Json& document)
{
    JsonList states;
    for (const Json& gap : dictionaryArrayValue(document, "gaps"))
        states.push_back(gap["state"]);
    return states;
}

TEST(WholeRequirementDocument, EveryOverlayOnGivesTheGoldenDocumentTwice)
{
    WholeDocumentRoot whole;
    whole.write();
    const Json document = whole.build();
    ASSERT_NE(stringValue(document, "status"), QStringLiteral("INCOMPLETE")) << document.dump(2);
    EXPECT_EQ(whole.build().dump(), document.dump());

    // Every overlay proved its saved review again.
    for (const char* key : {"validated_relation_display", "validated_source_associations",
                            "validated_shared_rule_review", "validated_direct_source_review",
                            "validated_action_occurrence_display"})
        EXPECT_TRUE(document.contains(key)) << key << "\n" << document["gaps"].dump(2);
    EXPECT_EQ(document["validated_additional_source_association_batches"].size(), 1u);
    EXPECT_EQ(document["validated_additional_source_association_batches"][0]["state"], "CURRENT_PINNED_REVIEW");
    EXPECT_EQ(document["validated_additional_direct_source_reviews"].size(), 1u);
    // Each association's pair is shown as one action occurrence, marked as
    // an AI judgment, with both members and their own dates kept; the pair
    // the direct reports contradict each other on stays apart.
    std::vector<Json> shared;
    for (const Json& group : dictionaryArrayValue(document["validated_action_occurrence_display"], "groups")) {
        if (group["member_ids"].size() == 2)
            shared.push_back(group);
        else
            EXPECT_EQ(group["member_ids"].size(), 1u) << group["member_ids"].dump();
    }
    ASSERT_EQ(shared.size(), 2u) << document["validated_action_occurrence_display"]["groups"].dump(2);
    const Json pairs[] = {Json::array({"quiz-a", "quiz-b"}), Json::array({"quiz-c", "quiz-d"})};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(shared[i]["member_ids"], pairs[i]);
        ASSERT_EQ(shared[i]["relations"].size(), 1u);
        EXPECT_EQ(shared[i]["relations"][0]["relation_type"], "SAME_ACTION_OCCURRENCE");
        EXPECT_EQ(shared[i]["display_warnings"][1], "两份记录各自的字段、条件与个人 UNKNOWN 保留。");
        for (const Json& member : shared[i]["members"])
            EXPECT_EQ(member["source_period_candidates"][0]["normalized"], (Json{{"year", 2026}, {"month", 3}, {"day", 5}}));
    }
    // The contradiction between the two direct reports is the one gap the
    // overlays add: the pair stays apart, its display blocked.
    JsonList blocked;
    for (const Json& record : dictionaryArrayValue(document, "direct_source_review_conflicts"))
        if (record["pair_display_blocked"] == true)
            blocked.push_back(record);
    ASSERT_EQ(blocked.size(), 1u);
    EXPECT_EQ(blocked[0]["state"], "DIRECT_REVIEW_PAIR_CONFLICT_KEEP_SEPARATE");
    EXPECT_EQ(gapStates(document), JsonList{"DIRECT_REVIEW_PAIR_CONFLICT_KEEP_SEPARATE"}) << document["gaps"].dump(2);

    // The temporary root, its profile digest and the pins that follow from
    // it vary per run.
    Json stable = document;
    stable.erase("profile_sha256");
    stable.erase("input_fingerprints");
    stable["provisional_source_associations"].erase("source_input_fingerprints");
    test::expectMatchesGolden(stable, QStringLiteral("document/every_overlay_on.json"));
}

} // namespace
} // namespace fw
