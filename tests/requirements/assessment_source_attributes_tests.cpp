/*
 * Checks how a course document and its located text blocks are turned into source attributes: what
 * kind a quoted text has, which items own it and what stops ownership. Course loads both JSON
 * inputs and hands out references into them, so a case can make one edit and rebuild the
 * attributes from the edited data. The table-driven tests give each case its own Course, then look
 * the result up by candidate id. A citation and the block it quotes are stored separately, so
 * cases that change wording change both. The pattern and open-issue tests call their helpers
 * directly, without a Course.
 */
#include "golden_json.h"
#include "requirements/analysis/assessment_source_attributes.h"
#include "requirements/analysis/collection_rule_attributes.h"
#include "requirements/analysis/collection_rule_membership.h"
#include "core/regex_search.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fw;
using namespace fw::test;

namespace {

// Passed to the builder in place of the real clock, so that freshness results do not change with
// the day of the run. The old observation used below, 2026-03-02T11:59:59Z, lies eight days and
// one second before this instant.
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-03-10T12:00:00Z"), Qt::ISODate);

// The fixture course: a rubric owned by its item's name, a requirement in a
// PDF owned through two verified links, and a collection rule for Labs with
// one weight line, one member and one member's own exception.
struct Course {
    // Both files are read again for each Course, which is why an edit made by one case cannot leak
    // into the next.
    Json document = readGoldenJson(QStringLiteral("assessment_source_attributes/document.json"));
    Json blocks = readGoldenJson(QStringLiteral("assessment_source_attributes/blocks.json"));

    // Gives a reference into the array, so that callers can edit the block in place. A later
    // addBlock may move the array's elements, so do not keep the reference across that call.
    Json& block(const std::string& source, const std::string& location)
    {
        // The loop variable has to be a reference: with a copy, the returned reference would
        // dangle and the edits would be lost.
        for (Json& block : blocks)
            if (block["source_id"] == source && block["location_id"] == location)
                return block;
        // The failure is recorded without stopping, because a function that returns a value cannot
        // use a fatal assertion. The first block is returned just so that the caller's expression
        // can finish.
        ADD_FAILURE() << "no block " << source << " " << location;
        return blocks[0];
    }
    // The same in-place lookup as block(), but for a named list of the document. The key differs
    // by list: candidates are found by "candidate_id" and items by "id".
    Json& entry(const char* list, const char* key, const std::string& id)
    {
        for (Json& record : document[list])
            if (record[key] == id)
                return record;
        ADD_FAILURE() << "no record " << id;
        return document[list][0];
    }
    Json& candidate(const std::string& id) { return entry("source_attributes", "candidate_id", id); }
    Json& item(const std::string& id) { return entry("items", "id", id); }

    // Adds a block beside an existing one of the same document.
    Json& addBlock(const std::string& source, const std::string& like, const std::string& location,
                   const std::string& excerpt, const Json& place)
    {
        // The copy keeps the source, version, evidence id and other fields of its neighbour, so
        // the new block belongs to the same document and differs in location and text alone.
        Json added = block(source, like);
        added["location_id"] = location;
        added["excerpt"] = excerpt;
        // The place may itself be a reference into blocks, as in the two-row case further down. It
        // is copied here, before push_back can move the elements it refers to.
        added["location"] = place;
        blocks.push_back(added);
        // Stays valid until the next block is added.
        return blocks.back();
    }

    // Builds from the present state of both members on each call, so one Course can be built,
    // edited and built again, as the weight line test does.
    JsonList attributes() const { return buildAssessmentSourceAttributes(document, blocks.get<JsonList>(), kNow); }
};

// Takes the ids and version from the block itself, so the citation is bound to it by construction.
// Note the change of key: the block's "source_version" becomes the citation's "version". The
// excerpt is passed separately because a citation may quote a part of the block.
Json citing(const Json& block, const char* field, const std::string& excerpt)
{
    return Json{{"field", field}, {"relation_type", "DIRECT"}, {"source_id", block["source_id"]},
                {"version", block["source_version"]}, {"evidence_id", block["evidence_id"]},
                {"location_id", block["location_id"]}, {"excerpt", excerpt}};
}

// The pointer leads into the caller's list, so the list must be kept in a variable for as long as
// the result is used. With several matches the first one is returned.
const Json* attributeOf(const JsonList& attributes, const std::string& candidateID)
{
    for (const Json& attribute : attributes)
        if (attribute["candidate_id"] == candidateID)
            return &attribute;
    return nullptr;
}

// Counting shows a duplicate attribute, which attributeOf would hide by stopping at the first
// match.
int countOf(const JsonList& attributes, const std::string& candidateID)
{
    int count = 0;
    for (const Json& attribute : attributes)
        count += attribute["candidate_id"] == candidateID ? 1 : 0;
    return count;
}

} // namespace

