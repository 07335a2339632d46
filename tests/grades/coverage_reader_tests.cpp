// The technical coverage report reader: which summaries and details are
// accepted (one broken rule refuses the whole file), the bounded read of
// damaged and hostile files, the summary cache keyed by the file's
// identity, and the detail cache (bounded, emptied by a new report version).
#include "coverage_report_fixture.h"
#include "grades/coverage/coverage_diagnostic_reader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace fw::test {
namespace {

// "e" and a combining acute accent: one character, two UTF-16 units.
std::string accented(int characters)
{
    // Each pass adds three bytes, so accented(64) is 192 bytes and 128 UTF-16 units, yet 64
    // characters on screen. A limit that counted bytes, code points or UTF-16 units would refuse
    // such a text, which is how the cases below pin the unit that the limits count in.
    std::string text;
    for (int i = 0; i < characters; ++i)
        text += "e\xCC\x81";
    return text;
}

// One row of the rules table: an edit to an otherwise valid summary and the verdict expected for
// the whole file. A row should break a single rule, so that a wrong verdict points at that rule.
struct SummaryCase {
    const char* name;
    // Edits the summary in place. The loop hands it a newly built coverageSummary() for each row,
    // so edits do not add up.
    std::function<void(Json&)> change;
    bool accepted;
};

// The source "canvas-101" of course "101". The reference points into the summary passed in, so use
// it at once and not after the courses or sources arrays have grown.
Json& firstSource(Json& summary) { return summary["courses"][0]["sources"][0]; }

// GoogleTest builds a new fixture for each test, so every test starts with its own folder and a
// reader that has loaded nothing.
class CoverageReader : public ::testing::Test {
protected:
    // Blocks until the load is done, so the test may look at the reader's cache and signature from
    // its own thread afterwards without racing the load.
    ReadResult<LoadedCoverageSnapshot> loadSnapshot()
    {
        return offMainThread([&] { return reader.loadCoverageSnapshot(folder.path()); });
    }
    ReadResult<CoverageDiagnosticDetail> loadDetail(const QString& key)
    {
        return offMainThread([&] { return reader.loadCoverageDetail(folder.path(), key); });
    }
    // hexKey() returns std::string while the reader takes QString; this overload converts and
    // forwards.
    ReadResult<CoverageDiagnosticDetail> loadDetail(const std::string& key) { return loadDetail(QString::fromStdString(key)); }

