/*
 * Checks readSavedReviewInputs against receipts saved in a test root, from the exact rows it
 * returns to the error codes it gives for bad input. The profile, held in memory, lists inputs
 * that each name a receipt and the digest of its bytes. A test that changes a receipt must
 * therefore renew the digest, or it would meet the pin check instead of the rule it is after.
 * Input 0 is the assignments receipt, 1 the quiz and 2 the official text, and the tests rely on
 * that order.
 */
#include "requirement_root_fixture.h"
#include "requirements/analysis/saved_review_inputs.h"
#include "support/test_paths.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace fw;
using fw::test::RequirementRoot;

namespace {

// The time read() passes by default, so freshness results do not depend on the day the tests run.
const QDateTime reference = QDateTime::fromString(QStringLiteral("2025-09-03T12:00:00Z"), Qt::ISODate);

class SavedReviewInputs : public ::testing::Test {
protected:
    // Declared before profile because members are initialised in declaration order and profile is
    // read through root.
    RequirementRoot root{QStringLiteral("saved_review_inputs")};
    Json profile = root.readJson(QStringLiteral("profile.json"));

    ReadResult<JsonList> read(const QDateTime& at = reference) const
    {
        return readSavedReviewInputs(root.root(), profile, at);
    }

    // Replaces a receipt and pins the profile's input to the new bytes.
    void replaceReceipt(std::size_t input, const Json& receipt)
    {
        const QString relative = QString::fromStdString(profile["review_inputs"][input]["receipt_read"].get<std::string>());
        // writeJson returns the digest of what it wrote. Storing it keeps the pin valid, so a
        // later failure comes from the receipt's content.
        profile["review_inputs"][input]["receipt_sha256"] = root.writeJson(relative, receipt).toStdString();
    }

    // Reads the file as it now stands under the root, so after replaceReceipt it returns the
    // changed receipt.
    Json receipt(const char* name) const
    {
        return root.readJson(QStringLiteral("receipts/") + QString::fromUtf8(name));
    }

    void expectCorrupt(const char* what)
    {
        const auto rows = read();
        // Leaves just this helper on failure, before error() is read from a successful result; the
        // calling test goes on to its next case.
        ASSERT_FALSE(rows.ok()) << what;
        EXPECT_EQ(rows.error().code, fileReadCorruptFileCode) << what;
    }
};

} // namespace

TEST_F(SavedReviewInputs, GoldenRowsOfAssignmentsQuizAndOfficialText)
{
    const auto rows = read();
    ASSERT_TRUE(rows.ok()) << rows.error().code;
    const Json expected = Json::parse(
        fw::test::readFixture(QStringLiteral("requirements/saved_review_inputs/expected_rows.json")).toStdString());
    // Json equality ignores key order within a row but not the order of the rows, so a change in
    // the reader's ordering fails here too.
    EXPECT_EQ(Json(rows.value()), expected) << Json(rows.value()).dump(2);
}

TEST_F(SavedReviewInputs, FreshnessLimitsAndSnapshotCaptures)
{
    const QDateTime readAt = QDateTime::fromString(QStringLiteral("2025-09-01T12:00:00Z"), Qt::ISODate);
    const Json quizInput = profile["review_inputs"][1];
    profile["review_inputs"] = Json::array();
    profile["review_inputs"].push_back(quizInput);
    // 604800 seconds is 7 * 24 * 3600, or seven days, and the limit is inclusive: exactly seven
    // days is fresh, while one second more still returns the row but not as fresh.
    EXPECT_TRUE(read(readAt.addSecs(604800)).value().front()["fresh"].get<bool>());
    EXPECT_FALSE(read(readAt.addSecs(604801)).value().front()["fresh"].get<bool>());
    EXPECT_TRUE(read(readAt).ok());
    // At readAt itself the read succeeds; one second earlier the receipt would come from the
    // future, which counts as corrupt.
    EXPECT_EQ(read(readAt.addSecs(-1)).error().code, fileReadCorruptFileCode);

    profile = root.readJson(QStringLiteral("profile.json"));
    Json text = receipt("official_text.json");
    // One hour before the reference, so age is not what denies freshness; the SNAPSHOT_CAPTURE
    // clock basis is.
    text["read_at"] = "2025-09-03T11:00:00Z";
    text["clock_basis"] = "SNAPSHOT_CAPTURE";
    replaceReceipt(2, text);
    const auto rows = read();
    ASSERT_TRUE(rows.ok());
    for (const Json& row : rows.value()) {
        if (row["kind"] == "OFFICIAL_SOURCE_TEXT") {
            EXPECT_FALSE(row["fresh"].get<bool>());
        }
    }
}

