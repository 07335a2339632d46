#include "golden_json.h"
#include "requirement_root_fixture.h"
#include "requirements/analysis/relation_display_projection.h"
#include "requirements/analysis/saved_relation_proof.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fw;
using namespace fw::test;

namespace {

const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-03-10T12:00:00Z"), Qt::ISODate);
const std::string kFilledByTest = "filled in by the test";

// Puts the pins of the saved page and of each read block text where the
// fixture leaves them open, so the fixture can be edited as plain text.
void fillPins(Json& value, const std::string& pagePin)
{
    if (value.is_object()) {
        if (value.contains("text") && value.value("text_sha256", "") == kFilledByTest)
            value["text_sha256"] = sha256Hex(QByteArray::fromStdString(value["text"].get<std::string>())).toStdString();
        for (auto& member : value)
            fillPins(member, pagePin);
    } else if (value.is_array()) {
        for (auto& element : value)
            fillPins(element, pagePin);
    } else if (value.is_string() && value.get<std::string>() == kFilledByTest) {
        value = pagePin;
    }
}

// A saved relation display of one quiz: its date defined by a heading of a
// captured page, its weight by a grading row of the same page.
struct SavedDisplay {
    Json display = readGoldenJson(QStringLiteral("relation_display/display.json"));
    Json inputs = readGoldenJson(QStringLiteral("relation_display/requirements_inputs.json"));

    SavedDisplay()
    {
        const QByteArray html = readFixture(QStringLiteral("requirements/relation_display/pages/quizzes.html"));
        const std::string pin = sha256Hex(html).toStdString();
        for (Json& page : inputs["captured_pages"]) {
            page["html"] = html.toStdString();
            page.erase("html_file");
        }
        fillPins(display, pin);
        fillPins(inputs, pin);
    }

    Json& relation() { return display["projection"]["groups"][0]["relations"][0]; }
    Json& item(const std::string& id)
    {
        for (Json& item : inputs["items"])
            if (item["id"] == id)
                return item;
        ADD_FAILURE() << id;
        return inputs["items"][0];
    }
    // A second candidate beside an existing one, proven from the same block.
    void copyCandidate(const std::string& from, const std::string& to)
    {
        Json copy = item(from);
        copy["id"] = to;
        inputs["items"].push_back(copy);
        for (const Json& captured : display["payload"]["candidates"])
            if (captured["original_id"] == from) {
                Json again = captured;
                again["original_id"] = to;
                again["c"] = "copy-of-" + captured["c"].get<std::string>();
                display["payload"]["candidates"].push_back(again);
                return;
            }
    }

    RelationProofContext context() const
    {
        return relationProofContext(inputs["items"].get<JsonList>(), inputs["saved_source_reviews"].get<JsonList>(),
                                    display["payload"], display["projection"], display["context"],
                                    inputs["captured_pages"].get<JsonList>(), kNow);
    }

    bool proven(const Json& relation) const { return analyseCapturedDocumentRelations(relation, context()); }
    bool proven() { return proven(relation()); }
};

struct Case {
    const char* name;
    std::function<void(SavedDisplay&)> change;
};

void swapSides(Json& relation)
{
    std::swap(relation["left_id"], relation["right_id"]);
    std::swap(relation["proof"]["left"], relation["proof"]["right"]);
}

} // namespace

TEST(SavedRelationProof, ProjectionOfTheSavedDisplayMatchesGolden)
{
    const SavedDisplay saved;
    const Json projection = projectRelationDisplayFromCaptures(
        saved.inputs["items"].get<JsonList>(), saved.inputs["saved_source_reviews"].get<JsonList>(),
        saved.display["payload"], saved.display["projection"], saved.display["context"],
        saved.inputs["captured_pages"].get<JsonList>(), kNow, isLinkedToEveryGroupMember,
        [](const Json&) { return QStringList(); });
    expectMatchesGolden(projection, QStringLiteral("relation_display/expected_projection.json"));
}

TEST(SavedRelationProof, CommonGatesAndFinalGate)
{
    SavedDisplay passing;
    ASSERT_TRUE(passing.proven());
    Json swapped = passing.relation();
    swapSides(swapped);
    EXPECT_TRUE(passing.proven(swapped));
    SavedDisplay textGap;
    textGap.item("quiz-date")["source_gap"] = "true"; // no boolean: not flagged
    EXPECT_TRUE(textGap.proven());

    const Case cases[] = {
        {"same id on both sides", [](SavedDisplay& s) { s.relation()["right_id"] = "quiz-date"; }},
        {"unknown right candidate", [](SavedDisplay& s) { s.relation()["right_id"] = "quiz-9"; }},
        {"unknown left candidate", [](SavedDisplay& s) { s.relation().erase("left_id"); }},
        {"another course", [](SavedDisplay& s) { s.item("quiz-weight")["course_id"] = "222"; }},
        {"formal permission absent", [](SavedDisplay& s) { s.relation().erase("formal_task_permission"); }},
        {"formal permission true", [](SavedDisplay& s) { s.relation()["formal_task_permission"] = true; }},
        {"canonical permission as text", [](SavedDisplay& s) { s.relation()["canonical_permission"] = "false"; }},
        {"left source gap", [](SavedDisplay& s) { s.item("quiz-date")["source_gap"] = true; }},
        {"right stale", [](SavedDisplay& s) { s.item("quiz-weight")["source_stale"] = 1; }},
        {"proof missing", [](SavedDisplay& s) { s.relation().erase("proof"); }},
        {"proof an array", [](SavedDisplay& s) { s.relation()["proof"] = Json::array(); }},
        {"proof type unknown", [](SavedDisplay& s) { s.relation()["proof"]["type"] = "CAPTURED_DEFINITION"; }},
        {"proof type empty", [](SavedDisplay& s) { s.relation()["proof"].erase("type"); }},
        // The definition family admits only aspects of one object, so a
        // claimed date conflict never passes through it.
        {"claimed date conflict", [](SavedDisplay& s) { s.relation()["relation_type"] = "SAME_OBJECT_DATE_CONFLICT"; }},
    };
    for (const Case& test : cases) {
        SavedDisplay saved;
        test.change(saved);
        EXPECT_FALSE(saved.proven()) << test.name;
    }
}

