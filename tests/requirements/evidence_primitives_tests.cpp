/*
 * Fixes the exact behaviour of helpers that search, compare and clean text, and of those that
 * reduce evidence records to citations and identities. Several helpers look alike but differ on
 * purpose in case, accents, word edges or empty input, and the cases stand where they part. The
 * direct evidence case joins the pieces: it takes a location from actionLocationIdentity, finds
 * the candidate's evidence by it and needs a fresh review to confirm the quote.
 */
#include "requirements/analysis/evidence_primitives.h"
#include "requirements/analysis/text_comparisons.h"

#include <gtest/gtest.h>

using namespace fw;

TEST(OccursExactlyOnce, LiteralCaseSensitiveAndOverlapping)
{
    // An empty needle is never found, not even in empty text.
    EXPECT_FALSE(occursExactlyOnce(QString(), QString()));
    EXPECT_FALSE(occursExactlyOnce(QString(), QStringLiteral("text")));
    EXPECT_TRUE(occursExactlyOnce(QStringLiteral("lab"), QStringLiteral("the lab report")));
    EXPECT_FALSE(occursExactlyOnce(QStringLiteral("lab"), QStringLiteral("lab and lab")));
    // "aa" starts at 0 and again at 1. A search that jumped past the whole first match would count
    // one and wrongly accept.
    EXPECT_FALSE(occursExactlyOnce(QStringLiteral("aa"), QStringLiteral("aaa")));
    EXPECT_FALSE(occursExactlyOnce(QStringLiteral("lab"), QStringLiteral("Lab")));
    // A needle starting with a base letter and a combining mark advances one
    // scalar, so the overlapping second "e\u0301e\u0301" is found.
    EXPECT_FALSE(occursExactlyOnce(QStringLiteral("e\u0301e\u0301"), QStringLiteral("e\u0301e\u0301e\u0301")));
    // A scalar outside the BMP advances by its two UTF-16 units.
    EXPECT_TRUE(occursExactlyOnce(QStringLiteral("😀x"), QStringLiteral("a😀x")));
}

TEST(OccursOnceAsWord, NoWordCharacterOnEitherSide)
{
    EXPECT_TRUE(occursOnceAsWord(QStringLiteral("Quiz"), QStringLiteral("Each Quiz counts.")));
    // The "z" after "Quiz" is a word character, so this is only part of a longer word.
    EXPECT_FALSE(occursOnceAsWord(QStringLiteral("Quiz"), QStringLiteral("Each Quizzes counts.")));
    // The underscore counts as a word character here, whereas containsWholeWord accepts it as an
    // edge.
    EXPECT_FALSE(occursOnceAsWord(QStringLiteral("Quiz"), QStringLiteral("Each _Quiz counts.")));
    // The needle is full of characters with a meaning in regular expressions, and they must match
    // as plain text.
    EXPECT_TRUE(occursOnceAsWord(QStringLiteral("C++ (lab) [1.5]"), QStringLiteral("See C++ (lab) [1.5].")));
    EXPECT_FALSE(occursOnceAsWord(QStringLiteral("Quiz"), QStringLiteral("Quiz and Quiz")));
}

TEST(ContainsWholeWord, OnlyTheFirstOccurrenceCounts)
{
    EXPECT_TRUE(containsWholeWord(QStringLiteral("Lab"), QStringLiteral("Lab 3")));
    EXPECT_TRUE(containsWholeWord(QStringLiteral("Lab"), QStringLiteral("(Lab)")));
    // The first "Lab" is followed by "s", and the whole word later in the text isn't tried.
    EXPECT_FALSE(containsWholeWord(QStringLiteral("Lab"), QStringLiteral("Labs and Lab")));
    EXPECT_TRUE(containsWholeWord(QStringLiteral("Lab"), QStringLiteral("_Lab_")));
    // Chinese characters are letters with no spaces between them, so a word inside a run has
    // letters on both sides and isn't whole.
    EXPECT_FALSE(containsWholeWord(QStringLiteral("实验"), QStringLiteral("本实验课")));
    EXPECT_FALSE(containsWholeWord(QString(), QStringLiteral("x")));
    // The combining accent belongs to the "b" before it, so the word doesn't end there.
    EXPECT_FALSE(containsWholeWord(QStringLiteral("Lab"), QStringLiteral("Lab\u0301")));
}

