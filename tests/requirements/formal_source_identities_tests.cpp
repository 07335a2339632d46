/*
 * Checks how far formalSourceIdentityLinks can prove that a row of an official schedule leads to a
 * native quiz, starting from a saved root and altering one fact per case. The profile is edited in
 * memory and passed straight in, while edited identities must go through writeIdentities first,
 * which saves them and pins the new digest. Contents that are well formed but prove less give a
 * record with weaker states. A broken identities file, a wrong pin or an absent page file ends in
 * an error code instead.
 */
#include "requirement_root_fixture.h"
#include "requirements/analysis/formal_source_identities.h"

#include <QFile>
#include <gtest/gtest.h>

#include <functional>

using namespace fw;
using fw::test::RequirementRoot;

namespace {

// Upper limit for capture times: the fixture passes at this instant, and a capture stamped one
// second later is refused as corrupt.
const QDateTime reference = QDateTime::fromString(QStringLiteral("2025-03-02T12:00:00Z"), Qt::ISODate);
const QString identitiesPath = QStringLiteral("identities/formal.json");
const QString pagePath = QStringLiteral("pages/schedule.json");

class FormalSourceIdentities : public ::testing::Test {
protected:
    // Must stay declared before profile and identities, because members are initialised in
    // declaration order and both read from it.
    RequirementRoot root{QStringLiteral("source_schedule")};
    Json profile = root.readJson(QStringLiteral("profile.json"));
    Json identities = root.readJson(identitiesPath);

    ReadResult<JsonList> links() const { return formalSourceIdentityLinks(root.root(), profile, reference); }

    // Saves and pins in one step. Without the new digest an edited file would be refused for its
    // pin, and the edit itself would go untested.
    void writeIdentities() { profile["schedule_identity_sha256"] = root.writeJson(identitiesPath, identities).toStdString(); }

    Json onlyLink()
    {
        const auto result = links();
        // EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in
        // a function that returns one.
        EXPECT_TRUE(result.ok());
        return result.ok() && result.value().size() == 1 ? result.value().front() : Json();
    }

    void expectStates(const char* what, const char* row, const char* link)
    {
        const Json record = onlyLink();
        EXPECT_EQ(record["source_row_state"], row) << what;
        EXPECT_EQ(record["native_link_state"], link) << what;
        // However strong the proof, the link grants no completion and no task permission.
        // get<bool> throws on a value that is not a boolean, so a text "false" would not pass.
        EXPECT_FALSE(record["completion_propagated"].get<bool>());
        EXPECT_FALSE(record["formal_task_permission"].get<bool>());
        EXPECT_EQ(record["personal_state"], "UNKNOWN");
    }
};

} // namespace

TEST_F(FormalSourceIdentities, NoIdentitiesFileReadsNothing)
{
    profile.erase("schedule_identity_read");
    // With the file gone, a successful result shows that nothing tried to open it.
    QFile::remove(root.root() + QLatin1Char('/') + identitiesPath);
    const auto result = links();
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.value().empty());
}

TEST_F(FormalSourceIdentities, RowPageAndLinkProofs)
{
    expectStates("fixture", "VERIFIED_SOURCE_ROW", "VERIFIED_EXPLICIT_ROW_HREF");

    const Json original = identities;
    // These edits touch the native row, rows[1], and leave the schedule row alone, so the row
    // state stays verified while the link state drops.
    const std::vector<std::pair<const char*, std::function<void(Json&)>>> unprovenLinks{
        {"link with a query", [](Json& i) { i["rows"][1]["source_url"] = "/courses/101/quizzes/77?module_item_id=3"; }},
        {"link on another host", [](Json& i) { i["rows"][1]["source_url"] = "https://other.example.edu/courses/101/quizzes/77"; }},
        {"native identity of another quiz", [](Json& i) { i["rows"][1]["canvas_quiz_id"] = 78; }},
        {"quiz id as text", [](Json& i) { i["rows"][1]["canvas_quiz_id"] = "77"; }},
    };
    for (const auto& [what, change] : unprovenLinks) {
        identities = original;
        change(identities);
        writeIdentities();
        expectStates(what, "VERIFIED_SOURCE_ROW", "UNCONFIRMED_MISSING_CROSS_REFERENCE");
    }

    identities = original;
    // The schedule row itself loses its proof here, and the link falls with it although the native
    // row is untouched.
    identities["rows"][0]["official_caption"] = "Exam schedule";
    writeIdentities();
    expectStates("caption not in the saved text", "UNCONFIRMED_SOURCE_ROW", "UNCONFIRMED_MISSING_CROSS_REFERENCE");

    identities = original;
    writeIdentities();
    Json page = root.readJson(pagePath);
    // A saved page with a bad status lowers both states but still gives a record.
    page["status"] = 404;
    root.writeJson(pagePath, page);
    expectStates("page read with 404", "UNCONFIRMED_SOURCE_ROW", "UNCONFIRMED_MISSING_CROSS_REFERENCE");
}