TEST_F(SavedReviewInputs, ReceiptSizeAndInputCountLimits)
{
    QByteArray quiz = root.read(QStringLiteral("receipts/quiz.json"));
    // Trailing spaces are legal JSON whitespace, so the file reaches the limit exactly with its
    // content unchanged. The digest is pinned again after each write, which leaves size as the
    // sole difference between the accepted and the refused read.
    quiz.append(QByteArray(largestReviewReceiptBytes - quiz.size(), ' '));
    profile["review_inputs"][1]["receipt_sha256"] = root.write(QStringLiteral("receipts/quiz.json"), quiz).toStdString();
    EXPECT_TRUE(read().ok());
    quiz.append(' ');
    profile["review_inputs"][1]["receipt_sha256"] = root.write(QStringLiteral("receipts/quiz.json"), quiz).toStdString();
    expectCorrupt("one byte over the receipt limit");

    // 80 inputs that request nothing are read; an 81st fails before any file
    // is opened (they all name a missing file).
    profile = root.readJson(QStringLiteral("profile.json"));
    Json nothingRequested = profile["review_inputs"][0];
    nothingRequested["assignment_ids"] = Json::array();
    profile["review_inputs"] = Json::array();
    for (int i = 0; i < mostReviewInputs; ++i)
        profile["review_inputs"].push_back(nothingRequested);
    const auto eighty = read();
    ASSERT_TRUE(eighty.ok());
    EXPECT_TRUE(eighty.value().empty());
    Json missing = nothingRequested;
    missing["receipt_read"] = "receipts/missing.json";
    profile["review_inputs"] = Json::array();
    // With <= the loop adds one input more than the loop above. A read that got as far as the
    // first file would report fileReadNoSuchFileCode, so the corrupt-file code shows that the
    // count is checked first.
    for (int i = 0; i <= mostReviewInputs; ++i)
        profile["review_inputs"].push_back(missing);
    expectCorrupt("81 review inputs");
}

TEST_F(SavedReviewInputs, RequestedAssignmentsMustAllBeThereOnce)
{
    // Keeps just the second payload element, so another assignment the input asks for has no
    // record. The read must fail instead of returning the one it found.
    Json assignments = receipt("assignments.json");
    const Json eleven = assignments["payload"][1];
    assignments["payload"] = Json::array();
    assignments["payload"].push_back(eleven);
    replaceReceipt(0, assignments);
    expectCorrupt("a requested assignment missing");

    assignments["payload"].push_back(eleven);
    assignments["payload"].push_back(receipt("assignments.json")["payload"][2]);
    replaceReceipt(0, assignments);
    expectCorrupt("an assignment twice");
}

TEST_F(SavedReviewInputs, BrokenRecordsFailTheWholeRead)
{
    struct Mutation {
        const char* what;
        std::size_t input;
        std::function<void(Json&)> change;
    };
    // Each change breaks one rule and leaves the rest of the receipt alone, so a failure points to
    // that rule. Several are near misses: quiz 78 in the path, a capital letter in the origin's
    // host, a query added to an address.
    const std::vector<Mutation> mutations{
        {"due_at as a number", 0, [](Json& r) { r["payload"][1]["due_at"] = 5; }},
        {"due_at without a zone", 0, [](Json& r) { r["payload"][1]["due_at"] = "2025-09-09T03:59:00"; }},
        {"assignment course as text", 0, [](Json& r) { r["payload"][1]["course_id"] = "101"; }},
        {"assignment at another address", 0,
         [](Json& r) { r["payload"][1]["html_url"] = "https://canvas.example.edu/courses/101/assignments/11?x=1"; }},
        {"status 404", 0, [](Json& r) { r["status"] = 404; }},
        {"status as text", 1, [](Json& r) { r["status"] = "200"; }},
        {"other producer", 1, [](Json& r) { r["producer"] = "BROWSER"; }},
        {"origin not normalised", 1, [](Json& r) { r["origin"] = "https://Canvas.example.edu"; }},
        {"quiz path of another quiz", 1, [](Json& r) { r["api_path"] = "/api/v1/courses/101/quizzes/78"; }},
        {"quiz receipt of another course", 1, [](Json& r) { r["course_id"] = 202; }},
        {"quiz payload as a list", 1, [](Json& r) {
             Json list = Json::array();
             list.push_back(r["payload"]);
             r["payload"] = list;
         }},
        {"read_at unreadable", 1, [](Json& r) { r["read_at"] = "yesterday"; }},
        {"other contract", 2, [](Json& r) { r["contract"] = "saved-official-text-2"; }},
        {"no provenance", 2, [](Json& r) { r.erase("provenance_kind"); }},
        {"http source", 2, [](Json& r) { r["source_url"] = "http://canvas.example.edu/courses/101/pages/schedule"; }},
        {"source with a fragment", 2,
         [](Json& r) { r["source_url"] = "https://canvas.example.edu/courses/101/pages/schedule#week5"; }},
        {"excerpt not in the text", 2, [](Json& r) { r["text"] = "Week 5: No labs this week."; }},
    };
    const Json original = profile;
    for (const Mutation& mutation : mutations) {
        profile = original;
        const char* names[] = {"assignments.json", "quiz.json", "official_text.json"};
        Json changed = receipt(names[mutation.input]);
        mutation.change(changed);
        replaceReceipt(mutation.input, changed);
        expectCorrupt(mutation.what);
        // Puts back the bytes that the digests in original stand for. Otherwise a later round
        // would start from a broken receipt or fail on this one's pin, and so pass for the wrong
        // reason.
        root.write(QStringLiteral("receipts/") + QString::fromUtf8(names[mutation.input]),
                   fw::test::readFixture(QStringLiteral("requirements/saved_review_inputs/receipts/")
                                          + QString::fromUtf8(names[mutation.input])));
    }
}

