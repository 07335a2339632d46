/*
 * Checks which saved official pages are admitted: a page counts only when the profile, its receipt
 * and the document's fingerprints agree on the stored bytes. pinnedRoot builds that agreement by
 * hashing the files and writing the pins; the rows then break one part of it and read again. Input
 * that does not agree is left out while the read succeeds, but input that cannot be read properly
 * fails the whole read with an error code. A row testing a receipt's content must renew its pins
 * too, or the mismatch hides the check it is meant for.
 */
#include "requirements/analysis/saved_official_text.h"
#include "requirement_root_fixture.h"

#include "platform/bounded_file.h"
#include "platform/read_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace fw {
namespace {

using test::readFixture;
using test::RequirementRoot;

const QString kFixture = QStringLiteral("saved_official_text");

Json fixtureJson(const QString& name)
{
    return Json::parse(readFixture(QStringLiteral("requirements/saved_official_text/") + name).toStdString());
}

// Fills the receipts' page pins and the profile's receipt pins from the
// files as stored, writes the profile, and returns the requirements document
// whose fingerprints name every receipt and page. `adjust` may change the
// sources before anything is pinned.
Json pinnedRoot(const RequirementRoot& root, const std::function<void(Json& sources)>& adjust = {})
{
    Json sources = fixtureJson(QStringLiteral("profile_sources.json"));
    if (adjust)
        adjust(sources);
    Json fingerprints = Json::object();
    for (Json& source : sources) {
        const QString receiptPath = stringValue(source, "official_text_read");
        const QString pagePath = stringValue(source, "original_bytes_read");
        QByteArray receiptBytes = root.read(receiptPath);
        // The page is hashed first because its pin goes into the receipt, and the receipt is
        // hashed only after that replacement. A receipt hashed earlier would not match its own
        // file.
        const QString pagePin = sha256Hex(root.read(pagePath));
        // The quotes are part of the search text, so PIN does not match the start of
        // PIN_UPPER_CASE. A receipt with the upper-case placeholder gets the right digest in the
        // wrong case, which leaves its page out.
        receiptBytes.replace("\"PIN_UPPER_CASE\"", "\"" + pagePin.toUpper().toUtf8() + "\"");
        receiptBytes.replace("\"PIN\"", "\"" + pagePin.toUtf8() + "\"");
        const QString receiptPin = root.write(receiptPath, receiptBytes);
        source["receipt_sha256"] = receiptPin.toStdString();
        // Keyed by path, so a source listed twice shares one entry. On its second pass the receipt
        // no longer has a placeholder, its bytes stay as they are and the pin comes out the same.
        fingerprints[receiptPath.toStdString()] = receiptPin.toStdString();
        fingerprints[pagePath.toStdString()] = pagePin.toStdString();
    }
    // Written after the loop because the profile carries each receipt_sha256. The profile has no
    // fingerprint of its own here, so rows can rewrite it without renewing a pin.
    root.writeJson(QStringLiteral("isolated_requirement_profile.json"),
                   Json{{"contract", "isolated-requirement-app-profile-1"}, {"isolated", true},
                        {"root", root.root().toStdString()}, {"profile_id", "p1"}, {"user", "student"},
                        {"courses", {"221"}}, {"sources", sources}});
    return Json{{"input_fingerprints", fingerprints}};
}

TEST(SavedOfficialText, AdmitsOnlyPagesWhosePinsAgree)
{
    RequirementRoot root(kFixture);
    const ReadResult<JsonList> pages = readSavedOfficialText(root.root(), pinnedRoot(root));
    ASSERT_TRUE(pages);
    // Left out: a page that is not UTF-8, a ".htm" page, an upper-case pin.
    JsonList expected;
    // The expected records name a page file in place of its text; html and the capture hash are
    // filled from the root's bytes, so the comparison demands the text unchanged. It also fixes
    // the order of the records.
    for (Json record : fixtureJson(QStringLiteral("expected_records.json"))) {
        const QString page = stringValue(record, "page");
        record.erase("page");
        record["html"] = root.read(page).toStdString();
        record["raw_capture_sha256"] = sha256Hex(root.read(page)).toStdString();
        expected.push_back(record);
    }
    EXPECT_EQ(pages.value(), expected);
    // The syllabus keeps its byte order mark, so its text hashes to its pin.
    ASSERT_FALSE(pages.value().empty());
    const std::string html = pages.value()[0]["html"].get<std::string>();
    EXPECT_EQ(html.substr(0, 3), "\xef\xbb\xbf");
    EXPECT_EQ(sha256Hex(QByteArray::fromStdString(html)), stringValue(pages.value()[0], "raw_capture_sha256"));
}

TEST(SavedOfficialText, SkipsWhatDoesNotProveItself)
{
    struct Case {
        const char* name;
        std::function<void(const RequirementRoot&, Json& document)> change;
        // Two pages are admitted from an untouched root. A count of 1 means only the syllabus was
        // dropped, 0 means the fingerprints as a whole were unusable, and 2 means the change was
        // tolerated.
        std::size_t expectedPages;
    };
    const auto firstSource = [](const RequirementRoot& root) {
        Json profile = root.readJson(QStringLiteral("isolated_requirement_profile.json"));
        return profile;
    };
    const auto rewriteProfile = [&](const RequirementRoot& root, const std::function<void(Json& source)>& edit) {
        Json profile = firstSource(root);
        edit(profile["sources"][0]);
        root.writeJson(QStringLiteral("isolated_requirement_profile.json"), profile);
    };
    // Writes new receipt bytes for the syllabus and pins them everywhere, so
    // only the receipt's content decides.
    const auto repinReceipt = [&](const RequirementRoot& root, Json& document, const QByteArray& bytes) {
        const QString pin = root.write(QStringLiteral("receipts/syllabus.json"), bytes);
        document["input_fingerprints"]["receipts/syllabus.json"] = pin.toStdString();
        rewriteProfile(root, [&](Json& source) { source["receipt_sha256"] = pin.toStdString(); });
    };
    const auto syllabusReceipt = [](const RequirementRoot& root) { return root.readJson(QStringLiteral("receipts/syllabus.json")); };
    // A single fingerprint that is not a text discards them all, even under the unrelated key x.
    // Appending a space to a receipt leaves its JSON valid, so only the hash can tell.
    const QList<Case> cases = {
        {"one fingerprint not a text", [](const RequirementRoot&, Json& d) { d["input_fingerprints"]["x"] = 1; }, 0},
        {"no fingerprints", [](const RequirementRoot&, Json& d) { d.erase("input_fingerprints"); }, 0},
        {"receipt not fingerprinted", [](const RequirementRoot&, Json& d) { d["input_fingerprints"].erase("receipts/syllabus.json"); }, 1},
        {"page not fingerprinted", [](const RequirementRoot&, Json& d) { d["input_fingerprints"].erase("pages/syllabus.html"); }, 1},
        {"receipt pin of the profile differs",
         [&](const RequirementRoot& r, Json&) { rewriteProfile(r, [](Json& s) { s["receipt_sha256"] = std::string(64, 'a'); }); }, 1},
        {"receipt fingerprint differs from its bytes",
         [](const RequirementRoot& r, Json&) { r.write(QStringLiteral("receipts/syllabus.json"), r.read(QStringLiteral("receipts/syllabus.json")) + " "); }, 1},
        {"page fingerprint differs from its bytes",
         [](const RequirementRoot& r, Json&) { r.write(QStringLiteral("pages/syllabus.html"), r.read(QStringLiteral("pages/syllabus.html")) + " "); }, 1},
        {"receipt is an array", [&](const RequirementRoot& r, Json& d) { repinReceipt(r, d, "[1]"); }, 1},
        {"other contract",
         [&](const RequirementRoot& r, Json& d) {
             Json receipt = syllabusReceipt(r);
             receipt["contract"] = "saved-official-text-2";
             repinReceipt(r, d, QByteArray::fromStdString(receipt.dump()));
         }, 1},
        {"receipt names another page",
         [&](const RequirementRoot& r, Json& d) {
             Json receipt = syllabusReceipt(r);
             receipt["original_read"] = "pages/upper.html";
             repinReceipt(r, d, QByteArray::fromStdString(receipt.dump()));
         }, 1},
        {"receipt page pin differs",
         [&](const RequirementRoot& r, Json& d) {
             Json receipt = syllabusReceipt(r);
             receipt["raw_bytes_sha256"] = std::string(64, 'b');
             repinReceipt(r, d, QByteArray::fromStdString(receipt.dump()));
         }, 1},
        {"empty page path falls back to the profile's",
         [&](const RequirementRoot& r, Json& d) {
             Json receipt = syllabusReceipt(r);
             receipt["original_read"] = "";
             repinReceipt(r, d, QByteArray::fromStdString(receipt.dump()));
         }, 2},
    };
    for (const Case& c : cases) {
        RequirementRoot root(kFixture);
        Json document = pinnedRoot(root);
        c.change(root, document);
        const ReadResult<JsonList> pages = readSavedOfficialText(root.root(), document);
        // Leaving a page out is a success with a shorter list, not an error.
        ASSERT_TRUE(pages) << c.name;
        EXPECT_EQ(pages.value().size(), c.expectedPages) << c.name;
    }

    RequirementRoot twice(kFixture);
    // Repeating the syllabus source gives 2 + 1 = 3 records: entries are not merged, and the copy
    // comes last, in source order.
    const Json document = pinnedRoot(twice, [](Json& sources) { sources.push_back(sources[0]); });
    const ReadResult<JsonList> pages = readSavedOfficialText(twice.root(), document);
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages.value().size(), 3u);
    EXPECT_EQ(pages.value()[2], pages.value()[0]);
}

