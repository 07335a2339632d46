/*
 * Runs the schedule projection against a fixture directory whose profile names receipts, quotes
 * and pins. The profile is passed from memory while the syllabus receipt is read from disk, so a
 * test edits both as JSON, calls writeSyllabus when the receipt changed, and then projects. That
 * call also renews the pin in the profile, without which the edited receipt would no longer match
 * it. Successful projections are compared with stored results or checked for zones, instants and
 * freshness; a statement that its receipt does not support fails the whole projection with the
 * corrupt-file code.
 */
#include "requirement_root_fixture.h"
#include "requirements/analysis/source_schedule_projection.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fw;
using fw::test::RequirementRoot;

namespace {

// One day after the fixture receipt's read time of 2025-03-01T12:00:00Z, so entries projected at
// the default time are still fresh.
const QDateTime reference = QDateTime::fromString(QStringLiteral("2025-03-02T12:00:00Z"), Qt::ISODate);
const QString syllabusPath = QStringLiteral("receipts/syllabus.json");

class SourceSchedule : public ::testing::Test {
protected:
    // Declaration order matters: root is constructed first because the two members after it read
    // their JSON through it.
    RequirementRoot root{QStringLiteral("source_schedule")};
    Json profile = root.readJson(QStringLiteral("profile.json"));
    Json syllabus = root.readJson(syllabusPath);

    ReadResult<Json> project(const QDateTime& at = reference) const
    {
        return projectSourceSchedule(root.root(), profile, at);
    }

    // Must run after every edit to syllabus and before project(). It assumes the syllabus is still
    // the first review input, since that is where the pin goes.
    void writeSyllabus() { profile["review_inputs"][0]["receipt_sha256"] = root.writeJson(syllabusPath, syllabus).toStdString(); }

    // Only the first spec (and no identities), for checks of one statement.
    void keepOnlySpec(std::size_t index)
    {
        // A copy, not a reference: the next line replaces the array that holds the spec.
        const Json spec = profile["source_schedule_specs"][index];
        profile["source_schedule_specs"] = Json::array();
        profile["source_schedule_specs"].push_back(spec);
        profile.erase("schedule_identity_read");
    }

    // Refers into the current array, so it must be fetched again after source_schedule_specs is
    // replaced. After keepOnlySpec it is the one spec kept, whatever its index was.
    Json& spec() { return profile["source_schedule_specs"][0]; }

    void expectCorrupt(const std::string& what)
    {
        // A failed ASSERT here leaves only this helper, so a loop over cases carries on with the
        // next one.
        const auto result = project();
        ASSERT_FALSE(result.ok()) << what;
        EXPECT_EQ(result.error().code, fileReadCorruptFileCode) << what;
    }
};

} // namespace

