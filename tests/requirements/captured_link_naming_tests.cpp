/*
 * Checks when a link on a captured page may be taken as naming a candidate. A fixture holds one
 * consistent page, text block, link and candidate, derives the pins from them and asks for the
 * verdict. Changes made to the fixture's fields come before the pins are computed, so the hashes
 * still agree and the content itself is judged. Changes passed to holds() come afterwards and can
 * leave a pin, page or link out of step with the rest.
 */
#include "requirements/analysis/captured_link_naming.h"
#include "requirements/reviews/canonical_json.h"

#include <gtest/gtest.h>

#include <functional>

namespace fw {
namespace {

// One day after the read time set in build(), well within its threshold of 604800 seconds, so age
// plays no part in these tests.
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-03-10T12:00:00Z"), Qt::ISODate);
const char* kPageURL = "https://canvas.example.edu/courses/1/pages/week-2";
// The absolute form of the anchor's href: "/courses/1/files/essay" resolved against the host of
// kPageURL.
const char* kTarget = "https://canvas.example.edu/courses/1/files/essay";

struct Fixture {
    // Only "Essay" is inside the anchor. The qualifier "Unit 2: " stands in the text before it, so
    // the candidate's full name has to be put together from both.
    QString html = QStringLiteral("<p>Please submit Unit 2: <a href=\"/courses/1/files/essay\">Essay</a> by Friday.</p>");
    QString blockText = QStringLiteral("Please submit Unit 2: Essay by Friday.");
    QString pageURL = QString::fromUtf8(kPageURL);
    Json nameRef{{"field", "name"}, {"relation_type", "DIRECT"}, {"excerpt", "Unit 2: Essay"}, {"source_id", "s1"},
                 {"version", "v1"}, {"evidence_id", "e1"}, {"location_id", "l1"}};
    Json candidate{{"id", "c1"}, {"name", "Unit 2: Essay"}, {"course_id", "221"}};
    Json occurrence;
    Json captured{{"c1", {{"proof", {"b1"}}}}};
    JsonList reviews;

    // Fills the three outputs and returns the link, all from the current fields, so that a changed
    // html or blockText is carried into each record that repeats it.
    Json build(Json& contexts, Json& blocks, JsonList& pages) const
    {
        // One hash of the page's HTML goes into the context, the page and the link, which ties all
        // three to the same capture.
        const std::string pin = dataSHA256Hex(html.toUtf8()).toStdString();
        contexts = Json{{"b1",
                         {{"public_saved_representation", true}, {"source_fresh", true},
                          {"source_read_status", "SUCCESS_WITH_CONTENT"}, {"text", blockText.toStdString()},
                          {"text_sha256", dataSHA256Hex(blockText.toUtf8()).toStdString()}, {"raw_capture_sha256", pin},
                          {"last_successful_at", "2026-03-09T12:00:00Z"}, {"freshness_threshold_seconds", 604800},
                          {"source_url", pageURL.toStdString()}}}};
        blocks = Json{{"b1", {{"text", blockText.toStdString()}}}};
        pages = {Json{{"course_id", "221"}, {"source_url", pageURL.toStdString()}, {"raw_capture_sha256", pin},
                      {"html", html.toStdString()}, {"document_title", ""}}};
        Json ref = nameRef;
        ref["source_url"] = pageURL.toStdString();
        Json link = occurrence;
        // The true argument merges nested objects instead of replacing them. Keys set here win
        // over those in occurrence, which starts as null and becomes an object through the update.
        link.update(Json{{"block", "b1"}, {"name_ref", ref}, {"link_text", "Essay"}, {"href", kTarget},
                         {"href_target_sha256", dataSHA256Hex(QByteArray(kTarget)).toStdString()},
                         {"source_url", pageURL.toStdString()}, {"raw_capture_sha256", pin}},
                    true);
        return link;
    }