    // Declared before the reader, so the files outlive it when the fixture is destroyed.
    CoverageFolder folder;
    CoverageDiagnosticReader reader;
};

TEST_F(CoverageReader, SummaryRulesRefuseTheWholeReport)
{
    // Limits are mostly tested one step past the edge, with a partner at the edge where the unit
    // of counting matters. For the version, 63 and 65 characters are both refused and 64 accented
    // ones accepted, so its length is exact and not a maximum.
    const std::vector<SummaryCase> cases = {
        {"valid, with a course without sources", [](Json&) {}, true},
        {"keys not listed are ignored", [](Json& s) { s["extra"] = Json::array({1}); firstSource(s)["more"] = nullptr; }, true},
        {"schema version 2", [](Json& s) { s["schema_version"] = 2; }, false},
        {"schema version as text", [](Json& s) { s["schema_version"] = "1"; }, false},
        {"schema version as a boolean", [](Json& s) { s["schema_version"] = true; }, false},
        {"no course", [](Json& s) { s["courses"] = Json::array(); }, false},
        {"64 courses",
         [](Json& s) {
             // The ids "0" to "63" all differ; a repeated id would be refused for another reason
             // and hide the count limit.
             s["courses"] = Json::array();
             for (int i = 0; i < 64; ++i)
                 s["courses"].push_back(coverageCourse(std::to_string(i), Json::array()));
         },
         true},
        {"65 courses",
         [](Json& s) {
             // One more than the case above, again with distinct ids, so the count is the sole
             // thing wrong.
             s["courses"] = Json::array();
             for (int i = 0; i < 65; ++i)
                 s["courses"].push_back(coverageCourse(std::to_string(i), Json::array()));
         },
         false},
        {"version of 63 characters", [](Json& s) { s["version"] = std::string(63, 'a'); }, false},
        {"version of 65 characters", [](Json& s) { s["version"] = std::string(65, 'a'); }, false},
        {"version of 64 accented characters", [](Json& s) { s["version"] = accented(64); }, true},
        {"checked_at of 65 characters", [](Json& s) { s["checked_at"] = std::string(65, '1'); }, false},
        {"valid_until as null", [](Json& s) { s["valid_until"] = nullptr; }, false},
        {"two courses with one id", [](Json& s) { s["courses"][1]["id"] = "101"; }, false},
        {"one source id in two courses",
         [](Json& s) { s["courses"][1]["sources"].push_back(coverageSource("canvas-101", hexKey('2'))); }, true},
        {"one source id twice in a course",
         [](Json& s) { s["courses"][0]["sources"].push_back(coverageSource("canvas-101", hexKey('2'))); }, false},
        {"detail key with an uppercase letter", [](Json& s) { firstSource(s)["detail_key"] = std::string(63, 'a') + "A"; }, false},
        {"detail key of 63 characters", [](Json& s) { firstSource(s)["detail_key"] = std::string(63, 'a'); }, false},
        {"detail key leading out of the folder", [](Json& s) { firstSource(s)["detail_key"] = "../../config"; }, false},
        {"course name of 100 accented characters", [](Json& s) { s["courses"][0]["name"] = accented(100); }, true},
        {"course name of 101 characters", [](Json& s) { s["courses"][0]["name"] = std::string(101, 'x'); }, false},
        {"course id of 161 characters", [](Json& s) { s["courses"][0]["id"] = std::string(161, 'x'); }, false},
        {"task coverage of 41 characters", [](Json& s) { s["courses"][0]["task_coverage"] = std::string(41, 'X'); }, false},
        {"129 sources",
         [](Json& s) {
             // Course "102" starts without sources and gets "s0" to "s127" here, 128 with distinct
             // ids, so the duplicate rule stays out of play. Course "101" keeps its own single
             // source.
             for (int i = 0; i < 128; ++i)
                 s["courses"][1]["sources"].push_back(coverageSource("s" + std::to_string(i), hexKey('3')));
             // The 129th source of this course, the one that tips it over.
             s["courses"][1]["sources"].push_back(coverageSource("last", hexKey('3')));
         },
         false},
        {"sources not an array", [](Json& s) { s["courses"][0]["sources"] = Json::object(); }, false},
        {"a course that is no object", [](Json& s) { s["courses"][1] = "102"; }, false},
        {"source reason of 280 accented characters", [](Json& s) { firstSource(s)["reason"] = accented(280); }, true},
        {"source reason of 281 characters", [](Json& s) { firstSource(s)["reason"] = std::string(281, 'r'); }, false},
        {"source name of 121 characters", [](Json& s) { firstSource(s)["name"] = std::string(121, 'n'); }, false},
        {"nine types", [](Json& s) { firstSource(s)["types"] = Json::array({"a", "b", "c", "d", "e", "f", "g", "h", "i"}); }, false},
        {"a type of 41 characters", [](Json& s) { firstSource(s)["types"] = Json::array({std::string(41, 'T')}); }, false},
        {"a type that is no text", [](Json& s) { firstSource(s)["types"] = Json::array({1}); }, false},
        {"no types", [](Json& s) { firstSource(s)["types"] = Json::array(); }, true},
        {"state of 65 characters", [](Json& s) { firstSource(s)["state"] = std::string(65, 's'); }, false},
        {"grade state of 65 characters", [](Json& s) { firstSource(s)["grade_state"] = std::string(65, 's'); }, false},
        {"empty last check", [](Json& s) { firstSource(s)["last_checked_at"] = ""; }, true},
        {"missing reason", [](Json& s) { firstSource(s).erase("reason"); }, false},
        {"evidence count as text", [](Json& s) { firstSource(s)["evidence_count"] = "3"; }, false},
        {"evidence count as a fraction", [](Json& s) { firstSource(s)["evidence_count"] = 2.5; }, false},
        {"evidence count is not bounded", [](Json& s) { firstSource(s)["evidence_count"] = -9000000000LL; }, true},
    };
    // All rows write the same file name in one folder, so each replaces the summary of the row
    // before.
    for (const SummaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A reader of its own for each row: a shared one would keep the snapshot of an earlier
        // accepted row, and the check of cached() after a refused row would fail.
        CoverageDiagnosticReader fresh;
        Json summary = coverageSummary();
        c.change(summary);
        folder.writeSummary(summary);
        // Spelled out instead of using loadSnapshot(), which goes through the fixture's shared
        // reader.
        const auto loaded = offMainThread([&] { return fresh.loadCoverageSnapshot(folder.path()); });
        EXPECT_EQ(loaded.ok(), c.accepted);
        // The cache has to agree with the verdict: a refused report leaves nothing behind, not
        // even the parts that were read before the broken rule.
        EXPECT_EQ(fresh.cached().has_value(), c.accepted);
    }
}

// Compares against the literals in coverageSummary() and coverageSource(), so a change to those
// fixtures has to be repeated here.
TEST_F(CoverageReader, DecodesEveryField)
{
    folder.writeSummary(coverageSummary());
    const auto loaded = loadSnapshot();
    ASSERT_TRUE(loaded.ok());
    const CoverageDiagnosticSnapshot& s = loaded.value().snapshot;
    // The default version of coverageSummary() is hexKey('a'), 64 times the letter a.
    EXPECT_EQ(s.version, QString(64, u'a'));
    EXPECT_EQ(s.checkedAt, "2026-09-14T09:00:00Z");
    // Has to be an ASSERT, since the lines below index into the list. They also rely on courses
    // keeping the order they have in the file.
    ASSERT_EQ(s.courses.size(), 2);
    EXPECT_EQ(s.courses[0].taskCoverage, "COMPLETE");
    EXPECT_EQ(s.courses[0].gradeCoverage, "PARTIAL");
    EXPECT_TRUE(s.courses[1].sources.isEmpty());
    const CoverageDiagnosticSource& source = s.courses[0].sources[0];
    EXPECT_EQ(source.types, QStringList({"TASK_CRITICAL", "GRADE_SOURCE"}));
    // Text outside ASCII has to survive the way from UTF-8 bytes in the file to QString.
    EXPECT_EQ(source.reason, QStringLiteral("Canvas 作业、测验与日历已读取"));
    EXPECT_EQ(source.gradeState, "connected");
    EXPECT_EQ(source.evidenceCount, 3);
    EXPECT_EQ(source.detailKey, QString(64, u'1'));
}

// One path takes each kind of obstacle in turn: nothing, a directory, a FIFO, then regular files
// with bad bytes. Each obstacle is removed before the next is made, since mkfifo fails on a name
// that is taken.
TEST_F(CoverageReader, DamagedAndHostileSummaryFilesFailWithoutHanging)
{
    // Missing: the file-read error, not the report's own.
    auto missing = loadSnapshot();
    ASSERT_FALSE(missing.ok());
    // isUnavailable() tells the two kinds of failure apart: false for a file that does not exist,
    // true below for something at that name which cannot serve as a report.
    EXPECT_FALSE(CoverageDiagnosticError::isUnavailable(missing.error()));

    const QString path = folder.path() + QStringLiteral("/coverage_diagnostics.json");
    // mkpath also creates the data folder above it, which the FIFO below needs as its parent.
    QDir().mkpath(path);
    auto directory = loadSnapshot();
    ASSERT_FALSE(directory.ok());
    EXPECT_TRUE(CoverageDiagnosticError::isUnavailable(directory.error()));
    QDir().rmdir(path);

    // A FIFO without a writer must not block the read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Opening a FIFO for reading normally waits until somebody opens it for writing. Nobody does
    // here, so a reader that opened it the plain way would hang the test instead of failing it.
    auto fifo = loadSnapshot();
    ASSERT_FALSE(fifo.ok());
    EXPECT_TRUE(CoverageDiagnosticError::isUnavailable(fifo.error()));
    // Clears the name so that the bytes below land in a regular file and not in the FIFO.
    QFile::remove(path);

    // The bytes ff and fe cannot occur in UTF-8 at all. The 100000 opening brackets would make a
    // parser that recurses once per level use up its stack, so this row is about surviving as much
    // as about refusing.
    const std::vector<std::pair<const char*, QByteArray>> damaged = {
        {"empty", QByteArray()},
        {"not JSON", QByteArray("{\"schema_version\": 1,")},
        {"not an object", QByteArray("[1, 2]")},
        {"not UTF-8", QByteArray("{\"version\": \"\xff\xfe\"}")},
        {"nested without end", QByteArray(100000, '[')},
    };
    for (const auto& [name, bytes] : damaged) {
        SCOPED_TRACE(name);
        folder.writeSummaryBytes(bytes);
        EXPECT_FALSE(loadSnapshot().ok());
        // No load in this test has succeeded, so the shared reader must still hold no snapshot
        // after each row.
        EXPECT_FALSE(reader.cached().has_value());
    }
}

// Pins both sides of the limit: 2,000,000 bytes are read, 2,000,001 are refused although the JSON
// is just as valid.
TEST_F(CoverageReader, SummarySizeLimitIsTwoMillionBytes)
{
    // Taken as UTF-8 bytes, because the padding is computed from its size and the limit counts
    // bytes, not characters; the Chinese reason text makes the two differ.
    const QByteArray valid = QByteArray::fromStdString(coverageSummary().dump());
    // White space after the object keeps it valid JSON of any size.
    folder.writeSummaryBytes(valid + QByteArray(2'000'000 - valid.size(), ' '));
    const auto exact = loadSnapshot();
    ASSERT_TRUE(exact.ok());
    // The figure counts the whole file, padding included, not just the JSON object.
    EXPECT_EQ(exact.value().figures.value("bytes"), 2'000'000);

    folder.writeSummaryBytes(valid + QByteArray(2'000'001 - valid.size(), ' '));
    const auto over = loadSnapshot();
    ASSERT_FALSE(over.ok());
    // Being too large counts as the report's own error, unlike a missing file.
    EXPECT_TRUE(CoverageDiagnosticError::isUnavailable(over.error()));
}

// Follows one reader through a first read, a cache hit and a replaced file, using the figures to
// tell which of them happened.
TEST_F(CoverageReader, UnchangedSummaryIsReadOnce)
{
    folder.writeSummary(coverageSummary());
    const auto first = loadSnapshot();
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.value().figures.value("cache_hit"), 0);
    EXPECT_GT(first.value().figures.value("bytes"), 0);
    for (const char* key : {"read_ms", "decode_ms", "format_ms"})
        EXPECT_TRUE(first.value().figures.contains(key)) << key;
    // Kept to show at the end that the signature follows the file.
    const QString signature = reader.signature();
    EXPECT_FALSE(signature.isEmpty());

