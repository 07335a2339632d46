/*
 * Checks how a stored observation result is read back: matching pins, identity, clock stamps and
 * rows lead to the result plus a read_fresh flag, broken ones to an error. The entry holds hashes
 * of the result and profile files, and the result holds a hash of its own observation, so a test
 * that edits a file renews these pins from the inside out. writeResult does this for the result,
 * then read() or expectCorrupt checks the outcome. With stale pins a test could stop at a hash
 * mismatch and not show the rule it is meant for.
 */
#include "requirement_root_fixture.h"
#include "requirements/analysis/observation_result.h"
#include "requirements/reviews/platform_json.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fw;
using fw::test::RequirementRoot;

namespace {

// The default read time: one second earlier is refused, and 900 seconds later is the last fresh
// moment.
const QDateTime attemptedAt = QDateTime::fromString(QStringLiteral("2025-09-03T12:00:00Z"), Qt::ISODate);
const QString resultPath = QStringLiteral("observations/result.json");
const QString profilePath = QStringLiteral("observations/profile.json");

class ObservationResult : public ::testing::Test {
protected:
    // Members are initialised in order of declaration, so root must come before the two values
    // read through it.
    RequirementRoot root{QStringLiteral("observation_results")};
    Json entry = root.readJson(QStringLiteral("entry.json"));
    Json result = root.readJson(resultPath);

    // Writes the result (re-pinning its content unless told not to) and pins
    // the entry to the new file.
    void writeResult(bool repinContent = true)
    {
        // The content pin goes in before the file is written, because the receipt pin covers the
        // file with that pin inside. A result without an observation object gets no new content
        // pin, which lets a failed read stay without one.
        if (repinContent && result.contains("observation") && result["observation"].is_object())
            result["content_sha256"] = platformJSONSHA256(result["observation"]).toStdString();
        entry["receipt_sha256"] = root.writeJson(resultPath, result).toStdString();
    }

    ReadResult<Json> read(const QDateTime& at = attemptedAt) const { return readObservationResult(root.root(), entry, at); }

    // A failed ASSERT leaves this helper alone, not the calling test, so later cases still run;
    // the text in what names the case in the output.
    void expectCorrupt(const std::string& what)
    {
        // The local name hides the method, hence the this-> in the call.
        const auto read = this->read();
        ASSERT_FALSE(read.ok()) << what;
        EXPECT_EQ(read.error().code, fileReadCorruptFileCode) << what;
    }
};

} // namespace

TEST_F(ObservationResult, PinnedResultComesBackUnchangedWithItsFreshness)
{
    const auto read = this->read();
    ASSERT_TRUE(read.ok()) << read.error().code;
    Json expected = result;
    // The flag is worked out at read time and is not part of the file, so it is the one difference
    // allowed.
    expected["read_fresh"] = true;
    EXPECT_EQ(read.value(), expected);
    // The content pin in the fixture was written by another implementation
    // of the same form (sorted keys, compact, "\/"): the two agree.
    EXPECT_EQ(platformJSONSHA256(result["observation"]).toStdString(), result["content_sha256"].get<std::string>());

    // The limit is inclusive: 900 seconds pass, 901 do not. An old result is still returned and is
    // merely not fresh.
    EXPECT_TRUE(this->read(attemptedAt.addSecs(900)).value()["read_fresh"].get<bool>());
    EXPECT_FALSE(this->read(attemptedAt.addSecs(901)).value()["read_fresh"].get<bool>());
    // A replay is an accepted producer but does not count as fresh, even when read at the time of
    // the attempt.
    result["producer"] = "OFFLINE_FIXTURE_REPLAY";
    writeResult();
    EXPECT_FALSE(this->read().value()["read_fresh"].get<bool>());
}

TEST_F(ObservationResult, ReadFailedResultsClaimNothing)
{
    result["status"] = "READ_FAILED_UNKNOWN";
    // A failed read leaves these three keys out. Such a result is read without error, since the
    // failure is a valid outcome, but it is not fresh.
    result.erase("observation");
    result.erase("observed_at");
    result.erase("content_sha256");
    writeResult();
    const auto read = this->read();
    ASSERT_TRUE(read.ok());
    EXPECT_FALSE(read.value()["read_fresh"].get<bool>());

    // A null value is still a present key, and that is enough for a refusal.
    result["observed_at"] = nullptr;
    writeResult();
    expectCorrupt("a failed read that still carries observed_at");
}