TEST(AssessmentSourceAttributes, FixtureCourseMatchesGolden)
{
    const Course course;
    expectMatchesGolden(Json(course.attributes()), QStringLiteral("assessment_source_attributes/expected_attributes.json"));
}

// A rubric word gives RUBRIC in either case of letters, but a percentage in the same text rules it
// out. A points table needs its header line and its total line, and the columns may be parted by
// pipes or by wide spaces. A percentage also rules out an otherwise complete table.
TEST(AssessmentSourceAttributes, RubricTableKinds)
{
    // A complete table: header, two parts of 4 and 6 points, and the total of 10. The cases below
    // leave out the header or the total, or append a percentage to the whole.
    const QString table = QStringLiteral("Question | Points\nPart A | 4\nPart B | 6\nTotal: 10");
    const struct {
        QString text;
        // No value means that the text is neither kind of rubric, which is kept apart from any
        // kind string.
        std::optional<QString> kind;
    } cases[] = {
        {QString(), std::nullopt},
        {QStringLiteral("Graded with a RUBRIC shared in class"), QStringLiteral("RUBRIC")},
        {QStringLiteral("Marking criteria are posted"), QStringLiteral("RUBRIC")},
        {QStringLiteral("See the rubrics page"), std::nullopt}, // a whole word only
        {QStringLiteral("Rubric: 40% for structure"), std::nullopt},
        {table, QStringLiteral("QUESTION_POINTS")},
        {QStringLiteral("Topic    Points\nReading 5\nTOTAL | 5"), QStringLiteral("QUESTION_POINTS")},
        {QStringLiteral("Question | Points\nPart A | 4\nPart B | 6"), std::nullopt}, // no total line
        {QStringLiteral("Part A | 4\nTotal: 4"), std::nullopt},                         // no header line
        {table + QStringLiteral(" (40%)"), std::nullopt},
    };
    for (const auto& test : cases)
        EXPECT_EQ(rubricTableKind(test.text), test.kind) << test.text.toStdString();
}

