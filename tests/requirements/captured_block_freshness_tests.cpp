/*
 * Checks when a captured text block may still serve as evidence: its read must be public and
 * recent, its text must match its pin, and bindings, excerpts and quoted proofs must point at that
 * same text. The tests share one context record and one block built from the same string, with a
 * clock set exactly on the age limit. Each test first shows the accepted state and then changes
 * one thing at a time, so a refusal can be traced to that change. The later checks are run on the
 * same records, which ties them to the freshness rule as well.
 */
#include "requirements/analysis/captured_block_freshness.h"
#include "requirements/analysis/evidence_primitives.h"
#include "requirements/reviews/canonical_json.h"

#include <gtest/gtest.h>

#include <functional>

namespace fw {
namespace {

// Exactly 604800 seconds, seven days, after the read time in contextRecord(). The accepted cases
// therefore sit on the limit, and one second more makes the read too old.
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-03-10T12:00:00Z"), Qt::ISODate);
// The é is one precomposed code point here. A decomposed copy looks the same but has other UTF-8
// bytes, and so another SHA-256.
const QString kText = QStringLiteral("Caf\u00e9 quiz: submit the lab report by Friday.");

// An accepted record for block b1. The text pin is computed from kText, so it agrees with blocks()
// as long as neither side is changed alone. The capture pin is only a well-formed placeholder of
// 64 characters, since no capture is handed to the functions tested here.
Json contextRecord()
{
    return Json{{"public_saved_representation", true},
                {"source_fresh", true},
                {"source_read_status", "SUCCESS_WITH_CONTENT"},
                {"text", kText.toStdString()},
                {"text_sha256", dataSHA256Hex(kText.toUtf8()).toStdString()},
                {"raw_capture_sha256", std::string(64, 'a')},
                {"last_successful_at", "2026-03-03T12:00:00Z"},
                {"freshness_threshold_seconds", 604800},
                {"source_id", "s1"},
                {"source_version", "v1"},
                {"evidence_id", "e1"},
                {"location_id", "l1"}};
}

// Keyed by the same block id as the context, with the same text, because both sides are looked up
// and compared.
Json blocks()
{
    return Json{{"b1", {{"text", kText.toStdString()}, {"s", "src1"}}}};
}

TEST(CapturedBlockFreshness, PublicFreshReadOfTheHashedText)
{
    EXPECT_TRUE(isPublicSourceReadFresh(QStringLiteral("b1"), Json{{"b1", contextRecord()}}, blocks(), kNow));
    struct Case {
        const char* name;
        // Gets both records, so a row can break either side of the agreement between context and
        // block.
        std::function<void(Json& context, Json& blocks)> change;
    };
    // The threshold rows work around an age of 604800 seconds. A threshold of 604801 would cover
    // that age but is refused for exceeding seven days, and 604799.5 is refused because the read
    // is half a second older, so the fraction must not be rounded up.
    const QList<Case> cases = {
        {"no context", [](Json& c, Json&) { c = Json::object(); }},
        {"context not an object", [](Json& c, Json&) { c["b1"] = "x"; }},
        {"no captured block", [](Json&, Json& b) { b = Json::object(); }},
        {"not public", [](Json& c, Json&) { c["b1"]["public_saved_representation"] = false; }},
        {"fresh as a word", [](Json& c, Json&) { c["b1"]["source_fresh"] = "true"; }},
        {"read without content", [](Json& c, Json&) { c["b1"]["source_read_status"] = "SUCCESS_EMPTY"; }},
        {"block text decomposed",
         [](Json&, Json& b) { b["b1"]["text"] = kText.normalized(QString::NormalizationForm_D).toStdString(); }},
        {"text pin differs", [](Json& c, Json&) { c["b1"]["text_sha256"] = std::string(64, 'b'); }},
        {"capture pin of 63", [](Json& c, Json&) { c["b1"]["raw_capture_sha256"] = std::string(63, 'a'); }},
        {"read unreadable", [](Json& c, Json&) { c["b1"]["last_successful_at"] = "soon"; }},
        {"read a second ahead", [](Json& c, Json&) { c["b1"]["last_successful_at"] = "2026-03-10T12:00:01Z"; }},
        {"threshold missing", [](Json& c, Json&) { c["b1"].erase("freshness_threshold_seconds"); }},
        {"threshold zero", [](Json& c, Json&) { c["b1"]["freshness_threshold_seconds"] = 0; }},
        {"threshold negative", [](Json& c, Json&) { c["b1"]["freshness_threshold_seconds"] = -5; }},
        {"threshold past seven days", [](Json& c, Json&) { c["b1"]["freshness_threshold_seconds"] = 604801; }},
        {"older than its threshold", [](Json& c, Json&) { c["b1"]["freshness_threshold_seconds"] = 604799.5; }},
    };
    for (const Case& c : cases) {
        // Both records are built anew for each row, so changes do not add up.
        Json context{{"b1", contextRecord()}};
        Json captured = blocks();
        c.change(context, captured);
        EXPECT_FALSE(isPublicSourceReadFresh(QStringLiteral("b1"), context, captured, kNow)) << c.name;
    }
    Json numeric{{"b1", contextRecord()}};
    // The number 1 counts as true, unlike the string "true" refused above.
    numeric["b1"]["source_fresh"] = 1;
    EXPECT_TRUE(isPublicSourceReadFresh(QStringLiteral("b1"), numeric, blocks(), kNow));
}

TEST(CapturedBlockFreshness, BindingIdentityExcerptAndProof)
{
    const Json context{{"b1", contextRecord()}};
    // The identity is built from the key "version", while the context record holds the same value
    // as "source_version". Both must say v1 for the binding to be current.
    const QString identity = actionLocationIdentity(
        Json{{"source_id", "s1"}, {"version", "v1"}, {"evidence_id", "e1"}, {"location_id", "l1"}});
    // Differs from the accepted identity in the version alone.
    const QString otherVersion = actionLocationIdentity(
        Json{{"source_id", "s1"}, {"version", "v2"}, {"evidence_id", "e1"}, {"location_id", "l1"}});
    EXPECT_TRUE(isEvidenceBindingCurrent(QStringLiteral("b1"), identity, context, blocks(), kNow));
    EXPECT_FALSE(isEvidenceBindingCurrent(QStringLiteral("b1"), otherVersion, context, blocks(), kNow));
    EXPECT_FALSE(isEvidenceBindingCurrent(QStringLiteral("b2"), identity, context, blocks(), kNow));

    // The phrase looked for, the excerpt and the block form a chain: "lab report" is in "submit
    // the lab report", which is in the block's text.
    const Json evidence{{"evidence_id", "e1"}, {"location_id", "l1"}, {"excerpt", "submit the lab report"}};
    const Json reference{{"evidence_id", "e1"}, {"location_id", "l1"}};
    const Json block = blocks()["b1"];
    EXPECT_TRUE(evidenceExcerptMatches(evidence, reference, QStringLiteral("lab report"), block));
    EXPECT_FALSE(evidenceExcerptMatches(evidence, reference, QStringLiteral("Lab report"), block));
    EXPECT_FALSE(evidenceExcerptMatches(evidence, Json{{"evidence_id", "e1"}, {"location_id", "l2"}},
                                        QStringLiteral("lab report"), block));
    // The phrase "essay" is in this excerpt, but the excerpt is not in the block, so the first
    // link of the chain is not enough.
    Json elsewhere = evidence;
    elsewhere["excerpt"] = "submit the essay";
    EXPECT_FALSE(evidenceExcerptMatches(elsewhere, reference, QStringLiteral("essay"), block));
    // Canonically equivalent to the start of the block's text but made of other code points.
    // Excerpts are held to the exact form, unlike the quote in the proof check below.
    Json decomposed = evidence;
    decomposed["excerpt"] = QStringLiteral("Cafe\u0301 quiz").toStdString();
    EXPECT_FALSE(evidenceExcerptMatches(decomposed, reference, QStringLiteral("quiz"), block));

    // One usable proof and two broken ones: c2 names a block that was never captured, and c3 adds
    // a number to a valid block id, which spoils the whole proof.
    const Json candidates{{"c1", {{"proof", {"b1"}}}}, {"c2", {{"proof", {"b9"}}}}, {"c3", {{"proof", {"b1", 2}}}}};
    const Json target{{"block", "b1"}, {"quote", QStringLiteral("Cafe\u0301 quiz").toStdString()}};
    // Plain containment lets a canonically equivalent quote match.
    EXPECT_TRUE(isBlockProofQuoted(target, candidates, QStringLiteral("c1"), context, blocks(), kNow, QStringLiteral("src1")));
    EXPECT_FALSE(isBlockProofQuoted(target, candidates, QStringLiteral("c2"), context, blocks(), kNow, QStringLiteral("src1")));
    EXPECT_FALSE(isBlockProofQuoted(target, candidates, QStringLiteral("c3"), context, blocks(), kNow, QStringLiteral("src1")));
    EXPECT_FALSE(isBlockProofQuoted(target, candidates, QStringLiteral("c9"), context, blocks(), kNow, QStringLiteral("src1")));
    EXPECT_FALSE(isBlockProofQuoted(target, candidates, QStringLiteral("c1"), context, blocks(), kNow, QStringLiteral("src2")));
    Json unquoted = target;
    unquoted["quote"] = "final exam";
    EXPECT_FALSE(isBlockProofQuoted(unquoted, candidates, QStringLiteral("c1"), context, blocks(), kNow, QStringLiteral("src1")));
    // The read is now 604801 seconds old against a threshold of 604800, so a quote that matched a
    // second ago no longer counts.
    const QDateTime later = kNow.addSecs(1);
    EXPECT_FALSE(isBlockProofQuoted(target, candidates, QStringLiteral("c1"), context, blocks(), later, QStringLiteral("src1")));
}

} // namespace
} // namespace fw
