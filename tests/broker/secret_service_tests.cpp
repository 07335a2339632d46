// The broker and its client against a real Secret Service (gnome-keyring on
// a private session bus), and the credential probes of the real program.
#include "private_secret_service.h"
#include "test_installation.h"

#include "support/temp_project.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <memory>

namespace {

using fw::test::PrivateSecretService;
using fw::test::ProcessResult;
using fw::test::runProcess;
using fw::test::TestInstallation;
using nlohmann::json;

// One keyring session serves the whole suite, while the installation and the project folder are
// made anew for each test. An item saved by one test is therefore visible to the next, so the
// tests use account names of their own and delete them at the end. client() and program() both
// append to outputs, which lets a test look afterwards at what the processes wrote.
class SecretServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { service = std::make_unique<PrivateSecretService>(); }
    static void TearDownTestSuite() { service.reset(); }

    // Skipping here keeps the test body from running, so a machine without a working keyring
    // reports skipped tests instead of failures. A broken installation is a real failure and stops
    // the test.
    void SetUp() override
    {
        if (!service->failure().isEmpty())
            GTEST_SKIP() << "No private Secret Service: " << service->failure().toStdString();
        ASSERT_TRUE(installation.isValid());
    }

    // One operation of the broker client in the test installation.
    json client(const QStringList& arguments, const json& record = nullptr)
    {
        // A null record means empty standard input. The driver reads its input for "save" only, so
        // read and delete are not affected.
        const QByteArray input = record.is_null() ? QByteArray() : QByteArray::fromStdString(record.dump());
        const ProcessResult run = runProcess(installation.mainProgram(), arguments, service->environment(), input);
        // Only the error stream is kept, because the standard output of a read holds the record by
        // design.
        outputs.push_back(run.err);
        EXPECT_TRUE(run.finished);
        // Parsing runs without exceptions. Output that is not JSON becomes a discarded value,
        // which equals none of the expected objects, so the caller's comparison fails instead of
        // the test aborting.
        return json::parse(run.out.toStdString(), nullptr, false);
    }

    // One run of the real program.
    ProcessResult program(const QStringList& arguments)
    {
        auto environment = service->environment();
        // The program works on the test's own project folder, and the offscreen platform lets Qt
        // start without a display.
        environment.insert("FERNWHISTLE_HOME", project.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        ProcessResult run = runProcess(fw::test::programPath(), arguments, environment);
        // Both streams are kept here, unlike in client(): a probe or an audit has no reason to
        // print a secret on either.
        outputs.push_back(run.out);
        outputs.push_back(run.err);
        EXPECT_TRUE(run.finished);
        return run;
    }

    static inline std::unique_ptr<PrivateSecretService> service;
    // The vault driver is copied in under the main program's name, so the broker in Helpers/ is
    // called from the place where the main program would be.
    TestInstallation installation{fw::test::vaultDriver()};
    fw::test::TempProject project;
    // Everything the programs wrote where a person could see it.
    QList<QByteArray> outputs;
};

// The answer to a read of an account that holds no item. The signing probe and the audit below
// report the same status for the same situation.
const json kMissing = {{"ok", false}, {"status", -25300}};
const json kDone = {{"ok", true}};

TEST_F(SecretServiceTest, ItemsRoundTripThroughTheKeyring)
{
    // The two records have different keys on purpose, and the second mixes an integer, a fraction,
    // a null and non-ASCII text, so a lossy conversion on the way to the keyring or back would
    // show.
    const json first = {{"cookies", json::array({{{"name", "s"}, {"value", "v1"}}})}, {"url", "https://p.test/"}};
    const json second = {{"cookies", json::array()}, {"nested", {{"list", {1, 2.5, nullptr, "三"}}}}};
    EXPECT_EQ(client({"read", "session.roundtrip"}), kMissing);
    EXPECT_EQ(client({"save", "session.roundtrip"}, first), kDone);
    EXPECT_EQ(client({"read", "session.roundtrip"}), json({{"ok", true}, {"value", first}}));
    EXPECT_EQ(client({"read", "session.roundtrip", "interactive"}), json({{"ok", true}, {"value", first}}));
    // Saving to an account that already has an item replaces it whole. The next read must equal
    // the second record exactly, so a merge that left "url" behind would fail.
    EXPECT_EQ(client({"save", "session.roundtrip"}, second), kDone);
    EXPECT_EQ(client({"read", "session.roundtrip"}), json({{"ok", true}, {"value", second}}));
    EXPECT_EQ(client({"delete", "session.roundtrip"}), kDone);
    EXPECT_EQ(client({"read", "session.roundtrip"}), kMissing);
    // Deleting an item that is already gone counts as done, while reading it reports it as
    // missing.
    EXPECT_EQ(client({"delete", "session.roundtrip"}), kDone);
    // This test calls client() only, so outputs holds nothing but error streams and each must be
    // empty.
    for (const QByteArray& err : outputs)
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
}

TEST_F(SecretServiceTest, ProbesWriteReadAndDeleteInSeparateProcesses)
{
    // Each call starts a new process. A value that a later read finds must have come from the
    // keyring, not from the memory of the process that wrote it.
    const auto signing = [this](const char* operation) { return program({"--signing-probe", operation}); };
    ProcessResult run = signing("read");
    EXPECT_EQ(run.exitCode, 1);
    // The reports are compared byte by byte, with key order and final newline. A "status" key is
    // there only when the probe failed; the successful reports below have none.
    EXPECT_EQ(run.out, R"({"interaction_allowed":false,"ok":false,"probe":"read","status":-25300})" "\n");
    run = signing("write");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, R"({"interaction_allowed":false,"ok":true,"probe":"write"})" "\n");
    run = signing("read");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, R"({"interaction_allowed":false,"ok":true,"probe":"read"})" "\n");
    run = signing("delete");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(signing("read").exitCode, 1);
    // An unknown operation exits with 2 and prints nothing, which sets it apart from a known
    // operation that failed, with exit code 1 and a report.
    run = signing("list");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.isEmpty());

    // This probe reports neither the operation nor a status, so write, read and delete share one
    // success text and a failed read differs only in the flag and the exit code.
    const QByteArray success = R"({"credential_check_success":true,"interaction_allowed":false})" "\n";
    const QByteArray failure = R"({"credential_check_success":false,"interaction_allowed":false})" "\n";
    const auto password = [this](const char* operation) { return program({"--password-vault-probe", operation}); };
    EXPECT_EQ(password("write").out, success);
    run = password("read");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, success);
    EXPECT_EQ(password("delete").out, success);
    run = password("read");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, failure);
    EXPECT_EQ(password("other").exitCode, 2);
}

