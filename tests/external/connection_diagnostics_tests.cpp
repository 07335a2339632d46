// The connection diagnostics log keeps neutral keys only, the newest 80
// events per connection, private files and a shared copy of the last one
// written; the Canvas cache search finds one access code or none.
#include "external/connection_diagnostics_log.h"
#include "external/platform_entry_discovery.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace fw;

namespace {

// These tests drive two parts through real files in a temporary program folder. The fixture lays
// out a cache folder and a config that allows writes, and each test passes the folder on through
// runtime(). The log tests record events, wait for the writer, then read the JSON files back. The
// cache search tests write a Canvas cache file and compare the entry found in it. Reading a log
// file before the wait could meet an older state.
class ConnectionFilesTest : public ::testing::Test {
protected:
    ConnectionFilesTest()
    {
        QDir(dir.path()).mkpath(QStringLiteral("cache"));
        write(QStringLiteral("config.json"), Json{{"daily_writes_enabled", true}}.dump().c_str());
    }
    void write(const QString& name, const QByteArray& bytes)
    {
        // Truncate lets a test replace config.json or the cache file with shorter content and
        // leave no tail of the old bytes.
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    Json read(const QString& name) const
    {
        // A missing file reads as a null Json, so a comparison fails with a message instead of a
        // parse exception.
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        return Json::parse(file.readAll().toStdString());
    }
    ExternalRuntime runtime() const { return {dir.path(), QStringLiteral("python3")}; }
    QTemporaryDir dir;
};

TEST_F(ConnectionFilesTest, LogKeepsNeutralKeysTheNewestEventsAndPrivateFiles)
{
    const QString id = QStringLiteral("course/one two");
    // The slash and the space each become an underscore, which keeps the name inside the cache
    // folder.
    EXPECT_EQ(connectionDiagnosticsFileName(id), "external-connection-course_one_two.json");
    // Of an id of 300 characters 160 stay in the file name.
    EXPECT_EQ(connectionDiagnosticsFileName(QString(300, u'x')).size(), QString("external-connection-.json").size() + 160);

    // This is event t0. With the 80 recorded below there are 81, one over the limit, so it is the
    // one that drops out.
    recordConnectionDiagnostic(id, Json{{"event", "official_session_checkpoint"}, {"time", "t0"}, {"stored", false},
                                        {"reader_mode", "interactive"}, {"page_text", "password: x"},
                                        {"generic_shape", {{"rows", 3}}}},
                               runtime());
    for (int i = 1; i <= 80; ++i)
        recordConnectionDiagnostic(id, Json{{"event", "load"}, {"time", "t" + std::to_string(i)}}, runtime());
    waitForConnectionDiagnostics();
    const QString file = QStringLiteral("cache/external-connection-course_one_two.json");
    const Json log = read(file);
    EXPECT_EQ(log["connection_id"], "course/one two");
    ASSERT_EQ(log["events"].size(), 80u);
    // The 81st event removed the first.
    EXPECT_EQ(log["events"][0]["time"], "t1");
    // The shared file holds the whole log of the connection written last, not just its newest
    // event.
    EXPECT_EQ(read(QStringLiteral("cache/external_connection_diagnostics.json")), log);
    // In Qt's permission flags the low byte holds the group and other bits, so a zero there leaves
    // access to the owner alone.
    for (const QString& name : {file, QStringLiteral("cache/external_connection_diagnostics.json")})
        EXPECT_EQ(QFile::permissions(dir.filePath(name)) & 0x00ff, 0) << name.toStdString();

    EXPECT_EQ(filteredConnectionDiagnostic(Json{{"event", "e"}, {"stored", true}, {"reader_mode", "background"},
                                                {"url", "https://x"}}),
              (Json{{"event", "e"}, {"reader_mode", "background"}}));
    // With no key left the result is an empty object, not null.
    EXPECT_EQ(filteredConnectionDiagnostic(Json{{"url", "https://x"}}), Json::object());

    // Another id with the same file name replaces the history.
    recordConnectionDiagnostic(QStringLiteral("course_one_two"), Json{{"event", "other"}}, runtime());
    waitForConnectionDiagnostics();
    EXPECT_EQ(read(file), (Json{{"connection_id", "course_one_two"}, {"events", {{{"event", "other"}}}}}));
}

TEST_F(ConnectionFilesTest, LogWritesNothingWhileWritesAreOff)
{
    write(QStringLiteral("config.json"), Json{{"daily_writes_enabled", false}}.dump().c_str());
    recordConnectionDiagnostic(QStringLiteral("c"), Json{{"event", "load"}}, runtime());
    waitForConnectionDiagnostics();
    // The fixture made the cache folder, so an empty list means that no file was written into it.
    EXPECT_EQ(QDir(dir.filePath("cache")).entryList(QDir::Files), QStringList());
}

TEST_F(ConnectionFilesTest, AccessCodeFoundOnceOnOfficialPagesOnly)
{
    // The number 42 here has to match the text key "42" under raw_grades, and the page in
    // official_context is the one whose text may be used.
    const Json connection{{"reader_kind", "generic"},
                          {"course_id", 42},
                          {"allowed_origin", "https://mm.example"},
                          {"platform_entry_url", "https://mm.example/join"},
                          {"official_context", {{{"source_url", "https://canvas.example/courses/42/a/1"}}}}};
    const auto item = [](const char* url, const std::string& text) {
        return Json{{"html_url", url}, {"description", text}};
    };
    const char* official = "https://canvas.example/courses/42/a/1";
    struct Case {
        const char* name;
        JsonList assignments;
        std::optional<const char*> code;
    };
    // The rows pin the edges: abcd with four characters counts and abc does not, a repeated code
    // is still one code, and two different codes give none. A tag may stand before the code but
    // not inside it: ab<i>cd</i> is not joined to abcd.
    const std::vector<Case> cases{
        {"found, any letter case", {item(official, "Go to https://mm.example/join ACCESS Code: ab12")}, "ab12"},
        {"tag before the code", {item(official, "https://mm.example/join access code:<b>XY-99</b>")}, "XY-99"},
        {"same code twice", {item(official, "https://mm.example/join access code: abcd"),
                             item(official, "https://mm.example/join access code: abcd")}, "abcd"},
        {"two codes", {item(official, "https://mm.example/join access code: abcd"),
                       item(official, "https://mm.example/join access code: wxyz")}, std::nullopt},
        {"three characters", {item(official, "https://mm.example/join access code: abc")}, std::nullopt},
        {"split by a tag", {item(official, "https://mm.example/join access code: ab<i>cd</i>")}, std::nullopt},
        {"no entry address", {item(official, "access code: abcd")}, std::nullopt},
        {"not an official page", {item("https://canvas.example/other", "https://mm.example/join access code: abcd")},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(QStringLiteral("cache/fast_cache.json"),
              Json{{"raw_grades", {{"42", {{"assignments", c.assignments}}}}}}.dump().c_str());
        const std::optional<Json> found = platformEntryFromCanvasCache(connection, runtime());
        if (c.code)
            EXPECT_EQ(found, (Json{{"origin", "https://mm.example"}, {"code", *c.code}}));
        else
            EXPECT_EQ(found, std::nullopt);
    }

    // A cache of exactly 30,000,000 bytes is never read.
    QByteArray big = Json{{"raw_grades", {{"42", {{"assignments", {item(official,
                                         "https://mm.example/join access code: abcd")}}}}}}}.dump().c_str();
    // Trailing spaces leave the JSON valid, so its size is the sole reason for finding nothing.
    big.append(QByteArray(30'000'000 - big.size(), ' '));
    write(QStringLiteral("cache/fast_cache.json"), big);
    EXPECT_EQ(platformEntryFromCanvasCache(connection, runtime()), std::nullopt);
    // One space less makes 29,999,999 bytes, and the same content is read and gives its code.
    big.chop(1);
    write(QStringLiteral("cache/fast_cache.json"), big);
    EXPECT_TRUE(platformEntryFromCanvasCache(connection, runtime()).has_value());
}

} // namespace
