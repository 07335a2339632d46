/*
 * Checks when a quoted citation may be tied to a piece of source text, and when that text still
 * counts as current. The small builders give records that agree by default, so a case can break
 * one property and expect a refusal. The binding cases pass citations, a context holding the
 * course id and a list of blocks, then look at the returned blocks or at an empty result. The
 * freshness cases start from one consistent citation, block and health record and pass the clock
 * in as kNow, so the results don't depend on the time of the run.
 */
#include "requirements/documents/evidence_binding.h"
#include "requirements/documents/source_context_freshness.h"

#include <gtest/gtest.h>

using namespace fw;

namespace {

// The source, version, evidence id and name are fixed, so two blocks differ only in place, text
// and flag. The flag is a Json value rather than a bool so that a case can pass text, a number or
// null.
Json block(const char* location, const char* excerpt, Json fresh = true)
{
    return Json{{"course_id", "c1"}, {"source_id", "s1"}, {"source_version", "v1"}, {"evidence_id", "e1"},
                {"location_id", location}, {"excerpt", excerpt}, {"name", "Syllabus 2025"}, {"fresh", fresh}};
}

// A citation carries no course, source or version: the course comes from the context, and the
// block is found by evidence id, place and quote.
Json citation(const char* location, const char* excerpt)
{
    return Json{{"evidence_id", "e1"}, {"location_id", location}, {"excerpt", excerpt}};
}

const Json kContext{{"course_id", "c1"}};

} // namespace

TEST(BindEvidenceCitations, EachCitationToExactlyOneFreshBlock)
{
    const JsonList blocks{block("p1", "Homework 1 is due Friday."), block("p2", "Quiz on Monday.")};
    // The citations come in the opposite order to the blocks, which shows that the result follows
    // the citations: the p2 block first, then p1.
    const auto bound = bindEvidenceCitations({citation("p2", "Quiz"), citation("p1", "due Friday")}, kContext, blocks);
    ASSERT_TRUE(bound);
    EXPECT_EQ(*bound, (JsonList{blocks[1], blocks[0]}));

    // No citations gives no result rather than an empty list, so a caller can't mistake "nothing
    // was cited" for success.
    EXPECT_FALSE(bindEvidenceCitations({}, kContext, blocks));
    // Ambiguous: two identical blocks.
    EXPECT_FALSE(bindEvidenceCitations({citation("p2", "Quiz")}, kContext, {blocks[1], blocks[1]}));
    // Another course, location or evidence, or a quote that is not there.
    EXPECT_FALSE(bindEvidenceCitations({citation("p2", "Quiz")}, Json{{"course_id", "c2"}}, blocks));
    // "Quiz" does stand in the p2 block, but a quote counts only at the place it names.
    EXPECT_FALSE(bindEvidenceCitations({citation("p1", "Quiz")}, kContext, blocks));
    // The block reads "Quiz on Monday.", so a difference in case alone is enough to refuse.
    EXPECT_FALSE(bindEvidenceCitations({citation("p2", "quiz")}, kContext, blocks));
    Json otherEvidence = citation("p2", "Quiz");
    otherEvidence["evidence_id"] = "e2";
    EXPECT_FALSE(bindEvidenceCitations({otherEvidence}, kContext, blocks));
    // An empty quote never binds, even to an empty block.
    EXPECT_FALSE(bindEvidenceCitations({citation("p3", "")}, kContext, {block("p3", "")}));
    // One unbound citation among several unbinds the whole list.
    JsonList many(9, citation("p1", "Homework"));
    // Nine quotes that do stand in p1 come first and the bad one is last, so a check that stopped
    // early would miss it.
    many.push_back(citation("p1", "missing"));
    EXPECT_FALSE(bindEvidenceCitations(many, kContext, blocks));
}

TEST(BindEvidenceCitations, OnlyABlockThatReadsTrueIsFresh)
{
    // Text, null and numbers other than 1 don't pass for true, so "true" in quotes is refused just
    // like false.
    for (const Json& fresh : {Json(false), Json("true"), Json(2), Json(nullptr)})
        EXPECT_FALSE(bindEvidenceCitations({citation("p1", "due")}, kContext, {block("p1", "due", fresh)})) << fresh.dump();
    // The number 1 is the one value here, besides a real true, that reads as fresh.
    EXPECT_TRUE(bindEvidenceCitations({citation("p1", "due")}, kContext, {block("p1", "due", 1)}));
    Json noFresh = block("p1", "due");
    // Erasing the member differs from setting it to null, so the absent flag needs its own case.
    noFresh.erase("fresh");
    EXPECT_FALSE(bindEvidenceCitations({citation("p1", "due")}, kContext, {noFresh}));
    // Neither side has a course: both read as empty and agree.
    Json courseless = block("p1", "due");
    courseless.erase("course_id");
    EXPECT_TRUE(bindEvidenceCitations({citation("p1", "due")}, Json::object(), {courseless}));
}