TEST_F(SecretServiceTest, CredentialAuditReportsEachSavedSignInOnce)
{
    // With no connections in the project there is nothing to audit, and the empty list counts as
    // success with exit code 0.
    ProcessResult run = program({"--credential-audit"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, R"({"credentials":[],"interaction_allowed":false,"session_exported":false})" "\n");

    EXPECT_EQ(client({"save", "session.audit"}, json{{"cookies", json::array()}}), kDone);
    // Four connections give two entries. The second repeats the credential of the first and is
    // left out, so the entry keeps "Gradescope" and "MATH 101"; the fourth names no credential.
    // "session.gone" was never saved, so it is listed as unreadable and the exit code becomes 1.
    project.writeDocument("external_grade_state.json",
                          {{"connections",
                            {{{"credential_id", "session.audit"}, {"source_platform", "Gradescope"}, {"course_code", "MATH 101"}},
                             {{"credential_id", "session.audit"}, {"source_platform", "WeBWorK"}},
                             {{"credential_id", "session.gone"}, {"source_platform", "WeBWorK"}, {"course_code", "PHYS 2"}},
                             {{"source_platform", "Mathmatize"}}}}});
    run = program({"--credential-audit"});
    EXPECT_EQ(run.exitCode, 1);
    // Comparing parsed JSON leaves the order of keys open, but the entries in the array must still
    // follow the order of the connections.
    EXPECT_EQ(json::parse(run.out.toStdString()),
              json({{"credentials",
                     {{{"platform", "Gradescope"}, {"course", "MATH 101"}, {"readable", true}, {"status", 0}},
                      {{"platform", "WeBWorK"}, {"course", "PHYS 2"}, {"readable", false}, {"status", -25300}}}},
                    {"interaction_allowed", false},
                    {"session_exported", false}}));
    client({"delete", "session.audit"});
}

TEST_F(SecretServiceTest, PlantedSecretNeverLeavesTheKeyring)
{
    // A new random value for each run means that a match found below can only come from this run.
    const std::string planted = "planted-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    const json record = {{"kind", "academic_password_v1"}, {"username", "someone"}, {"password", planted}};
    EXPECT_EQ(client({"save", "session.planted"}, record), kDone);
    // The project has to name the credential, or the audit further down would have no reason to
    // touch the planted item.
    project.writeDocument("external_grade_state.json",
                          {{"connections", {{{"credential_id", "session.planted"}, {"source_platform", "Gradescope"}}}}});

    // Only a read hands the secret back, to the program that asked.
    const ProcessResult read = runProcess(installation.mainProgram(), {"read", "session.planted"}, service->environment());
    // The output of this read is checked but not added to outputs, since it must contain the
    // secret and would fail the sweep below. Only its error stream joins the others.
    EXPECT_TRUE(read.out.contains(QByteArray::fromStdString(planted)));
    outputs.push_back(read.err);

    // Everything else, successful or refused, stays silent about it.
    program({"--credential-audit"});
    program({"--signing-probe", "read"});
    // The padding alone is 1,048,576 bytes, so the whole record is larger than 1 MiB. The outcome
    // is not checked here, only that nothing printed about it repeats the password.
    client({"save", "session.planted.big"}, json{{"password", planted}, {"pad", std::string(1048576, 'x')}});
    // The broker is started directly by the test instead of by the installed main program. The
    // secret stands both in the account name and in the record, so a message that echoed either
    // field would be caught.
    const ProcessResult refused = runProcess(
        installation.broker(), {}, service->environment(),
        QByteArray::fromStdString(json{{"version", 1}, {"operation", "save"}, {"account", planted}, {"value", record}}.dump()));
    outputs.push_back(refused.out);
    outputs.push_back(refused.err);
    // The tab makes the account name malformed. The record on standard input still carries the
    // secret, so the refusal is also a chance to leak it.
    const ProcessResult malformed = runProcess(installation.mainProgram(), {"save", "bad\taccount"},
                                               service->environment(), QByteArray::fromStdString(record.dump()));
    outputs.push_back(malformed.out);
    outputs.push_back(malformed.err);
    EXPECT_EQ(json::parse(malformed.out.toStdString()), json({{"ok", false}, {"status", -50}}));

    for (const QByteArray& output : outputs)
        EXPECT_FALSE(output.contains(QByteArray::fromStdString(planted))) << output.toStdString();
    // No file anywhere in the home, the project or the installation holds it
    // in the clear (the keyring's own file is encrypted).
    int files = 0;
    for (const QString& root : {service->home(), project.path(), installation.root()}) {
        // Hidden is needed to list dot files and to enter dot folders in the home; without it the
        // search would pass over them.
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            // Entries that cannot be opened for reading, such as sockets, are passed over and not
            // counted.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            ++files;
            EXPECT_FALSE(file.readAll().contains(QByteArray::fromStdString(planted))) << it.filePath().toStdString();
        }
    }
    // Guards against an empty search: if no file could be read, the loop above would pass without
    // having checked anything.
    EXPECT_GT(files, 0);
    client({"delete", "session.planted"});
}

