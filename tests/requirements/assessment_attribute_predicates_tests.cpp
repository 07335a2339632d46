/*
 * Checks the predicates that pick out evidence for assessment attributes such as category
 * headings, percent rows, exceptions and linked documents. Small builders produce blocks, entries
 * and results that agree with each other on course, source and version, so a test can break a
 * single link in that chain. Locating is replaced by locateAll, which fails for the evidence_id
 * "lost" and succeeds otherwise, so a test can tell a text that does not match from one that
 * cannot be located.
 */
#include "requirements/analysis/assessment_attribute_predicates.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace fw;

namespace {

const QString course = QStringLiteral("101");

// Course, source, version and address are fixed, and location_id is derived: evidence "p1" gives
// "loc-p1". Tests that need another source overwrite the fields afterwards.
Json block(const char* evidence, const char* heading, int paragraph, const char* excerpt)
{
    return Json{{"course_id", "101"}, {"source_id", "s1"}, {"source_version", "v1"}, {"evidence_id", evidence},
                {"location_id", std::string("loc-") + evidence}, {"source_url", "https://lms.example.edu/syllabus"},
                {"location", Json{{"heading", heading}, {"paragraph", paragraph}}}, {"excerpt", excerpt}};
}

// Locates every entry or citation whose evidence_id is not "lost".
std::optional<Json> locateAll(const Json& entry, const QString&)
{
    // An empty optional means "not located", which the predicates treat as absent evidence and not
    // as an error.
    if (stringValue(entry, "evidence_id") == QStringLiteral("lost"))
        return std::nullopt;
    return Json{{"location", Json{{"heading", "Quizzes"}}}};
}

// All entries share evidence "h" and location "loc-h", so a category entry and a name entry built
// here point at the same place. The version is stored under "version", while blocks use
// "source_version".
Json headingEntry(const char* field, const char* excerpt)
{
    return Json{{"field", field}, {"relation_type", "DIRECT"}, {"source_id", "s1"}, {"version", "v1"},
                {"evidence_id", "h"}, {"location_id", "loc-h"}, {"excerpt", excerpt}};
}

// Uses the entry itself as the citation, so the two agree in every field.
Json resultCiting(const Json& entry)
{
    Json result{{"evidence", Json::array()}};
    result["evidence"].push_back(entry);
    return result;
}

} // namespace

TEST(AssessmentAttributePredicates, EmptyInputs)
{
    // Empty input is not handled alike everywhere: a search finds nothing, while "all fresh" over
    // no versions is true. A caller that needs at least one version has to check for that
    // separately.
    const LocateBlock locate = locateAll;
    EXPECT_TRUE(categoryHeadingEvidence({}, QStringLiteral("Quizzes"), locate, course, Json::object()).empty());
    EXPECT_FALSE(hasNameEvidenceForHeading({}, Json::object(), locate, course, Json::object()));
    EXPECT_FALSE(isListedSourceVersion({}, Json::object()));
    EXPECT_TRUE(allSourceVersionsFresh({}, Json::object()));
    // The block is valid for the course, but no source version is listed, so it is left out.
    EXPECT_TRUE(blocksInSourceVersions({block("a", "Quizzes", 1, "x")}, course, {}).empty());
    EXPECT_FALSE(containsEqualDocument({}, Json::object()));
    // Compared as the platform compares dictionaries: numbers by value, and
    // a boolean as the number it reads as.
    EXPECT_TRUE(containsEqualDocument({Json{{"page", 2}, {"fresh", true}}}, Json{{"page", 2.0}, {"fresh", 1}}));
    // Text is not converted: the number 2 and "2" stay different, unlike 2 and 2.0 above.
    EXPECT_FALSE(containsEqualDocument({Json{{"page", 2}}}, Json{{"page", "2"}}));
    EXPECT_TRUE(verifiedLinkedSourceCoverage({}, course, {}, locate).empty());
}