TEST(BindEvidenceCitations, QuotesMatchUnderCanonicalEquivalence)
{
    // The block holds the accented letter as one code point, U+00E9, while the citation spells it
    // as "e" followed by U+0301. Comparing code points would find no match.
    const Json composed = block("p1", "Caf\u00e9 hours");
    EXPECT_TRUE(bindEvidenceCitations({citation("p1", "Cafe\u0301")}, kContext, {composed}));
}

TEST(BindEvidenceCitations, TitleCitationsQuoteTheNameOfOneSourceVersion)
{
    Json first = block("p1", "body");
    Json second = block("p9", "other body");
    // Both blocks share source, version and name, so a title citation isn't ambiguous although two
    // blocks could answer it.
    const JsonList blocks{first, second};
    const auto bound = bindEvidenceCitations({citation("metadata:title", "Syllabus")}, kContext, blocks);
    ASSERT_TRUE(bound);
    // The result is built from the first block, with the place and text replaced. The excerpt
    // becomes the whole name, "Syllabus 2025", not just the quoted "Syllabus", and metadata_proof
    // marks that the text came from the name.
    Json expected = first;
    expected["location_id"] = "metadata:title";
    expected["excerpt"] = "Syllabus 2025";
    expected["metadata_proof"] = true;
    EXPECT_EQ(bound->front(), expected);

    // With v1 and v2 both named "Syllabus 2025", the title no longer points to one source version.
    // The list made earlier holds its own copies and still has v1 twice.
    second["source_version"] = "v2";
    EXPECT_FALSE(bindEvidenceCitations({citation("metadata:title", "Syllabus")}, kContext, {first, second}));
    EXPECT_FALSE(bindEvidenceCitations({citation("metadata:title", "Homework")}, kContext, blocks));
}

TEST(HasMatchingEvidenceCitation, EvidenceKeyAndContainedText)
{
    const JsonList records{Json{{"evidence_id", "e1"}, {"source_version", "v1"}, {"excerpt", "Due Friday 5pm"}}};
    const Json cited{{"evidence_id", "e1"}, {"version", "v1"}};
    // The last two arguments name the version member on each side: the records call it
    // source_version, the citation calls it version.
    EXPECT_TRUE(hasMatchingEvidenceCitation(records, cited, QStringLiteral("Friday"), "source_version", "version"));
    EXPECT_FALSE(hasMatchingEvidenceCitation(records, cited, QStringLiteral("Monday"), "source_version", "version"));
    // Empty text would be contained in any excerpt, so it has to be refused explicitly.
    EXPECT_FALSE(hasMatchingEvidenceCitation(records, cited, QString(), "source_version", "version"));
    EXPECT_FALSE(hasMatchingEvidenceCitation(records, Json{{"evidence_id", "e1"}, {"version", "v2"}},
                                             QStringLiteral("Friday"), "source_version", "version"));
    EXPECT_FALSE(hasMatchingEvidenceCitation({}, cited, QStringLiteral("Friday"), "source_version", "version"));
}

namespace {

// Exactly seven days, or 604800 seconds, after the block's observed_at, which puts the default
// fixture right on its threshold.
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2025-09-10T12:00:00Z"), Qt::ISODate);

// A set of records that passes every check. The health entry belongs to the block through
// source_id, and its content_version equals the block's source_version.
struct FreshnessFixture {
    Json citation{{"source_id", "s1"}, {"version", "v1"}, {"evidence_id", "e1"}, {"location_id", "p1"},
                  {"excerpt", "Late work loses 10%"}};
    Json block{{"course_id", "c1"}, {"source_id", "s1"}, {"source_version", "v1"}, {"evidence_id", "e1"},
               {"location_id", "p1"}, {"fresh", true}, {"read_status", "SUCCESS_WITH_CONTENT"},
               {"projection_origin", "AUTOMATIC_ALL_LOCATED_BLOCKS"}, {"observed_at", "2025-09-03T12:00:00Z"},
               {"excerpt", "Late work loses 10% per day."}};
    Json health{{"source_id", "s1"}, {"freshness_threshold_seconds", 604800}, {"fresh", true},
                {"read_status", "SUCCESS_WITH_CONTENT"}, {"content_version", "v1"}};

    bool fresh(const QDateTime& now = kNow) const
    {
        return isSourceContextFresh(citation, QStringLiteral("c1"), {block}, Json{{"source_health", {health}}}, now)
            .has_value();
    }
};

} // namespace