// Decides whether a candidate gives an attribute at all. A missing permission key and a true
// permission both refuse it, while a 0 in formal_task_permission passes as false.
TEST(AssessmentSourceAttributes, CandidateAndEvidenceRules)
{
    // Changes the block and its quote together. The block has "Essay 1: " in front, and the quote
    // is the rest of it, so the quote is still found in the block and the case turns on the
    // wording alone.
    const auto rubricText = [](Course& course, const std::string& text) {
        course.block("syllabus", "rubric")["excerpt"] = "Essay 1: " + text;
        course.candidate("attr-rubric")["evidence"][0]["excerpt"] = text;
    };
    const struct {
        const char* name;
        // std::function is used because some of the edits capture the helper above and others
        // capture nothing, and all must fit one array type.
        std::function<void(Course&)> change;
        const char* candidate;
        int count;
        // Null in the cases that expect no attribute, where there is no kind to compare.
        const char* kind;
    } cases[] = {
        {"permission absent", [](Course& c) { c.candidate("attr-rubric").erase("formal_task_permission"); },
         "attr-rubric", 0, nullptr},
        {"permission true", [](Course& c) { c.candidate("attr-rubric")["canonical_permission"] = true; }, "attr-rubric",
         0, nullptr},
        {"permission given as 0", [](Course& c) { c.candidate("attr-rubric")["formal_task_permission"] = 0; },
         "attr-rubric", 1, "RUBRIC"},
        {"another fact type", [](Course& c) { c.candidate("attr-rubric")["fact_type"] = "DATE"; }, "attr-rubric", 0,
         nullptr},
        {"context evidence only", [](Course& c) { c.candidate("attr-rubric")["evidence"][0]["relation_type"] = "CONTEXT"; },
         "attr-rubric", 0, nullptr},
        {"percentage on a web page", [&](Course& c) { rubricText(c, "rubric: 40% for drafts"); }, "attr-rubric", 0,
         nullptr},
        {"points table without total on a web page",
         [&](Course& c) { rubricText(c, "Question | Points\nPart A | 4"); }, "attr-rubric", 0, nullptr},
        {"percentage on a PDF page",
         [](Course& c) {
             // The same sort of percentage text that is refused on the web page passes here, as
             // SOURCE_REQUIREMENT, because the block is a PDF page. The quote on the next line
             // must be changed with it.
             c.block("essay-2-brief", "p2-1")["excerpt"] = "Rubric: 40% for the PDF layout.";
             c.candidate("attr-brief")["evidence"][0]["excerpt"] = "Rubric: 40% for the PDF layout.";
         },
         "attr-brief", 1, "SOURCE_REQUIREMENT"},
        {"PDF page 0", [](Course& c) { c.block("essay-2-brief", "p2-1")["location"]["page"] = 0; }, "attr-brief", 0,
         nullptr},
        {"PDF block without location", [](Course& c) { c.block("essay-2-brief", "p2-1").erase("location"); },
         "attr-brief", 0, nullptr},
        {"page given as text", [](Course& c) { c.block("essay-2-brief", "p2-1")["location"]["page"] = "2"; },
         "attr-brief", 0, nullptr},
        {"a web page", [](Course& c) { c.block("essay-2-brief", "p2-1")["source_type"] = "html"; }, "attr-brief", 0,
         nullptr},
        {"an observation older than the threshold",
         [](Course& c) { c.block("syllabus", "rubric")["observed_at"] = "2026-03-02T11:59:59Z"; }, "attr-rubric", 0,
         nullptr},
        {"same fact from a second candidate",
         [](Course& c) {
             // Copied by value before the push_back below, which may move the array that
             // candidate() refers into.
             Json copy = c.candidate("attr-rubric");
             // With a new id but the same evidence, the copy states a fact already given by the
             // first candidate, so nothing is expected under the second id.
             copy["candidate_id"] = "attr-rubric-again";
             c.document["source_attributes"].push_back(copy);
         },
         "attr-rubric-again", 0, nullptr},
    };
    for (const auto& test : cases) {
        Course course;
        test.change(course);
        const JsonList attributes = course.attributes();
        EXPECT_EQ(countOf(attributes, test.candidate), test.count) << test.name;
        // A missing attribute has already been reported by the count check, so the lookup is
        // guarded here to avoid dereferencing a null pointer.
        if (test.kind && attributeOf(attributes, test.candidate)) {
            EXPECT_EQ((*attributeOf(attributes, test.candidate))["kind"], test.kind) << test.name;
        }
        // The other candidates of the course are not disturbed.
        EXPECT_EQ(countOf(attributes, "attr-labs"), 1) << test.name;
    }
}