    const auto second = loadSnapshot();
    ASSERT_TRUE(second.ok());
    // Compares the complete set of figures: on a cache hit the three times are zero and there is
    // no "bytes" entry at all, since no file was read.
    EXPECT_EQ(second.value().figures,
              (CoverageLoadFigures{{"cache_hit", 1}, {"read_ms", 0}, {"decode_ms", 0}, {"format_ms", 0}}));
    EXPECT_EQ(second.value().snapshot, first.value().snapshot);

    // A replaced file (same size, another modification time) is read again.
    folder.writeSummary(coverageSummary(hexKey('b')));
    // Versions a and b are equally long, so both summaries have the same size and the modification
    // time has to tell them apart.
    folder.stampSummary(1'900'000'000);
    const auto third = loadSnapshot();
    ASSERT_TRUE(third.ok());
    EXPECT_EQ(third.value().figures.value("cache_hit"), 0);
    EXPECT_EQ(third.value().snapshot.version, QString(64, u'b'));
    EXPECT_NE(reader.signature(), signature);
}

// A failed load must not destroy what an earlier one gave: the caller gets the error, while the
// snapshot and signature of the last good report stay in the reader.
TEST_F(CoverageReader, FailedLoadKeepsTheEarlierSnapshot)
{
    folder.writeSummary(coverageSummary());
    ASSERT_TRUE(loadSnapshot().ok());
    const QString signature = reader.signature();
    Json broken = coverageSummary(hexKey('c'));
    // Versions a and c as well as schema numbers 1 and 2 are equally long, so the broken file has
    // the size of the good one.
    broken["schema_version"] = 2;
    folder.writeSummary(broken);
    // Without the new time the reader could take the file for the one it knows and answer from its
    // cache, and the load would succeed.
    folder.stampSummary(1'900'000'000);
    const auto failed = loadSnapshot();
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(CoverageDiagnosticError::isUnavailable(failed.error()));
    ASSERT_TRUE(reader.cached().has_value());
    EXPECT_EQ(reader.cached()->version, QString(64, u'a'));
    // The signature stays with the snapshot it belongs to. If it moved to the broken file, the
    // next load could count as a cache hit and pass off the old snapshot as the broken file's
    // content.
    EXPECT_EQ(reader.signature(), signature);
}

// The files stay untouched between the two loads, so a cache_hit of 0 at the end can come from
// invalidate() alone.
TEST_F(CoverageReader, InvalidateReadsTheFileAgain)
{
    folder.writeSummary(coverageSummary());
    folder.writeDetail(hexKey('1'), coverageDetail());
    ASSERT_TRUE(loadSnapshot().ok());
    ASSERT_TRUE(loadDetail(hexKey('1')).ok());
    // Drops the signature, the snapshot and the details together.
    reader.invalidate();
    EXPECT_TRUE(reader.signature().isEmpty());
    EXPECT_FALSE(reader.cached().has_value());
    EXPECT_TRUE(reader.detailCache().isEmpty());
    const auto again = loadSnapshot();
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value().figures.value("cache_hit"), 0);
}

// Works like the summary rules: each row breaks one rule of a valid detail, and the detail is then
// refused whole instead of being shortened.
TEST_F(CoverageReader, DetailRulesRefuseTheWholeDetail)
{
    const std::vector<std::pair<const char*, std::function<void(Json&)>>> refused = {
        {"101 evidence items", [](Json& d) { for (int i = 0; i < 99; ++i) d["evidence"].push_back(coverageEvidence(i)); }},
        {"21 fields", [](Json& d) { for (int i = 0; i < 20; ++i) d["fields"].push_back(Json{{"name", "n"}, {"value", "v"}}); }},
        {"fallback of 1001 characters", [](Json& d) { d["fallback"] = std::string(1001, 'f'); }},
        {"field name of 81 characters", [](Json& d) { d["fields"][0]["name"] = std::string(81, 'n'); }},
        {"field value of 501 characters", [](Json& d) { d["fields"][0]["value"] = std::string(501, 'v'); }},
        {"quote of 901 characters", [](Json& d) { d["evidence"][1]["quote"] = std::string(901, 'q'); }},
        {"kind of 301 characters", [](Json& d) { d["evidence"][0]["kind"] = std::string(301, 'k'); }},
        {"source address of 301 characters", [](Json& d) { d["evidence"][0]["source_url"] = "https://x/" + std::string(291, 'u'); }},
        {"page as a number", [](Json& d) { d["evidence"][0]["page"] = 3; }},
        {"missing evidence total", [](Json& d) { d.erase("evidence_total"); }},
        {"evidence not an array", [](Json& d) { d["evidence"] = "none"; }},
    };
    for (const auto& [name, change] : refused) {
        SCOPED_TRACE(name);
        // A new reader for each row, because a detail cached under this key would be returned
        // without looking at the file.
        CoverageDiagnosticReader fresh;
        Json detail = coverageDetail();
        change(detail);
        folder.writeDetail(hexKey('1'), detail);
        EXPECT_FALSE(offMainThread([&] { return fresh.loadCoverageDetail(folder.path(), QString(64, u'1')); }).ok());
        // A refused detail must not be cached, or the next request for its key would get it.
        EXPECT_TRUE(fresh.detailCache().isEmpty());
    }

    // At every limit, and with an evidence total that is not checked.
    Json full = coverageDetail(100, -1);
    // 19 fields on top of the one from coverageDetail() make exactly 20. Names and values are
    // accented so that the limits are tested in characters: 500 of them take 1500 bytes.
    for (int i = 0; i < 19; ++i)
        full["fields"].push_back(Json{{"name", accented(80)}, {"value", accented(500)}});
    full["fallback"] = accented(1000);
    full["evidence"][0]["quote"] = accented(900);
    folder.writeDetail(hexKey('1'), full);
    // The first detail load of the fixture's reader, so it cannot be answered from the cache; the
    // readers in the loop above were separate ones.
    const auto accepted = loadDetail(hexKey('1'));
    ASSERT_TRUE(accepted.ok());
    EXPECT_EQ(accepted.value().evidence.size(), 100);
    EXPECT_EQ(accepted.value().fields.size(), 20);
    // The total comes through as written, even though it is negative and 100 items are present.
    EXPECT_EQ(accepted.value().evidenceTotal, -1);
    EXPECT_EQ(accepted.value().evidence[1].sourceUrl, "https://canvas.demo.edu/courses/101/assignments/syllabus");
    // coverageDetail() numbers its evidence from 1, so index 1 holds "p. 2".
    EXPECT_EQ(accepted.value().evidence[1].page, "p. 2");
}

// First keys of the wrong form, then a valid key whose folder is a link. In both halves a readable
// detail waits at the place a careless reader would reach, so a refusal cannot be put down to a
// missing file.
TEST_F(CoverageReader, DetailKeysNeverLeaveTheDetailsFolder)
{
    // Files that a bad key would name, if it were ever used as a name.
    const std::string upper = std::string(63, 'a') + "A";
    // These two files exist under exactly the names of the bad keys: one has the right length but
    // an uppercase letter, the other is one character short.
    folder.writeDetail(upper, coverageDetail());
    folder.writeDetail(std::string(63, 'a'), coverageDetail());
    // From data/coverage_diagnostics_details, the key "../../secret" with ".json" added leads to
    // this file in the project's root.
    folder.project.writeFile(QStringLiteral("secret.json"), QByteArray::fromStdString(coverageDetail().dump()));
    // "../" with 61 letters is 64 characters long, so a check of the length alone would let it
    // pass. The last key is empty.
    for (const QString& key : {QString::fromStdString(upper), QString(63, u'a'), QStringLiteral("../../secret"),
                               QStringLiteral("../") + QString(61, u'a'), QString()}) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_FALSE(isValidDetailKey(key));
        const auto refused = loadDetail(key);
        ASSERT_FALSE(refused.ok());
        EXPECT_TRUE(CoverageDiagnosticError::isUnavailable(refused.error()));
    }
    // The counterpart to the refusals: 64 lowercase hexadecimal digits are a valid key, f being
    // the highest digit.
    EXPECT_TRUE(isValidDetailKey(QString::fromStdString(hexKey('f'))));