TEST(IsSourceContextFresh, CurrentReadWithinTheThreshold)
{
    const FreshnessFixture base;
    // Exactly seven days old with a seven-day threshold is fresh.
    EXPECT_TRUE(base.fresh());
    // The returned value is the matching block itself, unchanged, not just a yes.
    EXPECT_EQ(*isSourceContextFresh(base.citation, QStringLiteral("c1"), {base.block},
                                    Json{{"source_health", {base.health}}}, kNow),
              base.block);
    // One second later the age is 604801 seconds, above the threshold of 604800.
    EXPECT_FALSE(base.fresh(kNow.addSecs(1)));

    struct Case {
        const char* label;
        std::function<void(FreshnessFixture&)> change;
        bool fresh;
    };
    // The first case also moves the observation to one hour before kNow, so only the threshold
    // above seven days can cause the refusal. The two flags are read differently: the block must
    // say it is fresh, while the health entry refuses when it says false and passes when the flag
    // is absent or text. In "quote twice", "o" stands in both "work" and "loses", so the quote has
    // no single place.
    const Case cases[] = {
        {"threshold above seven days", [](FreshnessFixture& f) { f.health["freshness_threshold_seconds"] = 604801; f.block["observed_at"] = "2025-09-10T11:00:00Z"; }, false},
        {"zero threshold", [](FreshnessFixture& f) { f.health["freshness_threshold_seconds"] = 0; }, false},
        {"negative threshold", [](FreshnessFixture& f) { f.health["freshness_threshold_seconds"] = -5; }, false},
        {"no threshold", [](FreshnessFixture& f) { f.health.erase("freshness_threshold_seconds"); }, false},
        {"observed in the future", [](FreshnessFixture& f) { f.block["observed_at"] = "2025-09-10T12:00:01Z"; }, false},
        {"unreadable observation", [](FreshnessFixture& f) { f.block["observed_at"] = "2025-09-10"; }, false},
        {"health without fresh", [](FreshnessFixture& f) { f.health.erase("fresh"); }, true},
        {"health fresh as text", [](FreshnessFixture& f) { f.health["fresh"] = "false"; }, true},
        {"health not fresh", [](FreshnessFixture& f) { f.health["fresh"] = false; }, false},
        {"block without fresh", [](FreshnessFixture& f) { f.block.erase("fresh"); }, false},
        {"block read empty", [](FreshnessFixture& f) { f.block["read_status"] = "SUCCESS_EMPTY"; }, false},
        {"health read failed", [](FreshnessFixture& f) { f.health["read_status"] = "FAILED"; }, false},
        {"another content version", [](FreshnessFixture& f) { f.health["content_version"] = "v2"; }, false},
        {"another projection", [](FreshnessFixture& f) { f.block["projection_origin"] = "MANUAL"; }, false},
        {"quote twice", [](FreshnessFixture& f) { f.citation["excerpt"] = "o"; }, false},
        {"empty quote", [](FreshnessFixture& f) { f.citation["excerpt"] = ""; }, false},
        {"another location", [](FreshnessFixture& f) { f.citation["location_id"] = "p2"; }, false},
    };
    for (const Case& item : cases) {
        // A new fixture for each case keeps one change from leaking into the next.
        FreshnessFixture fixture;
        item.change(fixture);
        EXPECT_EQ(fixture.fresh(), item.fresh) << item.label;
    }

    // Two health entries for one source: neither is trusted.
    EXPECT_FALSE(isSourceContextFresh(base.citation, QStringLiteral("c1"), {base.block},
                                      Json{{"source_health", {base.health, base.health}}}, kNow));
    // The same block twice leaves the quote without a single home, so this is refused too.
    EXPECT_FALSE(isSourceContextFresh(base.citation, QStringLiteral("c1"), {base.block, base.block},
                                      Json{{"source_health", {base.health}}}, kNow));
}

TEST(IsFreshNameContextRelation, NameFieldContextOrDirectAndTheSamePlace)
{
    const FreshnessFixture f;
    const Json source{{"source_health", {f.health}}};
    // Starting from a copy of the citation makes the relation point to the same source, version,
    // evidence and place as its target.
    Json relation = f.citation;
    relation["field"] = "name";
    relation["relation_type"] = "CONTEXT";
    EXPECT_TRUE(isFreshNameContextRelation(relation, f.citation, {f.block}, source, kNow, QStringLiteral("c1")));
    relation["relation_type"] = "DIRECT";
    EXPECT_TRUE(isFreshNameContextRelation(relation, f.citation, {f.block}, source, kNow, QStringLiteral("c1")));
    relation["relation_type"] = "INFERRED";
    EXPECT_FALSE(isFreshNameContextRelation(relation, f.citation, {f.block}, source, kNow, QStringLiteral("c1")));
    // Back to an accepted type, so that the field is the only thing wrong.
    relation["relation_type"] = "DIRECT";
    relation["field"] = "title";
    EXPECT_FALSE(isFreshNameContextRelation(relation, f.citation, {f.block}, source, kNow, QStringLiteral("c1")));
    relation["field"] = "name";
    Json otherTarget = f.citation;
    // The relation still points to p1, so a target at p2 is another place even though the quote is
    // the same.
    otherTarget["location_id"] = "p2";
    EXPECT_FALSE(isFreshNameContextRelation(relation, otherTarget, {f.block}, source, kNow, QStringLiteral("c1")));
}