// The rubric is owned by accepted items whose quoted name is the one the candidate names. Doubt
// about an item or about the candidate removes the owner but not the attribute, which then remains
// with an unknown owner.
TEST(AssessmentSourceAttributes, OwnerByName)
{
    // Clones essay-1 under another id with its own quoted name and acceptance state, so that the
    // clone differs from the real item in these three things and nothing else.
    const auto secondItem = [](Course& c, const char* id, const std::string& excerpt, const char* state) {
        Json item = c.item("essay-1");
        item["id"] = id;
        item["evidence"][0]["excerpt"] = excerpt;
        item["field_verification"]["name"]["state"] = state;
        // The clone is appended after essay-1. When "a-essay-1" is nevertheless expected first,
        // that shows the owners sorted by id and not left in document order.
        c.document["items"].push_back(item);
    };
    const struct {
        const char* name;
        std::function<void(Course&)> change;
        // An empty array stands for no owner. A braced list of plain strings makes a JSON array,
        // so Json{"essay-1"} is a list of one id and not a string.
        Json ids;
    } cases[] = {
        {"one accepted item", [](Course&) {}, Json{"essay-1"}},
        {"two accepted items with the same name, sorted",
         [&](Course& c) { secondItem(c, "a-essay-1", "Essay 1", "ACCEPTED"); }, Json{"a-essay-1", "essay-1"}},
        {"an unaccepted item's different name still counts as seen",
         [&](Course& c) { secondItem(c, "essay-draft", "rubric", "PENDING"); }, Json::array()},
        {"an unaccepted item with the same name is no owner but does not block",
         [&](Course& c) { secondItem(c, "essay-draft", "Essay 1", "PENDING"); }, Json{"essay-1"}},
        {"name not accepted",
         [](Course& c) { c.item("essay-1")["field_verification"]["name"]["state"] = "PENDING"; }, Json::array()},
        {"item stale", [](Course& c) { c.item("essay-1")["source_stale"] = 1; }, Json::array()},
        {"item gap given as text does not count", [](Course& c) { c.item("essay-1")["source_gap"] = "true"; },
         Json{"essay-1"}},
        {"item with conflicts", [](Course& c) { c.item("essay-1")["conflicts"] = Json::array({"x"}); }, Json::array()},
        {"item with a conflicted field",
         [](Course& c) { c.item("essay-1")["field_verification"]["due"] = Json{{"state", "CONFLICTED"}}; },
         Json::array()},
        {"candidate names two things",
         [](Course& c) {
             // Reuses an existing quote of the candidate with another excerpt, so the candidate
             // now names both the essay and "rubric". No owner is chosen between two names.
             Json other = c.candidate("attr-rubric")["evidence"][1];
             other["excerpt"] = "rubric";
             c.candidate("attr-rubric")["evidence"].push_back(other);
         },
         Json::array()},
        {"candidate history conflicts",
         [](Course& c) { c.candidate("attr-rubric")["candidate_history"]["conflicts"] = Json::array({"due"}); },
         Json::array()},
        {"candidate history conflicted field",
         [](Course& c) {
             c.candidate("attr-rubric")["candidate_history"]["field_results"]["name"] = Json{{"state", "CONFLICTED"}};
         },
         Json::array()},
    };
    for (const auto& test : cases) {
        Course course;
        test.change(course);
        const JsonList attributes = course.attributes();
        const Json* attribute = attributeOf(attributes, "attr-rubric");
        // Fatal, because the lines below dereference the pointer. It also ends the test, so the
        // cases after a failing one are not run.
        ASSERT_TRUE(attribute) << test.name;
        EXPECT_EQ((*attribute)["owner_member_ids"], test.ids) << test.name;
        // Name and state both follow from the ids: with at least one owner the attribute carries
        // "Essay 1" and the owned state, with none it has a null name and the unknown state.
        const bool owned = !test.ids.empty();
        EXPECT_EQ((*attribute)["owner_name"], owned ? Json("Essay 1") : Json(nullptr)) << test.name;
        EXPECT_EQ((*attribute)["state"], owned ? "OWNED_ASSESSMENT_METADATA" : "DOCUMENT_METADATA_OWNER_UNKNOWN")
            << test.name;
    }
}