TEST(EvidenceCitations, CopiedMembersOnly)
{
    const Json block{{"source_id", "s1"}, {"source_version", "v2"}, {"evidence_id", "e"}, {"location_id", "l"},
                     {"excerpt", "x"}, {"observed_at", "t"}, {"source_url", 5}, {"other", true}};
    // source_version comes out as version, while observed_at, source_url and other are left
    // behind.
    EXPECT_EQ(evidenceCitation(block), Json::parse(R"({"source_id":"s1","version":"v2","evidence_id":"e",
        "location_id":"l","excerpt":"x"})"));
    // The located form adds the given field and relation type, and copies observed_at and
    // source_url as they are: the number 5 isn't turned into text.
    EXPECT_EQ(locatedEvidence(block, QStringLiteral("requirement"), QStringLiteral("DIRECT")),
              Json::parse(R"({"source_id":"s1","version":"v2","evidence_id":"e","location_id":"l","excerpt":"x",
                  "field":"requirement","relation_type":"DIRECT","observed_at":"t","source_url":5})"));
    // A block without a source_url still gives a record in which it reads as null.
    EXPECT_TRUE(locatedEvidence(Json::object(), QString(), QString())["source_url"].is_null());
}

TEST(ActionLocationIdentity, CanonicalTextOfTheFourIdentifiers)
{
    // The slash in the source id matters: escaping it would change the hashed text and so the
    // identity. The excerpt is not part of the hash, so two quotes from one place share an
    // identity.
    const Json entry{{"source_id", "page/1"}, {"version", "v2"}, {"evidence_id", "e"}, {"location_id", "l"}, {"excerpt", "x"}};
    // sha256 of {"evidence_id":"e","location_id":"l","source_id":"page/1","version":"v2"} (slash unescaped).
    EXPECT_EQ(actionLocationIdentity(entry),
              QStringLiteral("action-location:") + sha256Hex(R"({"evidence_id":"e","location_id":"l","source_id":"page/1","version":"v2"})"));
    Json missing = entry;
    // An empty identifier gives an empty identity rather than a hash of incomplete data, which
    // could make unrelated places look the same.
    missing["version"] = "";
    EXPECT_EQ(actionLocationIdentity(missing), QString());
    // A number isn't read as the text "2", so it counts as missing.
    missing["version"] = 2;
    EXPECT_EQ(actionLocationIdentity(missing), QString());
}