TEST_F(SourceSchedule, GoldenProjection)
{
    const auto result = project();
    ASSERT_TRUE(result.ok()) << result.error().code;
    const Json expected = Json::parse(fw::test::readFixture(QStringLiteral("requirements/source_schedule/expected_projection.json")).toStdString());
    EXPECT_EQ(result.value(), expected) << result.value().dump(2);

    // The entry identifiers agree with another implementation of the same
    // platform JSON text of (receipt, pin, quote, role).
    const Json ids = Json::parse(fw::test::readFixture(QStringLiteral("requirements/source_schedule/expected_ids.json")).toStdString());
    // The sizes are asserted first, since the loop below indexes both arrays by the same position.
    ASSERT_EQ(result.value()["entries"].size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(result.value()["entries"][i]["id"], ids[i]);
}

TEST_F(SourceSchedule, ZonesAndUTCInstants)
{
    keepOnlySpec(0);
    // Copied out because the result of project() is a temporary that ends with this statement.
    const Json entry = project().value()["entries"][0];
    EXPECT_EQ(entry["timezone"], "EST");
    // 11:59 PM on March 3 at UTC-5 is 04:59 on March 4 in UTC. A single deadline has no end, so
    // utc_end stays null.
    EXPECT_EQ(entry["utc_start"], "2025-03-04T04:59:00Z");
    EXPECT_TRUE(entry["utc_end"].is_null());

    // Two different zones leave the zone unknown. ET is kept as a name but could mean UTC-5 or
    // UTC-4, so it gets no instant. EST named twice is still one zone.
    const std::vector<std::pair<const char*, const char*>> quotes{
        {"Final deadline: March 3, 11:59 PM EST or EDT", "UNKNOWN"},
        {"Final deadline: March 3, 11:59 PM ET", "ET"},
        {"Final deadline: March 3, 11:59 PM EST (EST)", "EST"},
    };
    for (const auto& [quote, zone] : quotes) {
        // Every quote has to occur in the receipt, so it is added as a line of its own. The
        // context must contain the quote and occur just once, hence both are set to that line, and
        // the label to words found in it.
        syllabus["text"] = syllabus["text"].get<std::string>() + quote + "\n";
        writeSyllabus();
        spec()["quote"] = quote;
        spec()["context_quote"] = quote;
        spec()["label"] = "Final deadline";
        const auto result = project();
        ASSERT_TRUE(result.ok()) << quote;
        // A reference is enough here because result stays alive until the end of the loop body.
        const Json& e = result.value()["entries"][0];
        EXPECT_EQ(e["timezone"], zone) << quote;
        EXPECT_EQ(e["utc_start"].is_null(), std::string(zone) != "EST") << quote;
    }
}

TEST_F(SourceSchedule, RangesNeverGetInstantsAndIdentifiersFollowTheQuote)
{
    keepOnlySpec(0);
    const Json first = project().value()["entries"][0];
    // Projecting unchanged input twice must give the same identifier.
    EXPECT_EQ(project().value()["entries"][0]["id"], first["id"]);

    // The line states a clock and a fixed zone, so only the span of days keeps it from getting an
    // instant.
    const char* range = "Final deadline: March 3–9, 11:59 PM EST";
    syllabus["text"] = syllabus["text"].get<std::string>() + range + "\n";
    writeSyllabus();
    spec()["quote"] = range;
    spec()["context_quote"] = range;
    spec()["label"] = "Final deadline";
    const Json entry = project().value()["entries"][0];
    EXPECT_EQ(entry["date_state"], "LOCAL_DATE_RANGE");
    EXPECT_TRUE(entry["utc_start"].is_null());
    // Both the quote and the receipt pin differ from the first projection by now, and the
    // identifier depends on both.
    EXPECT_NE(entry["id"], first["id"]);
}

TEST_F(SourceSchedule, FreshnessAndReadTime)
{
    keepOnlySpec(0);
    EXPECT_TRUE(project().value()["entries"][0]["fresh"].get<bool>());
    const QDateTime readAt = QDateTime::fromString(QStringLiteral("2025-03-01T12:00:00Z"), Qt::ISODate);
    // Eight days after the read the entry is still projected but no longer fresh; age alone does
    // not fail the projection.
    EXPECT_FALSE(project(readAt.addDays(8)).value()["entries"][0]["fresh"].get<bool>());
    EXPECT_TRUE(project(readAt).ok());
    // The read time itself is accepted, while one second earlier would put the read in the future
    // and is refused.
    EXPECT_EQ(project(readAt.addSecs(-1)).error().code, fileReadCorruptFileCode);
    // With this clock basis an entry is not fresh even one hour after the read, when its age would
    // allow it.
    syllabus["clock_basis"] = "SNAPSHOT_CAPTURE";
    writeSyllabus();
    EXPECT_FALSE(project(readAt.addSecs(3600)).value()["entries"][0]["fresh"].get<bool>());
}

TEST_F(SourceSchedule, SpecsThatDoNotProveThemselvesFailTheProjection)
{
    // Each change gets the profile and the syllabus. All specs stay in place, so a case also shows
    // that one bad statement is enough to refuse the others with it.
    const std::vector<std::pair<std::string, std::function<void(Json&, Json&)>>> mutations{
        {"role phrase missing", [](Json& p, Json&) { p["source_schedule_specs"][0]["role"] = "EARLY_DEADLINE"; }},
        {"unknown role", [](Json& p, Json&) { p["source_schedule_specs"][0]["role"] = "SOURCE_OPEN_DATE"; }},
        {"quote not in the text", [](Json& p, Json&) { p["source_schedule_specs"][0]["quote"] = "Final deadline: March 4"; }},
        {"label not in the text", [](Json& p, Json&) { p["source_schedule_specs"][0]["label"] = "Homework 9"; }},
        {"year quote not in the text", [](Json& p, Json&) { p["source_schedule_specs"][0]["year_quote"] = "Fall 2025"; }},
        {"lower-case qualification",
         [](Json& p, Json&) {
             // Spec 2 projects as TENTATIVE, so the same word in lower case shows that the value
             // is compared case-sensitively.
             p["source_schedule_specs"][2]["qualification"] = "tentative";
         }},
        {"qualifier without the word",
         [](Json& p, Json&) { p["source_schedule_specs"][2]["qualifier_quote"] = "Lab report"; }},
        {"empty context", [](Json& p, Json&) { p["source_schedule_specs"][0]["context_quote"] = ""; }},
        {"context twice in the text",
         [](Json&, Json& s) {
             s["text"] = s["text"].get<std::string>() + "Homework 1 — Final deadline: March 3, 11:59 PM EST.\n";
         }},
        {"context without the quote",
         [](Json& p, Json&) { p["source_schedule_specs"][0]["context_quote"] = "Homework 2 — Early deadline"; }},
        {"receipt pinned by a quiz input", [](Json& p, Json&) { p["review_inputs"][0]["kind"] = "NATIVE_QUIZ"; }},
        {"spec of another course", [](Json& p, Json&) { p["source_schedule_specs"][0]["course_id"] = "202"; }},
        {"receipt not reviewed", [](Json& p, Json&) { p["source_schedule_specs"][0]["receipt_read"] = "receipts/other.json"; }},
        {"two inputs without receipt",
         [](Json& p, Json&) {
             p["review_inputs"].push_back(Json{{"kind", "NATIVE_QUIZ"}});
             p["review_inputs"].push_back(Json{{"kind", "NATIVE_QUIZ"}});
         }},
        {"source with a query",
         [](Json&, Json& s) { s["source_url"] = "https://canvas.example.edu/courses/101/assignments/syllabus?x=1"; }},
        {"http source", [](Json&, Json& s) { s["source_url"] = "http://canvas.example.edu/courses/101/assignments/syllabus"; }},
        {"receipt of another contract", [](Json&, Json& s) { s["contract"] = "saved-official-text-0"; }},
        {"receipt of another course", [](Json&, Json& s) { s["course_id"] = "202"; }},
        {"column clock of another column",
         [](Json& p, Json&) { p["source_schedule_specs"][7]["column_clock_quote"] = "Date"; }},
    };
    // Every case starts again from these copies, as the changes alter the members themselves.
    const Json originalProfile = profile;
    const Json originalSyllabus = syllabus;
    for (const auto& [what, change] : mutations) {
        profile = originalProfile;
        syllabus = originalSyllabus;
        change(profile, syllabus);
        // Written in every round, even when only the profile changed: it pins an edited receipt,
        // so that the refusal comes from the broken rule and not from a stale pin, and it puts the
        // original text back after a case that edited it.
        writeSyllabus();
        expectCorrupt(what);
    }
}

TEST_F(SourceSchedule, LimitsAndTentativeQualification)
{
    keepOnlySpec(2);
    const Json entry = project().value()["entries"][0];
    EXPECT_EQ(entry["qualification"], "TENTATIVE");
    // Equals 23:59 on March 10 at UTC-4, an hour less from UTC than the EST deadline of spec 0.
    EXPECT_EQ(entry["utc_start"], "2025-03-11T03:59:00Z");

    // Spec 0 was dropped by keepOnlySpec(2), so the profile is loaded again.
    profile = root.readJson(QStringLiteral("profile.json"));
    keepOnlySpec(0);
    // Pads the middle with x and keeps both ends. Prefix and suffix take 13 and 38 characters, so
    // a length of 1800 needs 1749 fillers. The length counts QString units, where the long dash is
    // one although it takes three bytes in UTF-8.
    const auto contextOfLength = [](qsizetype length) {
        const QString prefix = QStringLiteral("Homework 1 — ");
        const QString suffix = QStringLiteral(" Final deadline: March 3, 11:59 PM EST");
        return (prefix + QString(length - prefix.size() - suffix.size(), QLatin1Char('x')) + suffix).toStdString();
    };
    // Both lines go in at once, so one write serves both checks. Neither contains the other,
    // because the run of x between the fixed ends differs in length, and so each context still
    // occurs once.
    syllabus["text"] = syllabus["text"].get<std::string>() + contextOfLength(1801) + "\n" + contextOfLength(1800) + "\n";
    writeSyllabus();
    spec()["context_quote"] = contextOfLength(1801);
    expectCorrupt("context of 1801 characters");
    spec()["context_quote"] = contextOfLength(1800);
    EXPECT_TRUE(project().ok());

    // Copied before the array is emptied. Repeating one spec up to the limit passes, so equal
    // specs are not refused as duplicates.
    const Json one = spec();
    profile["source_schedule_specs"] = Json::array();
    for (int i = 0; i < mostSourceScheduleSpecs; ++i)
        profile["source_schedule_specs"].push_back(one);
    EXPECT_TRUE(project().ok());
    Json unreadable = one;
    unreadable["receipt_read"] = "receipts/missing.json";
    profile["source_schedule_specs"].push_back(unreadable);
    expectCorrupt("161 specs, refused before any receipt is read");
}

TEST_F(SourceSchedule, NoSpecsStillChecksTheInputsAndIdentities)
{
    // Unlike keepOnlySpec, this leaves schedule_identity_read in place, so the identity link is
    // still projected with no entries beside it.
    profile["source_schedule_specs"] = Json::array();
    const auto result = project();
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.value()["entries"].empty());
    EXPECT_EQ(result.value()["identity_links"].size(), 1u);
    profile["review_inputs"].push_back(profile["review_inputs"][0]);
    expectCorrupt("two inputs with the same receipt");
}
