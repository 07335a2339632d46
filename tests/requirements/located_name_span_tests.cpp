/*
 * Checks that a candidate's name, or the object label of a single action, becomes a place string
 * with UTF-8 byte offsets only while the facts behind it agree. One fixture holds candidate,
 * reference, block, context and review, which repeat the same place keys and texts, so a change to
 * one part has to be carried into the others or the span is refused. The table cases each break a
 * new fixture and expect no span. The last test calls the check of a single object evidence item
 * directly.
 */
#include "requirements/analysis/evidence_primitives.h"
#include "requirements/analysis/located_name_span.h"
#include "requirements/reviews/canonical_json.h"

#include <gtest/gtest.h>

#include <functional>

namespace fw {
namespace {

// One day after the context's last successful read, well inside its threshold of 604800 seconds.
// The stale case reads on March 1 at midnight, 820800 seconds earlier, and falls outside it.
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-03-10T12:00:00Z"), Qt::ISODate);
// Two-byte and three-byte characters before the name shift byte offsets.
const QString kBlockText = QStringLiteral("\u00dcbung \u2014 Lab Report 2 is due Friday.");
const QString kExcerpt = QStringLiteral("Lab Report 2 is due Friday.");

// Inputs that agree with each other, left mutable so that a case can break one of them before
// calling span().
struct Fixture {
    // The reference and the evidence call the version "version", while the context and the review
    // call it "source_version".
    Json reference{{"source_id", "s1"}, {"version", "v1"}, {"evidence_id", "e1"}, {"location_id", "l1"},
                   {"excerpt", kExcerpt.toStdString()}};
    Json candidate;
    Json contexts;
    Json blocks{{"b1", {{"text", kBlockText.toStdString()}}}};
    JsonList reviews;

    Fixture()
    {
        candidate = Json{{"id", "c1"},
                         {"name", "Lab Report 2"},
                         {"course_id", "221"},
                         {"field_verification", {{"name", {{"state", "ACCEPTED"}, {"value", "Lab Report 2"}}}}},
                         {"evidence", {{{"field", "name"}, {"relation_type", "DIRECT"}, {"source_id", "s1"},
                                        {"version", "v1"}, {"evidence_id", "e1"}, {"location_id", "l1"},
                                        {"excerpt", kExcerpt.toStdString()}}}}};
        // The hash is computed from the same UTF-8 bytes as the text, so the two agree from the
        // start.
        contexts = Json{{"b1",
                         {{"public_saved_representation", true}, {"source_fresh", true},
                          {"source_read_status", "SUCCESS_WITH_CONTENT"}, {"text", kBlockText.toStdString()},
                          {"text_sha256", dataSHA256Hex(kBlockText.toUtf8()).toStdString()},
                          {"raw_capture_sha256", std::string(64, 'a')}, {"last_successful_at", "2026-03-09T12:00:00Z"},
                          {"freshness_threshold_seconds", 604800}, {"source_id", "s1"}, {"source_version", "v1"},
                          {"evidence_id", "e1"}, {"location_id", "l1"}}}};
        reviews = {Json{{"fresh", true}, {"course_id", "221"}, {"source_id", "s1"}, {"source_version", "v1"},
                        {"evidence_id", "e1"}, {"location_id", "l1"}, {"excerpt", kExcerpt.toStdString()}}};
    }

    // Changes the block, its context and the hash together; the review keeps kExcerpt, so a new
    // text should still contain that sentence if the name alone is to decide.
    void setBlockText(const QString& text)
    {
        blocks["b1"]["text"] = text.toStdString();
        contexts["b1"]["text"] = text.toStdString();
        contexts["b1"]["text_sha256"] = dataSHA256Hex(text.toUtf8()).toStdString();
    }

    // Adds a display identity whose label "Report" is a part of the name. Its evidence is an array
    // with one object, hence the extra pair of braces.
    void makeSingleAction()
    {
        candidate["display_identity"] = Json{
            {"state", "LOCATED_SINGLE_ACTION_CANDIDATE"}, {"contract", "located-action-display-1"},
            {"uncertainties", Json::array()}, {"object_label", "Report"},
            {"object_evidence", {{{"evidence_id", "e1"}, {"location_id", "l1"}, {"version", "v1"},
                                  {"excerpt", "Lab Report 2"}}}}};
    }