TEST(HasFreshDirectEvidence, ADirectQuoteConfirmedByAFreshReview)
{
    const Json item{{"field", "requirement"}, {"relation_type", "DIRECT"}, {"source_id", "s"}, {"version", "v"},
                    {"evidence_id", "e"}, {"location_id", "l"}, {"excerpt", "Submit the lab report by Friday."}};
    // The location is worked out from the evidence item, so it stays in step with the candidate.
    const QString location = actionLocationIdentity(item);
    Json candidate{{"course_id", "101"}, {"evidence", Json::array()}};
    candidate["evidence"].push_back(item);
    const std::map<QString, Json> candidates{{QStringLiteral("c1"), candidate}};
    // The review names the same course, source, version and place as the candidate, with longer
    // text that contains the quoted sentence.
    const Json review{{"fresh", true}, {"course_id", "101"}, {"source_id", "s"}, {"source_version", "v"},
                      {"evidence_id", "e"}, {"location_id", "l"}, {"excerpt", "Week 3. Submit the lab report by Friday."}};
    const QString quote = QStringLiteral("lab report");
    EXPECT_TRUE(hasFreshDirectRequirementEvidence(QStringLiteral("c1"), quote, location, candidates, {review}));
    EXPECT_FALSE(hasFreshDirectRequirementEvidence(QStringLiteral("c2"), quote, location, candidates, {review}));
    EXPECT_FALSE(hasFreshDirectRequirementEvidence(QStringLiteral("c1"), QString(), location, candidates, {review}));
    // The item's field is "requirement", so a caller that allows only "name" gets nothing.
    EXPECT_FALSE(hasFreshDirectEvidence(QStringLiteral("c1"), quote, location, {QStringLiteral("name")}, candidates, {review}));
    Json stale = review;
    stale["fresh"] = "true";
    EXPECT_FALSE(hasFreshDirectRequirementEvidence(QStringLiteral("c1"), quote, location, candidates, {stale}));
    Json twice = review;
    // "lab report" stands here twice, and the quote must have a single place in the review.
    twice["excerpt"] = "lab report, lab report";
    EXPECT_FALSE(hasFreshDirectRequirementEvidence(QStringLiteral("c1"), quote, location, candidates, {twice}));
    std::map<QString, Json> gap = candidates;
    gap[QStringLiteral("c1")]["source_gap"] = true;
    EXPECT_FALSE(hasFreshDirectRequirementEvidence(QStringLiteral("c1"), quote, location, gap, {review}));
    // Engine flags read 1 and 0 as booleans: a gap or staleness of 1 refuses,
    // a freshness of 1 confirms, one of 2 does not.
    for (const char* flag : {"source_gap", "source_stale"}) {
        // A new copy for each flag, so that only one flag is set at a time.
        std::map<QString, Json> numeric = candidates;
        numeric[QStringLiteral("c1")][flag] = 1;
        EXPECT_FALSE(hasFreshDirectRequirementEvidence(QStringLiteral("c1"), quote, location, numeric, {review})) << flag;
        numeric[QStringLiteral("c1")][flag] = 0;
        EXPECT_TRUE(hasFreshDirectRequirementEvidence(QStringLiteral("c1"), quote, location, numeric, {review})) << flag;
    }
    Json freshOne = review;
    freshOne["fresh"] = 1;
    EXPECT_TRUE(hasFreshDirectRequirementEvidence(QStringLiteral("c1"), quote, location, candidates, {freshOne}));
    freshOne["fresh"] = 2;
    EXPECT_FALSE(hasFreshDirectRequirementEvidence(QStringLiteral("c1"), quote, location, candidates, {freshOne}));
}

TEST(JsonValuesDiffer, SortedTextsOfTheValues)
{
    // The two values differ only in key order, which sorting the keys removes.
    EXPECT_FALSE(jsonValuesDiffer(Json::parse(R"({"value":{"a":1,"b":2}})"), Json::parse(R"({"value":{"b":2,"a":1}})")));
    EXPECT_TRUE(jsonValuesDiffer(Json{{"value", "2025-03-04"}}, Json{{"value", "2025-03-05"}}));
    // A record without a value can't disagree, so a missing value isn't reported as a difference.
    EXPECT_FALSE(jsonValuesDiffer(Json{{"value", "x"}}, Json{{"other", "y"}}));
    // The byte 0xff alone isn't valid UTF-8, and the JSON library by default refuses to write it
    // as text. Such a value counts as no difference.
    EXPECT_FALSE(jsonValuesDiffer(Json{{"value", std::string("\xff")}}, Json{{"value", "y"}}));
}

TEST(DecodeHTMLEntities, KnownReferencesOnly)
{
    EXPECT_EQ(decodeHTMLEntities(QStringLiteral("A &amp; B &lt;b&gt; &quot;q&quot; it&#39;s&nbsp;ok")),
              QStringLiteral("A & B <b> \"q\" it's ok"));
    // Text escaped twice comes out fully: "&amp;lt;" first becomes "&lt;" and then "<".
    EXPECT_EQ(decodeHTMLEntities(QStringLiteral("&amp;lt; &amp;#39;")), QStringLiteral("< '"));
    EXPECT_EQ(decodeHTMLEntities(QStringLiteral("&apos; &mdash; &AMP;")), QStringLiteral("&apos; &mdash; &AMP;"));
    // Decimal 65 is "A" and hex 42 is "B". The capital X form stays as written, and 1F600 lies
    // outside the BMP, so it takes two UTF-16 units.
    EXPECT_EQ(decodeHTMLEntities(QStringLiteral("&#65;&#x42;&#X43;&#x1F600;")), QStringLiteral("AB&#X43;😀"));
    // D800 is half of a surrogate pair, 1114112 is one past the last code point, and the last
    // number doesn't fit in 32 bits. They stay as written.
    EXPECT_EQ(decodeHTMLEntities(QStringLiteral("&#xD800; &#1114112; &#99999999999;")),
              QStringLiteral("&#xD800; &#1114112; &#99999999999;"));
}