TEST_F(SavedReviewInputs, SubmissionsAreProvenOnlyBeforeTheRead)
{
    const JsonList rows = read().value();
    EXPECT_EQ(rows[0]["submission_state"], "SUBMITTED");
    EXPECT_EQ(rows[1]["submission_state"], "UNKNOWN");
    EXPECT_EQ(rows[1]["excerpt"], "平台保存记录；个人完成情况未推断。");

    Json quizNumberCourse = receipt("quiz.json");
    // The number 101 is accepted, whereas 202 fails in BrokenRecordsFailTheWholeRead, so the wrong
    // course and not the numeric type is what fails there.
    quizNumberCourse["course_id"] = 101;
    replaceReceipt(1, quizNumberCourse);
    EXPECT_TRUE(read().ok());
}

TEST_F(SavedReviewInputs, ProfileChecksAndPassThroughErrors)
{
    const Json original = profile;
    profile["review_inputs"][0]["receipt_sha256"] = std::string(64, '0');
    expectCorrupt("pin mismatch");

    profile = original;
    profile["review_inputs"][0]["course_id"] = "303";
    expectCorrupt("course not in the profile");

    profile = original;
    profile["review_inputs"][1]["kind"] = "NATIVE_DISCUSSION";
    expectCorrupt("unknown kind");

    profile = original;
    profile["review_inputs"].push_back(original["review_inputs"][2]);
    expectCorrupt("the same official text pinned twice");

    profile = original;
    profile["review_inputs"][0]["receipt_read"] = "../outside.json";
    EXPECT_EQ(read().error().code, 257);

    profile = original;
    profile["review_inputs"][0]["receipt_read"] = "receipts/none.json";
    EXPECT_EQ(read().error().code, fileReadNoSuchFileCode);

    profile = original;
    // The digest matches the cut-off JSON, so the read gets past the pin and fails in parsing.
    profile["review_inputs"][0]["receipt_sha256"] = root.write(QStringLiteral("receipts/bad.json"), "{\"read_at\":").toStdString();
    profile["review_inputs"][0]["receipt_read"] = "receipts/bad.json";
    EXPECT_EQ(read().error().code, 3840);

    // Hostile files: nesting far deeper than any document, and bytes that
    // are not UTF-8, are refused, not parsed.
    profile = original;
    // The brackets balance, so the text is well-formed JSON and its depth of 100000 is the one
    // thing to refuse. A recursive parser without a depth limit could exhaust the stack here.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    profile["review_inputs"][0]["receipt_sha256"] = root.write(QStringLiteral("receipts/deep.json"), deep).toStdString();
    profile["review_inputs"][0]["receipt_read"] = "receipts/deep.json";
    EXPECT_EQ(read().error().code, 3840);
    // 0xE9 is é in Latin-1. In UTF-8 it opens a three-byte sequence, which the quote after it
    // cannot continue, and the result is the corrupt-file code instead of the parser's 3840.
    profile["review_inputs"][0]["receipt_sha256"] =
        root.write(QStringLiteral("receipts/latin1.json"), "{\"read_at\":\"caf\xe9\"}").toStdString();
    profile["review_inputs"][0]["receipt_read"] = "receipts/latin1.json";
    EXPECT_EQ(read().error().code, fileReadCorruptFileCode);

    // A FIFO never blocks the read: it is no regular file.
    profile = original;
    const QString fifo = root.root() + QStringLiteral("/receipts/pipe.json");
    // Opening a FIFO for reading normally waits for a writer, and none exists here, so a reader
    // that opened it plainly would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    profile["review_inputs"][0]["receipt_read"] = "receipts/pipe.json";
    EXPECT_FALSE(read().ok());

    profile = original;
    profile["review_inputs"] = Json::array();
    EXPECT_TRUE(read().value().empty());
}