TEST_F(FormalSourceIdentities, TwoSavedRowsOfTheSameTableRowProveNothing)
{
    QByteArray copy = root.read(QStringLiteral("receipts/schedule.json"));
    // The extra newline leaves the JSON content equal but changes the bytes, so the copy is a
    // second receipt with a digest of its own.
    copy.append('\n');
    Json second = profile["review_inputs"][1];
    second["receipt_read"] = "receipts/schedule-copy.json";
    second["receipt_sha256"] = root.write(QStringLiteral("receipts/schedule-copy.json"), copy).toStdString();
    profile["review_inputs"].push_back(second);
    // Two matching receipts leave the row ambiguous, and neither is preferred.
    expectStates("two official matches", "UNCONFIRMED_SOURCE_ROW", "UNCONFIRMED_MISSING_CROSS_REFERENCE");
}

TEST_F(FormalSourceIdentities, BarePathLinksTakeTheOfficialOrigin)
{
    const Json record = onlyLink();
    EXPECT_EQ(record["native_source_url"], "https://canvas.example.edu/courses/101/quizzes/77");
    // The id is compared as a number; the text "77" would not be equal.
    EXPECT_EQ(record["candidate_native_quiz_id"], 77);
    EXPECT_EQ(record["id"], "official:101:quiz-4");
}

TEST_F(FormalSourceIdentities, BrokenIdentitiesFailTheProjection)
{
    const Json original = identities;
    const std::vector<std::pair<const char*, std::function<void(Json&)>>> mutations{
        {"captured after the reference time", [](Json& i) { i["captured_at"] = "2025-03-02T12:00:01Z"; }},
        {"other contract", [](Json& i) { i["contract"] = "saved-formal-source-identities-2"; }},
        {"no snapshot pin", [](Json& i) { i["original_snapshot_sha256"] = ""; }},
        {"source identity twice", [](Json& i) { i["rows"].push_back(i["rows"][0]); }},
        {"native row of another type", [](Json& i) { i["rows"][1]["type"] = "assignment"; }},
    };
    for (const auto& [what, change] : mutations) {
        identities = original;
        change(identities);
        // The broken file gets a matching pin, so the refusal must come from the check of its
        // contents.
        writeIdentities();
        const auto result = links();
        ASSERT_FALSE(result.ok()) << what;
        EXPECT_EQ(result.error().code, fileReadCorruptFileCode) << what;
    }

    identities = original;
    writeIdentities();
    // Has the length of a SHA-256 digest in hex but belongs to other bytes; the file itself is
    // intact again.
    profile["schedule_identity_sha256"] = std::string(64, 'f');
    EXPECT_EQ(links().error().code, fileReadCorruptFileCode);

    // A missing page file fails even though an earlier record proved the page.
    identities = original;
    // Also puts the right pin back, since the wrong one would end in the corrupt-file code before
    // the missing page could be told apart.
    writeIdentities();
    profile["sources"].push_back(Json{{"page_read", "pages/missing.json"}, {"official_source_id", "page:101:556"}});
    EXPECT_EQ(links().error().code, fileReadNoSuchFileCode);
}