TEST(TextComparisons, FourKindsDifferWhereTheyShould)
{
    const QString composed = QStringLiteral("caf\u00e9");
    const QString decomposed = QStringLiteral("cafe\u0301");
    EXPECT_TRUE(textsEqual(composed, decomposed));
    // The accented letter is two bytes in UTF-8 when composed and three when decomposed, so equal
    // texts can differ in bytes.
    EXPECT_FALSE(utf8BytesEqual(composed, decomposed));
    EXPECT_TRUE(utf8BytesEqual(composed, composed));
    EXPECT_FALSE(textsEqual(QStringLiteral("Quiz"), QStringLiteral("quiz")));

    // The search is literal: it finds the plain "e" at index 3 although an accent follows, but not
    // the composed letter.
    EXPECT_EQ(literalIndexOf(QStringLiteral("e"), decomposed), 3);
    EXPECT_EQ(literalIndexOf(QStringLiteral("\u00e9"), decomposed), -1);
    // QString::indexOf would give 0 for an empty needle, so callers rely on -1 here.
    EXPECT_EQ(literalIndexOf(QString(), QStringLiteral("abc")), -1);
    // Starting at 2 skips the "b" at index 1 and finds the one at 3.
    EXPECT_EQ(literalIndexOf(QStringLiteral("b"), QStringLiteral("abcb"), 2), 3);
    EXPECT_EQ(literalIndexOf(QStringLiteral("b"), QStringLiteral("ab"), 5), -1);

    EXPECT_FALSE(containsText(QStringLiteral("Lab report"), QString()));
    // Unlike literalIndexOf, this search treats composed and decomposed spellings as the same
    // text.
    EXPECT_TRUE(containsText(QStringLiteral("the ") + decomposed + QStringLiteral(" menu"), composed));
    EXPECT_TRUE(containsText(QStringLiteral("Lab report"), QStringLiteral("report")));
    EXPECT_FALSE(containsText(QStringLiteral("Lab report"), QStringLiteral("lab")));
}

TEST(NormalizedWords, CollapsesUnicodeWhitespaceAndLowercases)
{
    EXPECT_EQ(normalizedWords(QStringLiteral("  Final\tExam\n")), QStringLiteral("final exam"));
    // The no-break space and the ideographic space together become one plain space, and the line
    // separator at the end is dropped.
    EXPECT_EQ(normalizedWords(QStringLiteral("Lab\u00a0\u3000Work\u2028")), QStringLiteral("lab work"));
    EXPECT_EQ(normalizedWords(QStringLiteral(" \t ")), QString());
    EXPECT_EQ(normalizedWords(QStringLiteral("\u00c9TUDE")), QStringLiteral("\u00e9tude"));
}

TEST(HasContent, PresentValuesThatAreNotEmptyCollections)
{
    const Json record = Json::parse(
        R"({"null":null,"text":"","number":0,"empty_list":[],"list":[1],"empty_object":{},"object":{"a":1}})");
    struct Case {
        const char* key;
        bool asObject;
        bool expected;
    };
    // asObject chooses which kind of empty collection counts as no content: an empty list has none
    // when false but has some when true, and an empty object the other way round. Null, empty text
    // and 0 are present values, so they count as content.
    for (const Case& c : {Case{"absent", false, false}, Case{"null", false, true}, Case{"text", true, true},
                          Case{"number", false, true}, Case{"empty_list", false, false}, Case{"list", false, true},
                          Case{"empty_list", true, true}, Case{"empty_object", true, false},
                          Case{"object", true, true}, Case{"empty_object", false, true}})
        EXPECT_EQ(hasContent(record, c.key, c.asObject), c.expected) << c.key << " asObject " << c.asObject;
}