TEST(AssessmentAttributePredicates, CategoryHeadingsAreFoldedAndCited)
{
    const LocateBlock locate = locateAll;
    // Surrounding spaces, the line break and upper case must all be ignored for this to match
    // "quizzes".
    const Json entry = headingEntry("grading_category", "  QUIZZES\n");
    EXPECT_EQ(categoryHeadingEvidence({entry}, QStringLiteral("quizzes"), locate, course, resultCiting(entry)).size(), 1u);
    // The same matching entry without a citation in the result does not count.
    EXPECT_TRUE(categoryHeadingEvidence({entry}, QStringLiteral("quizzes"), locate, course, Json::object()).empty());
    // Folding stops at punctuation: a hyphen is not a space, so the heading fails although the
    // entry is cited.
    const Json hyphen = headingEntry("grading_category", "Pop-Quizzes");
    EXPECT_TRUE(categoryHeadingEvidence({hyphen}, QStringLiteral("Pop Quizzes"), locate, course, resultCiting(hyphen)).empty());

    const Json name = headingEntry("name", "  QUIZZES\n");
    EXPECT_TRUE(hasNameEvidenceForHeading({name}, entry, locate, course, resultCiting(name)));
    Json elsewhere = name;
    // The entry is cited again in its changed form, so the location is the only thing that no
    // longer agrees with the heading.
    elsewhere["location_id"] = "loc-other";
    EXPECT_FALSE(hasNameEvidenceForHeading({elsewhere}, entry, locate, course, resultCiting(elsewhere)));
}

TEST(AssessmentAttributePredicates, FreshnessNeedsABooleanTrue)
{
    const JsonList versions{Json{{"source_id", "s1"}, {"version", "v1"}}};
    // Builds a health record that matches the version list through content_version, leaving the
    // type and value of fresh to decide.
    const auto health = [](const Json& fresh) {
        Json document{{"source_health", Json::array()}};
        document["source_health"].push_back(
            Json{{"source_id", "s1"}, {"content_version", "v1"}, {"read_status", "SUCCESS_WITH_CONTENT"}, {"fresh", fresh}});
        return document;
    };
    EXPECT_TRUE(allSourceVersionsFresh(versions, health(true)));
    EXPECT_FALSE(allSourceVersionsFresh(versions, health("true")));
    EXPECT_FALSE(allSourceVersionsFresh(versions, health(false)));
    EXPECT_TRUE(isListedSourceVersion(versions, headingEntry("name", "x")));
}

TEST(AssessmentAttributePredicates, ParagraphsExceptionsAndPercentRows)
{
    const LocateBlock locate = locateAll;
    // Paragraphs 0, 1 and 2 all come before the anchor at 3, yet only p1 is expected: "lost"
    // cannot be located, and p2 stays out although it can be.
    const JsonList blocks{block("p1", "Quizzes", 1, "Quizzes are weekly."), block("p2", "Quizzes", 2, "Worth 10% each."),
                          block("p3", "Quizzes", 3, "Anchor"), block("lost", "Quizzes", 0, "Lost paragraph")};
    const Json anchor{{"heading", "Quizzes"}, {"paragraph", 3}};
    const JsonList earlier = precedingParagraphsUnderHeading(blocks, QStringLiteral("Quizzes"), anchor, locate, course);
    ASSERT_EQ(earlier.size(), 1u);
    EXPECT_EQ(earlier[0]["evidence_id"], "p1");
    EXPECT_TRUE(precedingParagraphsUnderHeading(blocks, QString(), anchor, locate, course).empty());
    // Takes p1, which was found a moment ago, so the missing location alone explains the empty
    // result.
    Json noLocation = blocks[0];
    noLocation.erase("location");
    EXPECT_TRUE(precedingParagraphsUnderHeading({noLocation}, QStringLiteral("Quizzes"), anchor, locate, course).empty());

    const QString percentRow = QStringLiteral("(?i)^\\s*\\d+(?:\\.\\d+)?\\s*%\\s*[-–—:]?\\s*Quizzes\\s*$");
    // Both excerpts fit the pattern, since the dash is optional; the second is dropped because it
    // cannot be located.
    EXPECT_EQ(categoryPercentRows({block("r", "Grading", 1, "20% – Quizzes"), block("lost", "Grading", 2, "20% Quizzes")},
                                  percentRow, locate, course).size(), 1u);

    const QString word = QStringLiteral("(?i)\\bquiz(?:zes)?s?\\b");
    // A block qualifies by its text or by its heading: e1 contains "quiz", e2 stands under Quizzes
    // without naming it, and e3 has neither.
    const JsonList exceptions = categoryExceptionBlocks(
        {block("e1", "Grading", 1, "The lowest quiz is dropped unless excused."), block("e2", "Quizzes", 2, "Optional practice."),
         block("e3", "Grading", 3, "Homework is optional.")},
        QStringLiteral("Quizzes"), word);
    ASSERT_EQ(exceptions.size(), 2u);
    EXPECT_EQ(exceptions[1]["evidence_id"], "e2");

    // The member named twice falls back to the heading and word tests.
    const Json memberRecord{{"name", "Quiz 3"}};
    // In m2 neither the heading "Other" nor the word "exam" helps, so it drops out. In m3 "Quiz
    // 30" must not pass for "Quiz 3", which a plain substring search would allow.
    const JsonList memberBlocks = memberExceptionBlocks(
        {block("m1", "Other", 1, "Quiz 3 is optional."), block("m2", "Other", 2, "Quiz 3 or Quiz 3 is optional."),
         block("m3", "Other", 3, "Quiz 30 is optional.")},
        memberRecord, QStringLiteral("Exams"), QStringLiteral("(?i)\\bexams?\\b"));
    ASSERT_EQ(memberBlocks.size(), 1u);
    EXPECT_EQ(memberBlocks[0]["evidence_id"], "m1");
}