// Ownership of the PDF's requirement runs over a chain of two links, from the item to its
// assignment page and from there to the downloaded document. Each case after the first breaks or
// doubles one part of the chain, or casts doubt on the item or the candidate, and one such fault
// is enough to lose the owner.
TEST(AssessmentSourceAttributes, SourceRequirementOwnerThroughLinkedCoverage)
{
    // The return type is spelled out because a lambda would otherwise return a copy, and the edits
    // would not reach the document. Index 0 is the assignment link and index 1 the download link.
    const auto link = [](Course& c, int index) -> Json& { return c.document["linked_source_coverage"][index]; };
    const struct {
        const char* name;
        std::function<void(Course&)> change;
        bool owned;
    } cases[] = {
        {"one verified chain", [](Course&) {}, true},
        {"the same item through two assignment links",
         [&](Course& c) {
             Json second = link(c, 0);
             // Other location ids make the copy a second link and not a repeat of the first.
             // Although both lead to the same item, two assignment links leave the owner unknown.
             second["location_ids"] = Json{"row-essay-2", "row-essay-2-again"};
             c.document["linked_source_coverage"].push_back(second);
         },
         false},
        {"body not checked", [&](Course& c) { link(c, 1)["body_coverage"] = "PARTIAL"; }, false},
        {"linked identity not verified", [&](Course& c) { link(c, 0)["linked_official_identity_verified"] = false; },
         false},
        {"download link to another document", [&](Course& c) { link(c, 1)["linked_evidence_id"] = "other"; }, false},
        {"owner with a conflicted field",
         [](Course& c) { c.item("essay-2")["field_verification"]["title"] = Json{{"state", "CONFLICTED"}}; }, false},
        {"owner with wire conflicts",
         [](Course& c) { c.item("essay-2")["wire_field_conflicts"] = Json{{"due", "x"}}; }, false},
        {"owner awaiting a policy", [](Course& c) { c.item("essay-2")["interpretation_policy_pending"] = true; }, false},
        {"name evidence not fresh", [](Course& c) { c.item("essay-2")["evidence"][0]["excerpt"] = "Essay 3"; }, false},
        {"candidate history conflicts",
         [](Course& c) {
             c.candidate("attr-brief")["candidate_history"]["wire_field_conflicts"] = Json{{"due", "x"}};
         },
         false},
    };
    for (const auto& test : cases) {
        Course course;
        test.change(course);
        const JsonList attributes = course.attributes();
        const Json* attribute = attributeOf(attributes, "attr-brief");
        ASSERT_TRUE(attribute) << test.name;
        EXPECT_EQ((*attribute)["owner_member_ids"], test.owned ? Json{"essay-2"} : Json::array()) << test.name;
        // One piece of ownership evidence stands for the whole chain. Without an owner the list
        // must be empty, so a broken chain leaves no partial evidence behind.
        EXPECT_EQ((*attribute)["ownership_evidence"].size(), test.owned ? 1u : 0u) << test.name;
        EXPECT_EQ((*attribute)["owner_name"], test.owned ? Json("Essay 2") : Json(nullptr)) << test.name;
        // Held for review whoever owns it.
        EXPECT_EQ((*attribute)["requirement_state"], "NEEDS_REVIEW") << test.name;
        EXPECT_EQ((*attribute)["condition_state"], "NEEDS_REVIEW") << test.name;
    }
}