    // A details folder that is a symbolic link to elsewhere is not followed.
    TempProject elsewhere;
    // A valid detail under the valid key's own file name, so following the link would succeed and
    // the test would notice.
    elsewhere.writeJson(QString::fromStdString(hexKey('1')) + ".json", coverageDetail());
    QDir(folder.path()).mkpath(".");
    // The real folder, filled by the writes above, has to go first: a link cannot be made at a
    // name that exists.
    QDir(folder.path() + "/coverage_diagnostics_details").removeRecursively();
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder.path() + "/coverage_diagnostics_details"));
    // The key is well formed this time, so the link is the only reason left to refuse.
    const auto linked = loadDetail(hexKey('1'));
    ASSERT_FALSE(linked.ok());
    EXPECT_TRUE(CoverageDiagnosticError::isUnavailable(linked.error()));
}

// One key throughout, with a different file behind it each time. A failed read is not remembered
// as a result, so each load looks at the disk again.
TEST_F(CoverageReader, DamagedDetailFilesFail)
{
    EXPECT_FALSE(loadDetail(hexKey('1')).ok()); // missing
    const std::vector<std::pair<const char*, QByteArray>> damaged = {
        {"empty", QByteArray()},
        {"not JSON", QByteArray("{\"evidence\": [")},
        {"too large", QByteArray(256'001, ' ')},
    };
    // The same file that the loop writes: this path starts at the data folder, while writeFile
    // takes one that starts at the project's root.
    const QString path = folder.path() + "/coverage_diagnostics_details/" + QString::fromStdString(hexKey('1')) + ".json";
    for (const auto& [name, bytes] : damaged) {
        SCOPED_TRACE(name);
        folder.project.writeFile("data/coverage_diagnostics_details/" + QString::fromStdString(hexKey('1')) + ".json", bytes);
        EXPECT_FALSE(loadDetail(hexKey('1')).ok());
    }
    // A link at the detail's own name is not followed either.
    QFile::remove(path);
    folder.project.writeFile(QStringLiteral("data/target.json"), QByteArray::fromStdString(coverageDetail().dump()));
    // The target is a valid detail inside the data folder itself, so neither its content nor its
    // place explains the refusal, just the link.
    ASSERT_TRUE(QFile::link(folder.path() + "/target.json", path));
    EXPECT_FALSE(loadDetail(hexKey('1')).ok());
    EXPECT_TRUE(reader.detailCache().isEmpty());
}

// A detail is kept by its key and its file is not checked for changes, unlike the summary. It also
// loads without any summary having been read.
TEST_F(CoverageReader, CachedDetailIsNotReadAgain)
{
    folder.writeDetail(hexKey('1'), coverageDetail(1, 1));
    ASSERT_TRUE(loadDetail(hexKey('1')).ok());
    folder.writeDetail(hexKey('1'), coverageDetail(3, 3));
    const auto cached = loadDetail(hexKey('1'));
    ASSERT_TRUE(cached.ok());
    // One item is the first version of the file; three would mean that it was read again.
    EXPECT_EQ(cached.value().evidence.size(), 1);
}

// The cache holds 128 details. The next new one empties it completely and is then stored alone;
// there is no removal of single old entries.
TEST_F(CoverageReader, DetailCacheIsEmptiedWholeWhenFull)
{
    // Writes the number in hexadecimal, padded with zeros to 64 digits: key(10) is 63 zeros and an
    // "a". The digits come out in lowercase, as a valid key requires.
    const auto key = [](int i) { return QStringLiteral("%1").arg(i, 64, 16, QLatin1Char('0')); };
    for (int i = 0; i < 129; ++i)
        folder.project.writeJson("data/coverage_diagnostics_details/" + key(i) + ".json", coverageDetail(1, 1));
    // Keys 0 to 127 fill the cache to its limit without pushing anything out.
    for (int i = 0; i < 128; ++i)
        ASSERT_TRUE(loadDetail(key(i)).ok()) << i;
    EXPECT_EQ(reader.detailCache().size(), 128);
    // The 129th key finds the cache full, so the size drops from 128 to 1.
    ASSERT_TRUE(loadDetail(key(128)).ok());
    EXPECT_EQ(reader.detailCache().size(), 1);
    EXPECT_TRUE(reader.detailCache().contains(key(128)));
}

// Cached details live as long as the report's version, not as long as the summary file: rewriting
// the file keeps them, a new version drops them.
TEST_F(CoverageReader, NewReportVersionForgetsTheDetails)
{
    folder.writeSummary(coverageSummary());
    folder.writeDetail(hexKey('1'), coverageDetail(1, 1));
    ASSERT_TRUE(loadSnapshot().ok());
    ASSERT_TRUE(loadDetail(hexKey('1')).ok());

    // Rewritten with the same version: the same report, the detail is kept.
    Json same = coverageSummary();
    // Changes the content but not the version, so the summary is new on disk and still the same
    // report.
    same["checked_at"] = "2026-09-14T10:00:00Z";
    folder.writeSummary(same);
    folder.stampSummary(1'900'000'000);
    folder.writeDetail(hexKey('1'), coverageDetail(2, 2));
    ASSERT_TRUE(loadSnapshot().ok());
    // The file holds two items by now; getting one shows that the cached detail outlived the
    // reread of the summary.
    EXPECT_EQ(loadDetail(hexKey('1')).value().evidence.size(), 1);

    // A new version: the detail under the same key is read from disk again.
    folder.writeSummary(coverageSummary(hexKey('d')));
    // Later than the stamp before, since the two summaries are equally long and would otherwise
    // look alike.
    folder.stampSummary(1'900'000'100);
    ASSERT_TRUE(loadSnapshot().ok());
    EXPECT_EQ(reader.cached()->version, QString(64, u'd'));
    // Checked before any detail is asked for: loading the summary itself empties the cache.
    EXPECT_TRUE(reader.detailCache().isEmpty());
    EXPECT_EQ(loadDetail(hexKey('1')).value().evidence.size(), 2);
}

} // namespace
} // namespace fw::test