TEST(AssessmentAttributePredicates, LinkedSourcesNeedBothSidesVerifiedAndLocated)
{
    const LocateBlock locate = locateAll;
    const Json parent = block("p", "Links", 1, "See the lab manual.");
    Json linked = block("doc", "Manual", 1, "Lab manual text");
    linked["source_id"] = "s2";
    linked["source_url"] = "https://lms.example.edu/manual.pdf";
    // Each side has to agree with its block: s1, v1 and loc-p with the parent, s2, v1 and "doc"
    // with the linked document, and both addresses as well.
    Json record{{"course_id", "101"}, {"state", "READ_CURRENT_BODY"}, {"body_coverage", "CHECKED"},
                {"parent_official_identity_verified", true}, {"linked_official_identity_verified", true},
                {"location_ids", Json::array({"loc-p"})}, {"source_id", "s1"}, {"parent_version", "v1"},
                {"parent_source_url", "https://lms.example.edu/syllabus"}, {"linked_source_id", "s2"},
                {"linked_version", "v1"}, {"linked_evidence_id", "doc"},
                {"linked_url", "https://lms.example.edu/manual.pdf"}};
    EXPECT_EQ(verifiedLinkedSourceCoverage({record}, course, {parent, linked}, locate).size(), 1u);
    // Each pair spoils one field of a valid record. The text "true" is no verification, and a bare
    // "loc-p" is refused even though the same id inside a list is accepted.
    for (const auto& [key, value] : std::vector<std::pair<std::string, Json>>{
             {"linked_official_identity_verified", "true"}, {"location_ids", Json::array()}, {"location_ids", "loc-p"},
             {"body_coverage", "PARTIAL"}}) {
        Json broken = record;
        broken[key] = value;
        EXPECT_TRUE(verifiedLinkedSourceCoverage({broken}, course, {parent, linked}, locate).empty()) << key;
    }
    const Json citation{{"source_id", "s1"}, {"version", "v1"}, {"location_id", "loc-p"}};
    EXPECT_EQ(linksCoveringCitation({record}, citation).size(), 1u);

    // The return type is spelled out because a lambda that only throws would otherwise return void
    // and not fit LocateBlock.
    const LocateBlock failing = [](const Json&, const QString&) -> std::optional<Json> {
        throw std::runtime_error("locate failed");
    };
    // A locator that throws is different from one that finds nothing: the exception has to reach
    // the caller instead of becoming an empty result.
    EXPECT_THROW(verifiedLinkedSourceCoverage({record}, course, {parent, linked}, failing), std::runtime_error);
}