    // The candidate goes in twice, by itself and under its id "c1", so a change made by a case
    // reaches both.
    std::optional<QString> span() const
    {
        return locatedNameSpan(candidate, reference, QStringLiteral("b1"), contexts, blocks, kNow,
                               {{QStringLiteral("c1"), candidate}}, reviews);
    }
};

// Expected spans are built with the same identity function, so these tests fix the offsets after
// it but not the form of the identity itself.
QString identity()
{
    return actionLocationIdentity(Fixture().reference);
}

TEST(LocatedNameSpan, ByteOffsetsOfTheProvenLabel)
{
    // "Übung — " is 2 + 4 + 1 + 3 + 1 = 11 bytes; "Lab Report 2" is 12.
    EXPECT_EQ(Fixture().span(), std::optional<QString>(identity() + QStringLiteral("|11:23")));
    Fixture single;
    single.makeSingleAction();
    // "Lab " takes 4 bytes after the 11 before the name, so "Report" runs from 15 to 15 + 6 = 21.
    EXPECT_EQ(single.span(), std::optional<QString>(identity() + QStringLiteral("|15:21")));

    struct Case {
        const char* name;
        std::function<void(Fixture&)> change;
    };
    // Both changed texts still hold the reviewed sentence: one repeats the name after it, the
    // other puts a letter right before it. "Repor" fails because the word goes on with "t".
    const QList<Case> cases = {
        {"accepted value in another case",
         [](Fixture& f) { f.candidate["field_verification"]["name"]["value"] = "lab report 2"; }},
        {"name not accepted", [](Fixture& f) { f.candidate["field_verification"]["name"]["state"] = "PROPOSED"; }},
        {"no verification", [](Fixture& f) { f.candidate.erase("field_verification"); }},
        {"name twice in the block",
         [](Fixture& f) { f.setBlockText(QStringLiteral("Lab Report 2 is due Friday. Lab Report 2")); }},
        {"name touches a letter", [](Fixture& f) { f.setBlockText(QStringLiteral("xLab Report 2 is due Friday.")); }},
        {"stale block", [](Fixture& f) { f.contexts["b1"]["last_successful_at"] = "2026-03-01T00:00:00Z"; }},
        {"block at another version", [](Fixture& f) { f.contexts["b1"]["source_version"] = "v2"; }},
        {"no fresh review", [](Fixture& f) { f.reviews[0]["fresh"] = false; }},
        {"reference without a place", [](Fixture& f) { f.reference.erase("version"); }},
        {"single action without object evidence",
         [](Fixture& f) { f.makeSingleAction(); f.candidate["display_identity"]["object_evidence"] = Json::array(); }},
        {"single action with uncertainties",
         [](Fixture& f) { f.makeSingleAction(); f.candidate["display_identity"]["uncertainties"] = {"DATE"}; }},
        {"single action of another contract",
         [](Fixture& f) { f.makeSingleAction(); f.candidate["display_identity"]["contract"] = "x"; }},
        {"object label inside a word",
         [](Fixture& f) { f.makeSingleAction(); f.candidate["display_identity"]["object_label"] = "Repor"; }},
    };
    for (const Case& c : cases) {
        Fixture fixture;
        c.change(fixture);
        EXPECT_FALSE(fixture.span()) << c.name;
    }
}

// The item states neither version nor source, and is accepted; such a key counts only once it is
// stated, under either version name.
TEST(ObjectEvidenceAtReference, StatedKeysMustAgree)
{
    const Json reference = Fixture().reference;
    const Json item{{"evidence_id", "e1"}, {"location_id", "l1"}, {"excerpt", "Lab Report 2"}};
    EXPECT_TRUE(isObjectEvidenceAtReference(item, reference, QStringLiteral("Report"), kBlockText));
    struct Case {
        const char* key;
        const char* value;
        bool expected;
    };
    for (const Case& c : {Case{"version", "v1", true}, Case{"source_version", "v1", true},
                          Case{"source_version", "v2", false}, Case{"source_id", "s2", false},
                          Case{"location_id", "l2", false}, Case{"excerpt", "Lab Report 3", false},
                          Case{"excerpt", "Lab report 2", false}}) {
        Json changed = item;
        // Adds the key where the item lacks it and overwrites it otherwise.
        changed[c.key] = c.value;
        EXPECT_EQ(isObjectEvidenceAtReference(changed, reference, QStringLiteral("Report"), kBlockText), c.expected)
            << c.key << "=" << c.value;
    }
    EXPECT_FALSE(isObjectEvidenceAtReference(item, reference, QStringLiteral("Essay"), kBlockText));
}

} // namespace
} // namespace fw
