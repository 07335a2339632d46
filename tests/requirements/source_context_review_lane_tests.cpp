/*
 * Checks which members admitSourceContextReviews lets through when a lane entry claims that a
 * header and a body give a candidate another context. Display holds one consistent set of inputs
 * whose lane, blocks and contexts refer to each other by block id, and admitted() passes them on
 * with a fixed clock. The test first shows that this set is admitted, then applies a named change
 * to a fresh copy and expects an empty result. The last checks vary entries and partitions in ways
 * that must leave the member admitted.
 */
#include "requirements/analysis/source_context_review_lane.h"
#include "requirements/reviews/canonical_json.h"

#include <gtest/gtest.h>

#include <functional>

namespace fw {
namespace {

// Freshness is judged against this fixed time, so results do not depend on the day the test runs.
// The default readAt below is one day earlier, 86400 seconds, well inside the 604800 second
// threshold.
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-03-10T12:00:00Z"), Qt::ISODate);

// The hash is computed from the same text, so the two agree whatever text is passed. The capture
// id is the first character of capture repeated 64 times, so contexts count as one capture when
// their letters match.
Json context(const QString& text, const char* readAt = "2026-03-09T12:00:00Z", const char* capture = "a")
{
    return Json{{"public_saved_representation", true},
                {"source_fresh", true},
                {"source_read_status", "SUCCESS_WITH_CONTENT"},
                {"text", text.toStdString()},
                {"text_sha256", dataSHA256Hex(text.toUtf8()).toStdString()},
                {"raw_capture_sha256", std::string(64, capture[0])},
                {"source_url", "https://canvas.example.edu/courses/1/pages/syllabus"},
                {"last_successful_at", readAt},
                {"freshness_threshold_seconds", 604800}};
}

struct Display {
    Json blocks;
    Json contexts;
    Json candidates{{"c1", {{"id", "c1"}}}};
    Json captured{{"c1", {{"proof", {"bc"}}}}};
    Json lane;

    // The body breaks the candidate's sentence across two lines, so the valid set already depends
    // on whitespace being evened out when the quote is looked up. The block texts and their
    // contexts come from the same strings and must stay equal.
    Display()
    {
        const QString header = QStringLiteral("Optional practice");
        const QString body = QStringLiteral("Optional practice\nWorksheet 4 is\nnot graded.");
        const QString candidate = QStringLiteral("Worksheet 4 is not graded.");
        blocks = Json{{"bh", {{"text", header.toStdString()}, {"partition", {"week", "4"}}}},
                      {"bb", {{"text", body.toStdString()}, {"partition", {"week", "4"}}}},
                      {"bc", {{"text", candidate.toStdString()}}}};
        contexts = Json{{"bh", context(header)}, {"bb", context(body)}, {"bc", context(candidate)}};
        lane = Json::array({entry()});
    }

    // The ids and quotes must match what the constructor stores. A brace list of two strings
    // becomes a JSON array, so body_partition is ["week","4"], the same shape as the partition in
    // the blocks.
    static Json proof()
    {
        return Json{{"type", "LOCATED_NAMED_SOURCE_CONTEXT"}, {"candidate_block", "bc"}, {"body_block", "bb"},
                    {"header_block", "bh"}, {"candidate_quote", "Worksheet 4 is not graded."},
                    {"header_quote", "Optional practice"}, {"body_partition", {"week", "4"}}};
    }

    static Json entry()
    {
        return Json{{"member_id", "c1"}, {"source_context_state", "OTHER_CONTEXT_CANDIDATE"},
                    {"hidden_or_removed", false}, {"proofs", {proof()}}};
    }

    QSet<QString> admitted() const
    {
        return admitSourceContextReviews(lane, candidates, captured, blocks, contexts, kNow);
    }
};

TEST(SourceContextReviewLane, AdmitsOnlyEntriesWhoseEveryProofHolds)
{
    // The unchanged set has to pass first; otherwise the empty results below would prove nothing
    // about the changes.
    EXPECT_EQ(Display().admitted(), QSet<QString>{QStringLiteral("c1")});
    struct Case {
        const char* name;
        std::function<void(Display&)> change;
    };
    const QList<Case> cases = {
        {"unknown member", [](Display& d) { d.candidates = Json::object(); }},
        {"date conflict state", [](Display& d) { d.lane[0]["source_context_state"] = "DATE_CONFLICT_CANDIDATE"; }},
        {"hidden absent", [](Display& d) { d.lane[0].erase("hidden_or_removed"); }},
        {"hidden true", [](Display& d) { d.lane[0]["hidden_or_removed"] = true; }},
        {"no proofs", [](Display& d) { d.lane[0]["proofs"] = Json::array(); }},
        {"second proof fails",
         [](Display& d) {
             // The first proof stays valid, so this shows that one failing proof sinks its whole
             // entry.
             Json bad = Display::proof();
             bad["header_quote"] = "Required work";
             d.lane[0]["proofs"].push_back(bad);
         }},
        {"candidate block not in proof", [](Display& d) { d.captured["c1"]["proof"] = {"bb"}; }},
        {"header stale", [](Display& d) { d.contexts["bh"] = context(QStringLiteral("Optional practice"), "2026-03-01T12:00:00Z"); }},
        {"other type", [](Display& d) { d.lane[0]["proofs"][0]["type"] = "LOCATED_NAME"; }},
        {"candidate quote with a line break",
         [](Display& d) { d.lane[0]["proofs"][0]["candidate_quote"] = "Worksheet 4 is\nnot graded."; }},
        {"header partition differs", [](Display& d) { d.blocks["bh"]["partition"] = {"week", "5"}; }},
        {"header without partition", [](Display& d) { d.blocks["bh"].erase("partition"); }},
        {"body from another capture",
         [](Display& d) {
             // Text and read time stay as they were; the letter b alone gives the body a different
             // capture from the header and candidate.
             d.contexts["bb"] = context(QStringLiteral("Optional practice\nWorksheet 4 is\nnot graded."),
                                        "2026-03-09T12:00:00Z", "b");
         }},
        {"body lacks the quote",
         [](Display& d) { d.lane[0]["proofs"][0]["candidate_quote"] = "graded."; d.blocks["bb"]["text"] = "x"; }},
    };
    for (const Case& c : cases) {
        // A new Display for each case keeps one change from leaking into the next.
        Display display;
        c.change(display);
        EXPECT_TRUE(display.admitted().isEmpty()) << c.name;
    }

    // Whitespace runs differ between body and quote: still admitted; so is a
    // member with one failing and one passing entry.
    Display twoEntries;
    // Entries are judged separately: the hidden one fails, yet it does not veto the valid one for
    // the same member. Proofs inside one entry behave the other way round.
    Json failing = Display::entry();
    failing["hidden_or_removed"] = true;
    twoEntries.lane = Json::array({failing, Display::entry()});
    EXPECT_EQ(twoEntries.admitted(), QSet<QString>{QStringLiteral("c1")});
    Display noPartitions;
    // With the partition missing from header, body and proof alike, nothing disagrees. Removing it
    // from the header alone is refused above.
    noPartitions.blocks["bh"].erase("partition");
    noPartitions.blocks["bb"].erase("partition");
    noPartitions.lane[0]["proofs"][0].erase("body_partition");
    EXPECT_EQ(noPartitions.admitted(), QSet<QString>{QStringLiteral("c1")});
}

} // namespace
} // namespace fw