TEST_F(ObservationResult, ClockStamps)
{
    const Json original = result;
    const std::vector<std::pair<const char*, bool>> cases{
        {"2025-09-03T12:01:00Z", true},      // exactly 180 s after started_at
        {"2025-09-03T12:01:01Z", false},     // 181 s
        {"2025-09-03T11:57:59Z", false},     // before started_at
    };
    result["started_at"] = "2025-09-03T11:58:00Z";
    for (const auto& [attempted, passes] : cases) {
        // Both stamps move together, because a gap between them could be refused by itself; what
        // varies is the distance to started_at.
        result["attempted_at"] = attempted;
        result["observed_at"] = attempted;
        writeResult();
        // The read time lies after each of the attempts, so it does not cause the refusals.
        EXPECT_EQ(read(QDateTime::fromString(QStringLiteral("2025-09-03T12:05:00Z"), Qt::ISODate)).ok(), passes)
            << attempted;
    }
    result = original;
    writeResult();
    // A read time before the attempt is refused rather than taken as fresh.
    EXPECT_FALSE(read(attemptedAt.addSecs(-1)).ok());
    // Fractions of a second are not dropped in the check, so 250 ms are enough for a refusal.
    result["observed_at"] = "2025-09-03T12:00:00.250Z";
    writeResult();
    expectCorrupt("observed_at a fraction of a second off");
}

TEST_F(ObservationResult, BrokenResultsFailClosed)
{
    // Values are checked with their type, so the text "101" is refused for the course and the text
    // "false" for a permission. Row links must share the entry's scheme, host and port and carry
    // no query or fragment, and an assignment id may not occur twice among the rows.
    const std::vector<std::pair<std::string, std::function<void(Json&)>>> mutations{
        {"other contract", [](Json& r) { r["contract"] = "isolated-source-observation-result-2"; }},
        {"permission missing", [](Json& r) { r.erase("formal_task_permission"); }},
        {"permission as text", [](Json& r) { r["formal_task_permission"] = "false"; }},
        {"completion permission true", [](Json& r) { r["completion_write_permission"] = true; }},
        {"completion permission 1", [](Json& r) { r["completion_write_permission"] = 1; }},
        {"other connection", [](Json& r) { r["connection_id"] = "conn-2"; }},
        {"course as digits", [](Json& r) { r["course_id"] = "101"; }},
        {"other origin", [](Json& r) { r["source_origin"] = "https://platform.example.org:8443"; }},
        {"unknown producer", [](Json& r) { r["producer"] = "BROWSER"; }},
        {"unknown status", [](Json& r) { r["status"] = "SOURCE_READ"; }},
        {"not a student view", [](Json& r) { r["observation"]["student_view"] = "true"; }},
        {"other external course", [](Json& r) { r["observation"]["external_course"] = "MATH 222"; }},
        {"row without title", [](Json& r) { r["observation"]["rows"][0]["title"] = ""; }},
        {"rows repeat an assignment", [](Json& r) { r["observation"]["rows"][1]["external_assignment"] = "hw-3"; }},
        {"row link with a query",
         [](Json& r) { r["observation"]["rows"][0]["source_url"] = "https://platform.example.org/a?b=1"; }},
        {"row link with a fragment",
         [](Json& r) { r["observation"]["rows"][0]["source_url"] = "https://platform.example.org/a#b"; }},
        {"row link on another host", [](Json& r) { r["observation"]["rows"][0]["source_url"] = "https://evil.example/a"; }},
        {"row link on another port",
         [](Json& r) { r["observation"]["rows"][0]["source_url"] = "https://platform.example.org:8443/a"; }},
        {"due_at without zone", [](Json& r) { r["observation"]["rows"][0]["due_at"] = "2025-09-09T03:59:00"; }},
        {"rows not a list", [](Json& r) { r["observation"]["rows"] = Json::object(); }},
    };
    const Json original = result;
    for (const auto& [what, change] : mutations) {
        // Each case starts from the original and is pinned again, so the reader meets the changed
        // value and not a stale hash.
        result = original;
        change(result);
        writeResult();
        expectCorrupt(what);
    }

    // Dates that are not strings are not examined; Z and offsets pass.
    result = original;
    result["observation"]["rows"][0]["due_at"] = 5;
    result["observation"]["rows"][1]["close_at"] = "2025-09-12T23:59:00-04:00";
    writeResult();
    EXPECT_TRUE(read().ok());

    result = original;
    // The number 0 passes as false, just as 1 is refused as true in the table above.
    result["formal_task_permission"] = 0;
    writeResult();
    EXPECT_TRUE(read().ok());
}