    // Builds the records, applies the optional late change and returns the verdict. An empty
    // function means no change.
    bool holds(const std::function<void(Json& link, Json& contexts, JsonList& pages)>& adjust = {}) const
    {
        Json contexts;
        Json blocks;
        JsonList pages;
        Json link = build(contexts, blocks, pages);
        Json withEvidence = candidate;
        // The evidence is copied before adjust runs, so a late change to the link does not reach
        // the candidate.
        withEvidence["evidence"] = Json::array({link["name_ref"]});
        // Agrees with nameRef on source, version, evidence and location, and its excerpt is the
        // whole block text, which contains the name.
        JsonList freshReviews = {Json{{"fresh", true}, {"course_id", "221"}, {"source_id", "s1"},
                                      {"source_version", "v1"}, {"evidence_id", "e1"}, {"location_id", "l1"},
                                      {"excerpt", blockText.toStdString()}}};
        if (adjust)
            adjust(link, contexts, pages);
        return isCapturedLinkNamingCandidate(withEvidence, link, captured, contexts, blocks, kNow,
                                             {{QStringLiteral("c1"), withEvidence}}, freshReviews, pages);
    }
};

TEST(CapturedLinkNaming, OneAnchorNamesTheCandidate)
{
    EXPECT_TRUE(Fixture().holds());
    Fixture wrapped;
    // Single-quoted attributes and an element inside the anchor must not hide the link text.
    wrapped.html = QStringLiteral("<p>Please submit Unit 2: <a href='/courses/1/files/essay'><b>Essay</b></a> by Friday.</p>");
    EXPECT_TRUE(wrapped.holds());
    Fixture plain;
    // The excerpt may be the link text alone, though the candidate's name still carries the
    // qualifier.
    plain.nameRef["excerpt"] = "Essay";
    EXPECT_TRUE(plain.holds());

    struct Case {
        const char* name;
        std::function<void(Fixture&)> change;
    };
    // These changes are made before build(), so the second anchor, for example, is included in the
    // page's hash and is refused for being a second match, not for a stale pin.
    const QList<Case> cases = {
        {"block not in the proof", [](Fixture& f) { f.captured["c1"]["proof"] = {"b2"}; }},
        {"name not a qualified link text", [](Fixture& f) { f.candidate["name"] = "Unit 2 - Essay"; }},
        {"excerpt twice in the block",
         [](Fixture& f) {
             f.blockText = QStringLiteral("Unit 2: Essay. Please submit Unit 2: Essay by Friday.");
         }},
        {"two anchors with the link text",
         [](Fixture& f) { f.html += QStringLiteral("<a href=\"/courses/1/files/essay\">Essay</a>"); }},
        {"page URL not a URL", [](Fixture& f) { f.pageURL = QStringLiteral("week 2 page"); }},
        {"name reference not direct", [](Fixture& f) { f.nameRef["relation_type"] = "INFERRED"; }},
        {"excerpt in another case", [](Fixture& f) { f.nameRef["excerpt"] = "unit 2: Essay"; }},
    };
    for (const Case& c : cases) {
        // A new fixture for each row, so a refusal comes from that row's change alone.
        Fixture fixture;
        c.change(fixture);
        EXPECT_FALSE(fixture.holds()) << c.name;
    }

    // These run on the finished records, where nothing is hashed again. Adding one space to the
    // HTML is therefore enough to break its capture pin.
    const QList<std::pair<const char*, std::function<void(Json&, Json&, JsonList&)>>> late = {
        {"target pin not of the target",
         [](Json& l, Json&, JsonList&) { l["href_target_sha256"] = std::string(64, 'a'); }},
        {"other target", [](Json& l, Json&, JsonList&) {
             // The pin is recomputed for the new target, so the two agree and what remains wrong
             // is that the page's anchor leads elsewhere.
             l["href"] = "https://canvas.example.edu/courses/1/files/other";
             l["href_target_sha256"] = dataSHA256Hex("https://canvas.example.edu/courses/1/files/other").toStdString();
         }},
        {"page no longer hashes to its capture",
         [](Json&, Json&, JsonList& p) { p[0]["html"] = p[0]["html"].get<std::string>() + " "; }},
        {"two pages for the block", [](Json&, Json&, JsonList& p) { p.push_back(p[0]); }},
        {"occurrence on another capture", [](Json& l, Json&, JsonList&) { l["raw_capture_sha256"] = std::string(64, 'b'); }},
    };
    for (const auto& [name, adjust] : late)
        EXPECT_FALSE(Fixture().holds(adjust)) << name;
}

} // namespace
} // namespace fw