TEST(SavedRelationProof, DefinitionFamily)
{
    const auto twoNamedDefinitions = [](SavedDisplay& s) {
        s.copyCandidate("quiz-date", "quiz-date-2");
        s.relation()["right_id"] = "quiz-date-2";
        s.relation()["proof"]["right"] = s.relation()["proof"]["left"];
    };
    SavedDisplay named;
    twoNamedDefinitions(named);
    EXPECT_TRUE(named.proven());

    const Case cases[] = {
        {"another relation type", [](SavedDisplay& s) { s.relation()["relation_type"] = "DEPENDENT_PREPARATION"; }},
        {"inheritance absent", [](SavedDisplay& s) { s.relation().erase("shared_requirement_inheritance"); }},
        {"left reference not an object", [](SavedDisplay& s) { s.relation()["proof"]["left"] = "b-def"; }},
        {"object label of another object", [](SavedDisplay& s) { s.relation()["proof"]["object_label"] = "Quiz 2"; }},
        {"blocks from two captures of the page",
         [](SavedDisplay& s) { s.display["context"]["b-row"]["raw_capture_sha256"] = std::string(64, 'b'); }},
        {"blocks from two evidence records",
         [](SavedDisplay& s) { s.display["context"]["b-row"]["evidence_id"] = "e2"; }},
        {"two grading summaries",
         [](SavedDisplay& s) {
             s.copyCandidate("quiz-weight", "quiz-weight-2");
             s.relation()["left_id"] = "quiz-weight-2";
             s.relation()["proof"]["left"] = s.relation()["proof"]["right"];
         }},
        {"two named definitions with an unknown action",
         [&](SavedDisplay& s) {
             twoNamedDefinitions(s);
             for (const char* id : {"quiz-date", "quiz-date-2"})
                 s.item(id)["display_identity"]["action_label"] = "UNKNOWN";
             for (const char* side : {"left", "right"})
                 s.relation()["proof"][side]["action_label"] = "UNKNOWN";
         }},
        {"two named definitions of different days",
         [&](SavedDisplay& s) {
             twoNamedDefinitions(s);
             s.item("quiz-date-2")["source_period_candidates"][0]["normalized"]["day"] = 15;
             s.relation()["proof"]["right"]["occurrence_anchor"]["date_components"][2] = 15;
         }},
        {"two named definitions without a shared action reference",
         [&](SavedDisplay& s) {
             twoNamedDefinitions(s);
             s.relation()["proof"]["left"]["action_refs"] = Json::array();
         }},
    };
    for (const Case& test : cases) {
        SavedDisplay saved;
        test.change(saved);
        EXPECT_FALSE(saved.proven()) << test.name;
    }
}

TEST(SavedRelationProof, EveryGroupMemberLinked)
{
    const SavedDisplay saved;
    const RelationProofContext context = saved.context();
    const Json relation = saved.display["projection"]["groups"][0]["relations"][0];
    Json reversed = relation;
    swapSides(reversed);
    Json broken = relation;
    broken["proof"]["object_label"] = "Quiz 2";
    const QString date = QStringLiteral("quiz-date");
    const QString weight = QStringLiteral("quiz-weight");
    const QString reading = QStringLiteral("reading");

    EXPECT_TRUE(isLinkedToEveryGroupMember(date, {date}, {}, context));
    EXPECT_TRUE(isLinkedToEveryGroupMember(date, {}, {}, context));
    EXPECT_TRUE(isLinkedToEveryGroupMember(weight, {date, weight, weight}, {reversed}, context));
    EXPECT_FALSE(isLinkedToEveryGroupMember(date, {date, weight}, {}, context));
    // A failing relation for the pair does not end the search.
    EXPECT_TRUE(isLinkedToEveryGroupMember(date, {date, weight}, {broken, relation}, context));
    EXPECT_FALSE(isLinkedToEveryGroupMember(date, {date, weight}, {broken}, context));
    EXPECT_FALSE(isLinkedToEveryGroupMember(date, {date, weight, reading}, {relation}, context));
}