TEST(SavedOfficialText, FailsWholeOnUnsafeOrUnreadableInputs)
{
    struct Case {
        const char* name;
        std::function<void(const RequirementRoot&, Json& document)> change;
        int expectedCode;
    };
    const auto setSyllabusPage = [](const RequirementRoot& r, Json& d, const QString& pin) {
        d["input_fingerprints"]["pages/syllabus.html"] = pin.toStdString();
        (void)r;
    };
    const QList<Case> cases = {
        {"receipt path leaves the root",
         [](const RequirementRoot& r, Json& d) {
             Json profile = r.readJson(QStringLiteral("isolated_requirement_profile.json"));
             profile["sources"][1]["official_text_read"] = "receipts/../receipts/latin1.json";
             r.writeJson(QStringLiteral("isolated_requirement_profile.json"), profile);
             // A receipt without a fingerprint would merely be skipped, so the odd path gets one.
             // The pin is made up and also differs from the profile's, yet the path still fails
             // the read, although it leads back into the root.
             d["input_fingerprints"]["receipts/../receipts/latin1.json"] = std::string(64, 'c');
         },
         fileReadNoPermissionCode},
        {"pinned receipt missing",
         [](const RequirementRoot& r, Json&) { QFile::remove(QDir(r.root()).filePath(QStringLiteral("receipts/syllabus.json"))); },
         fileReadNoSuchFileCode},
        {"receipt not JSON",
         [](const RequirementRoot& r, Json& d) {
             // Pinned in both the fingerprints and the profile so that parsing is reached; with a
             // pin that did not match, the receipt would be skipped and the read would succeed.
             const QString pin = r.write(QStringLiteral("receipts/syllabus.json"), "{\"contract\":");
             d["input_fingerprints"]["receipts/syllabus.json"] = pin.toStdString();
             Json profile = r.readJson(QStringLiteral("isolated_requirement_profile.json"));
             profile["sources"][0]["receipt_sha256"] = pin.toStdString();
             r.writeJson(QStringLiteral("isolated_requirement_profile.json"), profile);
         },
         jsonParseReadError().code},
        {"page is a FIFO",
         [&](const RequirementRoot& r, Json& d) {
             const QString path = QDir(r.root()).filePath(QStringLiteral("pages/syllabus.html"));
             QFile::remove(path);
             // Opening a FIFO for plain reading waits for a writer, and there is none here, so the
             // file type has to be refused before a blocking open. A failed assertion leaves only
             // this lambda.
             ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
             setSyllabusPage(r, d, sha256Hex({}));
         },
         fileReadCorruptFileCode},
        {"page is larger than any saved input",
         [](const RequirementRoot& r, Json&) {
             QFile page(QDir(r.root()).filePath(QStringLiteral("pages/syllabus.html")));
             // One byte over the limit. The pins are left as they were: a hash mismatch would only
             // skip the page, so the error shows that the size is checked first.
             ASSERT_TRUE(page.resize(fileKindLimit(FileKind::RequirementInput).largestSize + 1));
         },
         fileReadCorruptFileCode},
        {"page is a symbolic link",
         [](const RequirementRoot& r, Json&) {
             const QDir dir(r.root());
             // The link leads to the unchanged page, so each pin would still match; the link
             // itself is what is refused.
             QFile::rename(dir.filePath(QStringLiteral("pages/syllabus.html")), dir.filePath(QStringLiteral("real.html")));
             ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("real.html")), dir.filePath(QStringLiteral("pages/syllabus.html"))));
         },
         fileReadNoPermissionCode},
        {"profile broken",
         [](const RequirementRoot& r, Json&) { r.write(QStringLiteral("isolated_requirement_profile.json"), "[]"); },
         fileReadCorruptFileCode},
    };
    for (const Case& c : cases) {
        RequirementRoot root(kFixture);
        Json document = pinnedRoot(root);
        c.change(root, document);
        const ReadResult<JsonList> pages = readSavedOfficialText(root.root(), document);
        // The other sources are intact, yet no partial list comes back.
        ASSERT_FALSE(pages) << c.name;
        EXPECT_EQ(pages.error().code, c.expectedCode) << c.name;
    }
}

} // namespace
} // namespace fw