TEST_F(ObservationResult, RowLimitAndSameOriginPaths)
{
    Json rows = Json::array();
    // The assignment ids must differ, or the list would be refused for repeats whatever its
    // length. The paths are free as long as the origin matches.
    for (int i = 0; i < mostObservationRows; ++i) {
        rows.push_back(Json{{"title", "Item"}, {"external_assignment", "item-" + std::to_string(i)},
                            {"source_url", "https://platform.example.org/any/path/" + std::to_string(i)}});
    }
    result["observation"]["rows"] = rows;
    writeResult();
    EXPECT_TRUE(read().ok());
    // One row above the limit, again with an id of its own, turns the accepted list into a
    // refusal.
    result["observation"]["rows"].push_back(Json{{"title", "Item"}, {"external_assignment", "one-more"},
                                                 {"source_url", "https://platform.example.org/x"}});
    writeResult();
    expectCorrupt("501 rows");

    // 443 is the default https port, so a link that spells it out has the same origin. Another
    // port, such as 8443, matches when the entry's origin names it too.
    EXPECT_TRUE(isSameOriginSourceURL(QStringLiteral("https://platform.example.org:443/p"), entry));
    Json portEntry = entry;
    portEntry["source_origin"] = "https://platform.example.org:8443";
    EXPECT_TRUE(isSameOriginSourceURL(QStringLiteral("https://platform.example.org:8443/p"), portEntry));
    // User info before the host is refused although scheme and host match; the next link fails on
    // its scheme.
    EXPECT_FALSE(isSameOriginSourceURL(QStringLiteral("https://user@platform.example.org/p"), entry));
    EXPECT_FALSE(isSameOriginSourceURL(QStringLiteral("http://platform.example.org/p"), entry));
}

TEST_F(ObservationResult, PinsOriginsAndProfile)
{
    const Json originalEntry = entry;
    QByteArray bytes = root.read(resultPath);
    bytes.append('\n'); // same JSON content, one byte more
    root.write(resultPath, bytes);
    expectCorrupt("result bytes differ from the pin");
    root.writeJson(resultPath, result);
    // Pins the bytes found on disk, so the read that follows proves the entry is valid again
    // before other values change.
    entry["receipt_sha256"] = sha256Hex(root.read(resultPath)).toStdString();
    ASSERT_TRUE(read().ok());

    // Upper case in the host, a written default port and a trailing slash name the same origin in
    // another form. The result, profile and entry get the same text and new pins, so they agree
    // with each other and the form alone is the reason for the refusal.
    for (const char* origin : {"https://Platform.example.org", "https://platform.example.org:443",
                               "https://platform.example.org/"}) {
        Json changed = result;
        changed["source_origin"] = origin;
        entry = originalEntry;
        entry["receipt_sha256"] = root.writeJson(resultPath, changed).toStdString();
        Json profile = root.readJson(profilePath);
        profile["source_origin"] = origin;
        entry["profile_sha256"] = root.writeJson(profilePath, profile).toStdString();
        entry["source_origin"] = origin;
        expectCorrupt(std::string("origin not normalised: ") + origin);
    }

    entry = originalEntry;
    entry["receipt_sha256"] = root.writeJson(resultPath, result).toStdString();
    Json profile = root.readJson(profilePath);
    profile["isolated"] = 1;
    entry["profile_sha256"] = root.writeJson(profilePath, profile).toStdString();
    expectCorrupt("profile not isolated");
    profile["isolated"] = true;
    profile["course_id"] = 102;
    entry["profile_sha256"] = root.writeJson(profilePath, profile).toStdString();
    expectCorrupt("profile of another course");
    entry["profile_sha256"] = std::string(64, 'a');
    expectCorrupt("profile pin");

    entry = originalEntry;
    entry["external_course"] = "";
    root.writeJson(resultPath, result);
    entry["receipt_sha256"] = sha256Hex(root.read(resultPath)).toStdString();
    root.writeJson(profilePath, root.readJson(profilePath));
    entry["profile_sha256"] = sha256Hex(root.read(profilePath)).toStdString();
    expectCorrupt("empty external course");

    entry["profile_read"] = "/etc/passwd";
    EXPECT_EQ(read().error().code, 257);
}

TEST_F(ObservationResult, ContentPinIsThePlatformTextNotTheCanonicalOne)
{
    // The slash in "9/8" tells the two text forms apart: the platform form hashes it as "9\/8". A
    // reader that hashed the plain slash would get another content pin and refuse this result.
    result["observation"]["rows"][0]["availability_text"] = "Due 9/8 at 11:59 PM";
    writeResult();
    EXPECT_TRUE(read().ok());
    result["content_sha256"] = std::string(64, '0');
    // With false the altered content pin stays, while the receipt pin still fits the file, so the
    // mismatch lies in the content pin alone.
    writeResult(false);
    expectCorrupt("content pin");
}