TEST(CollectionRuleAttributes, CategoryPatterns)
{
    // The singular is made by dropping one final "s" and not by English spelling. "Quizzes"
    // therefore becomes "Quizze", "Class" keeps its ending, and the case of the remaining letters
    // is preserved.
    EXPECT_EQ(categorySingular(QStringLiteral("Labs")), QStringLiteral("Lab"));
    EXPECT_EQ(categorySingular(QStringLiteral("Quizzes")), QStringLiteral("Quizze"));
    EXPECT_EQ(categorySingular(QStringLiteral("Class")), QStringLiteral("Class"));
    EXPECT_EQ(categorySingular(QStringLiteral("LABS")), QStringLiteral("LAB"));
    // The odd singular shows in these cases: "Each quiz" does not match the category Quizzes,
    // while "All quizzes" matches through the plural. "C++ Labs" must be escaped, since an
    // unescaped "C++" would be read as a repetition and accept "CCC Lab".
    const struct {
        const char* category;
        const char* text;
        bool rule;
    } cases[] = {
        {"Labs", "Each lab will be graded", true},
        {"Labs", "ALL LABS ARE due on Fridays", true},
        {"Labs", "Every Lab counts equally", true},
        {"Labs", "Note: each lab will be graded", false}, // anchored at the start
        {"Labs", "Each laboratory will be graded", false},
        {"Quizzes", "Each quiz will be dropped", false},
        {"Quizzes", "All quizzes are open book", true},
        {"Class", "Each class has a reading", true},
        {"C++ Labs", "Each C++ Lab will compile", true}, // escaped literally
        {"C++ Labs", "Each CCC Lab will compile", false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(matchesPattern(collectionRulePattern(QString::fromUtf8(test.category)), QString::fromUtf8(test.text)),
                  test.rule)
            << test.category << " / " << test.text;
    const QString weight = categoryWeightPattern(QStringLiteral("Labs"));
    // Covers the looseness allowed at once: outer spaces, a decimal number, a space before the
    // percent sign, an em dash as separator and a lower-case category.
    EXPECT_TRUE(matchesPattern(weight, QStringLiteral(" 12.5 % \u2014 labs ")));
    EXPECT_TRUE(matchesPattern(weight, QStringLiteral("20%: Labs")));
    // Text after the category is refused, so a weight shared by labs and quizzes is not taken as
    // the weight of Labs.
    EXPECT_FALSE(matchesPattern(weight, QStringLiteral("20% - Labs and quizzes")));
}

TEST(CollectionRuleAttributes, RuleRules)
{
    // The third evidence record quotes the rule block, so both get the same text. Otherwise a case
    // could fail on a broken quote and not on the form of the sentence.
    const auto ruleText = [](Course& c, const std::string& text) {
        c.block("syllabus", "rule-labs")["excerpt"] = text;
        c.candidate("attr-labs")["evidence"][2]["excerpt"] = text;
    };
    const struct {
        const char* name;
        std::function<void(Course&)> change;
        int count;
    } cases[] = {
        {"fixture", [](Course&) {}, 1},
        {"category not accepted",
         [](Course& c) {
             c.candidate("attr-labs")["candidate_history"]["field_results"]["grading_category"]["state"] = "PENDING";
         },
         0},
        {"name names another category",
         [](Course& c) { c.candidate("attr-labs")["candidate_history"]["field_results"]["name"]["value"] = "Quizzes"; },
         0},
        {"rule under another heading",
         [](Course& c) { c.block("syllabus", "rule-labs")["location"]["heading"] = "Essays"; }, 0},
        {"rule sentence not at the start", [&](Course& c) { ruleText(c, "Note: each lab will be graded."); }, 0},
        {"plural form", [&](Course& c) { ruleText(c, "All labs are graded for completion."); }, 1},
        {"source version not fully read",
         [](Course& c) { c.document["source_health"][0]["read_status"] = "PARTIAL"; }, 0},
        {"no source versions",
         [](Course& c) { c.candidate("attr-labs")["candidate_history"]["source_versions"] = Json::array(); }, 0},
        {"same rule from a second candidate",
         [](Course& c) {
             Json copy = c.candidate("attr-labs");
             copy["candidate_id"] = "attr-labs-again";
             c.document["source_attributes"].push_back(copy);
         },
         1},
    };
    for (const auto& test : cases) {
        Course course;
        test.change(course);
        const JsonList attributes = course.attributes();
        // Counted by kind and not by candidate id, because a rule repeated by a second candidate
        // must come out once, whichever candidate carries it.
        int rules = 0;
        for (const Json& attribute : attributes)
            rules += attribute["kind"] == "COLLECTION_RULE" ? 1 : 0;
        EXPECT_EQ(rules, test.count) << test.name;
    }
}

TEST(CollectionRuleAttributes, WeightLinesAsContext)
{
    Course course;
    const JsonList one = course.attributes();
    // The reference points into the list above, which is why that list is held in a variable and
    // not built within this expression.
    const Json& single = *attributeOf(one, "attr-labs");
    ASSERT_EQ(single["source_context"].size(), 3u); // the paragraph before, the weight line, the member's exception
    EXPECT_EQ(single["source_context"][0]["location_id"], "w-intro");
    EXPECT_EQ(single["source_context"][1]["location_id"], "w-labs");
    EXPECT_EQ(single["source_context"][1]["relation_type"], "EXPLICIT_SAME_CATEGORY");

    // A second weight line for the same category, in the same document but under another heading.
    course.addBlock("syllabus", "w-labs", "w-labs-summary", "20%: Labs", Json{{"heading", "Summary"}, {"paragraph", 12}});
    const JsonList two = course.attributes();
    const Json& both = *attributeOf(two, "attr-labs");
    // Two weight lines are both kept as context. The paragraph before and the member's exception,
    // present with a single line, are gone, which takes the count from three to two.
    ASSERT_EQ(both["source_context"].size(), 2u);
    EXPECT_EQ(both["source_context"][0]["location_id"], "w-labs");
    EXPECT_EQ(both["source_context"][1]["location_id"], "w-labs-summary");
    EXPECT_EQ(both["owner_member_ids"], Json::array()); // an ambiguous weight stops membership
}

// A flag counts when it is true or a nonzero number, but not when it is text. A conflict or
// exception entry counts as open unless it is an empty container of the expected type: a null
// "conflicts" is open, and so is an empty array where wire_field_conflicts should be an object.
TEST(CollectionRuleMembership, OpenIssues)
{
    const struct {
        Json record;
        bool open;
    } cases[] = {
        {Json::object(), false},
        {Json{{"source_gap", 1}}, true},
        {Json{{"source_stale", "yes"}}, false},
        {Json{{"interpretation_policy_pending", true}}, true},
        {Json{{"context_exceptions", Json::array()}}, false},
        {Json{{"context_exceptions", Json::array({1})}}, true},
        {Json{{"conflicts", nullptr}}, true},
        {Json{{"wire_field_conflicts", Json::object()}}, false},
        {Json{{"wire_field_conflicts", Json::array()}}, true},
        {Json{{"field_results", Json{{"name", Json{{"state", "CONFLICTED"}}}}}}, true},
        // The verification map wins over the field results when it is an object.
        {Json{{"field_verification", Json::object()}, {"field_results", Json{{"n", Json{{"state", "CONFLICTED"}}}}}},
         false},
        {Json{{"field_verification", "x"}, {"field_results", Json{{"n", Json{{"state", "CONFLICTED"}}}}}}, true},
    };
    // The cases have no names, so a failure prints the record itself.
    for (const auto& test : cases)
        EXPECT_EQ(hasOpenIssues(test.record), test.open) << test.record.dump();
}

// An item becomes a member of the rule when its name is quoted once, from the first cell of one
// table row, and nothing limits or questions the rule or the item. Each stop leaves the rule in
// the output with no members and no owner name.
TEST(CollectionRuleMembership, MembersAndStops)
{
    // Returns a reference by its explicit type, so that a case can change or erase keys of the
    // candidate's real history.
    const auto history = [](Course& c) -> Json& { return c.candidate("attr-labs")["candidate_history"]; };
    const struct {
        const char* name;
        std::function<void(Course&)> change;
        Json ids;
    } cases[] = {
        {"fixture", [](Course&) {}, Json{"lab-1"}},
        {"history with a context exception",
         [&](Course& c) { history(c)["context_exceptions"] = Json::array({"late policy"}); }, Json::array()},
        {"optional in the rule quote",
         [](Course& c) {
             // The sentence still begins as a valid rule, so the attribute survives. It is the
             // word "optional" later in the quote that stops membership.
             const std::string text = "Each lab will be graded; the last lab is optional.";
             c.block("syllabus", "rule-labs")["excerpt"] = text;
             c.candidate("attr-labs")["evidence"][2]["excerpt"] = text;
         },
         Json::array()},
        {"a category exception in a read source",
         [](Course& c) {
             c.addBlock("syllabus", "w-intro", "lab-note", "Labs are not required during exam week.",
                        Json{{"heading", "Policies"}, {"paragraph", 8}});
         },
         Json::array()},
        {"candidate scope of one section", [&](Course& c) { history(c)["scope"] = "SECTION"; }, Json::array()},
        {"candidate scope empty", [&](Course& c) { history(c)["scope"] = ""; }, Json{"lab-1"}},
        {"candidate scope absent", [&](Course& c) { history(c).erase("scope"); }, Json{"lab-1"}},
        {"candidate targets", [&](Course& c) { history(c)["targets"] = Json::array({"lab-1"}); }, Json::array()},
        {"candidate targets not a list", [&](Course& c) { history(c)["targets"] = "all"; }, Json::array()},
        {"item targets", [](Course& c) { c.item("lab-1")["targets"] = Json::array({"section-2"}); }, Json::array()},
        {"item scope", [](Course& c) { c.item("lab-1")["scope"] = "SECTION"; }, Json::array()},
        {"item with open issues", [](Course& c) { c.item("lab-1")["source_gap"] = true; }, Json::array()},
        {"first column is a due date",
         [](Course& c) { c.block("labs-page", "row-1")["location"]["table_columns"] = Json{"Due date", "Assignment"}; },
         Json::array()},
        {"first column folded",
         [](Course& c) { c.block("labs-page", "row-1")["location"]["table_columns"] = Json{" ACTIVITY ", "Due"}; },
         Json{"lab-1"}},
        {"table structure not known",
         [](Course& c) { c.block("labs-page", "row-1")["location"].erase("table_structure_ambiguous"); }, Json::array()},
        {"columns and cells differ in number",
         [](Course& c) { c.block("labs-page", "row-1")["location"]["table_columns"] = Json{"Assignment"}; },
         Json::array()},
        {"quoted name twice in the first cell",
         [](Course& c) {
             // A row's excerpt is its cells joined by " | ", so the excerpt and the cell list are
             // changed together to keep the row consistent.
             c.block("labs-page", "row-1")["excerpt"] = "Lab 1 / Lab 1 | Sep 5";
             c.block("labs-page", "row-1")["location"]["table_cells"] = Json{"Lab 1 / Lab 1", "Sep 5"};
         },
         Json::array()},
        {"item name twice in the quoted row",
         [](Course& c) {
             c.block("labs-page", "row-1")["excerpt"] = "Lab 1 and Lab 1 retake | Sep 5";
             c.block("labs-page", "row-1")["location"]["table_cells"] = Json{"Lab 1 and Lab 1 retake", "Sep 5"};
             // Here the item quotes the whole first cell, and its name occurs twice within that
             // quote.
             c.item("lab-1")["evidence"][0]["excerpt"] = "Lab 1 and Lab 1 retake";
         },
         Json::array()},
        {"item quoted from two rows",
         [](Course& c) {
             // The second row has the same name with another date. Its cell list is set right
             // after, since the copied location still holds the first row's cells.
             Json& again = c.addBlock("labs-page", "row-1", "row-1-again", "Lab 1 | Sep 6",
                                      c.block("labs-page", "row-1")["location"]);
             again["location"]["table_cells"] = Json{"Lab 1", "Sep 6"};
             // This grows the item's evidence and not the blocks, so the reference to the new row
             // is still valid while it is cited.
             c.item("lab-1")["evidence"].push_back(citing(again, "name", "Lab 1"));
         },
         Json::array()},
        {"a second block naming the category in the table's document",
         [](Course& c) { c.addBlock("labs-page", "h", "h-again", "LABS", Json{{"heading", "labs"}, {"paragraph", 20}}); },
         Json::array()},
    };
    for (const auto& test : cases) {
        Course course;
        test.change(course);
        const JsonList attributes = course.attributes();
        const Json* rule = attributeOf(attributes, "attr-labs");
        ASSERT_TRUE(rule) << test.name;
        EXPECT_EQ((*rule)["owner_member_ids"], test.ids) << test.name;
        // One evidence record is expected for each member, so an empty id list also requires empty
        // member evidence.
        EXPECT_EQ((*rule)["member_evidence"].size(), test.ids.size()) << test.name;
        EXPECT_EQ((*rule)["state"], test.ids.empty() ? "DOCUMENT_METADATA_OWNER_UNKNOWN" : "OWNED_ASSESSMENT_METADATA")
            << test.name;
        // The owner name is the category, "Labs", and not the name of the member lab.
        EXPECT_EQ((*rule)["owner_name"], test.ids.empty() ? Json(nullptr) : Json("Labs")) << test.name;
    }
}

TEST(CollectionRuleMembership, MemberExceptionIsRecordedOnce)
{
    Course course;
    // The trip report's own exception, now under the category's heading: it
    // stops every member under that heading and is recorded once in each
    // list, however many of the report's quotes lead to it.
    course.block("labs-page", "note-trip")["location"]["heading"] = "Labs";
    const JsonList attributes = course.attributes();
    const Json& rule = *attributeOf(attributes, "attr-labs");
    EXPECT_EQ(rule["owner_member_ids"], Json::array());
    // A plain search would pass with a duplicate, so the matching records are counted.
    int inContext = 0;
    for (const Json& record : rule["source_context"])
        inContext += record["location_id"] == "note-trip" ? 1 : 0;
    EXPECT_EQ(inContext, 1);
    // Fatal on a wrong size, because the next lines index the first exception.
    ASSERT_EQ(rule["exceptions"].size(), 1u);
    EXPECT_EQ(rule["exceptions"][0]["location_id"], "note-trip");
    EXPECT_EQ(rule["exceptions"][0]["relation_type"], "DIRECT");
}