// This test starts a service of its own instead of sharing the suite's, because a locked keyring
// would make the other tests fail.
TEST(LockedSecretServiceTest, LockedKeyringIsNeverUnlockedWithoutInteraction)
{
    PrivateSecretService service;
    if (!service.failure().isEmpty())
        GTEST_SKIP() << "No private Secret Service: " << service.failure().toStdString();
    TestInstallation installation(fw::test::vaultDriver());
    ASSERT_TRUE(installation.isValid());
    const auto client = [&](const QStringList& arguments, const QByteArray& input = {}) {
        const ProcessResult run = runProcess(installation.mainProgram(), arguments, service.environment(), input);
        EXPECT_TRUE(run.finished);
        return json::parse(run.out.toStdString(), nullptr, false);
    };
    // The item has to exist before the keyring is locked. Saving it afterwards would be refused,
    // and the read and delete below would then not concern a stored item.
    ASSERT_EQ(client({"save", "session.locked"}, R"({"a":1})"), kDone);
    ASSERT_TRUE(service.lockKeyring());

    // A locked keyring has a status of its own, different from the one in kMissing, so a caller
    // can tell an item it may not reach from one that does not exist.
    const json notAllowed = {{"ok", false}, {"status", -25308}};
    EXPECT_EQ(client({"read", "session.locked"}), notAllowed);
    EXPECT_EQ(client({"save", "session.locked"}, R"({"a":2})"), notAllowed);
    // Creating a new item is refused just like replacing an existing one.
    EXPECT_EQ(client({"save", "session.new"}, R"({"a":2})"), notAllowed);
    EXPECT_EQ(client({"delete", "session.locked"}), notAllowed);
}

} // namespace
