// The broker client against shell scripts standing in for the broker.
#include "fake_broker.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
using fw::ExternalSessionVault;
using fw::Json;
using fw::test::FakeBroker;
using fw::test::statusOf;

// Each exchange overwrites the request file, so a test has to read it before the next call. The
// empty object in the reply is what lets readVaultItem succeed, while save and delete ignore it.
const QString kRecordRequest = QStringLiteral("cat > \"$DIR/request\"\nprintf '%s' '{\"ok\":true,\"value\":{}}'");

Json recordedRequest(const FakeBroker& broker)
{
    return Json::parse(broker.read("request").toStdString());
}

// The three wrappers are checked by whole-object comparison, so an extra key in a request fails
// the test as surely as a missing one.
TEST(ExternalSessionVaultTest, RequestsCarryVersionOneAndTheirOwnKeys)
{
    FakeBroker broker(kRecordRequest);
    // The caller's own version, 7 here, must be replaced by 1 on the way out.
    ExternalSessionVault::brokerRequest(Json{{"version", 7}, {"operation", "read"}, {"account", "a"}});
    EXPECT_EQ(recordedRequest(broker)["version"], 1);

    ExternalSessionVault::readVaultItem("acct", false);
    EXPECT_EQ(recordedRequest(broker),
              Json({{"version", 1}, {"operation", "read"}, {"account", "acct"}, {"allow_interaction", false}}));
    ExternalSessionVault::saveVaultItem(Json{{"k", "v"}}, "acct");
    EXPECT_EQ(recordedRequest(broker),
              Json({{"version", 1}, {"operation", "save"}, {"account", "acct"}, {"value", {{"k", "v"}}}}));
    ExternalSessionVault::deleteVaultItem("acct");
    EXPECT_EQ(recordedRequest(broker), Json({{"version", 1}, {"operation", "delete"}, {"account", "acct"}}));
}

// The fake watchdog records intervals in call order, so the expected list reads in step with the
// four calls: only the second, a read with interaction allowed, gets 300 seconds.
TEST(ExternalSessionVaultTest, WatchdogAllowsLongerOnlyForAnInteractiveRead)
{
    FakeBroker broker(kRecordRequest);
    ExternalSessionVault::readVaultItem("acct", false);
    ExternalSessionVault::readVaultItem("acct", true);
    ExternalSessionVault::saveVaultItem(Json::object(), "acct");
    // The text "true" is not a boolean true, so this read keeps the short 20 second limit.
    ExternalSessionVault::brokerRequest(Json{{"operation", "read"}, {"account", "a"}, {"allow_interaction", "true"}});
    EXPECT_EQ(broker.intervals(), (std::vector<std::chrono::seconds>{20s, 300s, 20s, 20s}));
}

TEST(ExternalSessionVaultTest, HungBrokerIsEndedByTheWatchdog)
{
    // The second argument makes the fake watchdog expire at once, so the test does not wait out
    // the 600 seconds. With exec the sleep takes the shell's place, and ending the broker leaves
    // no child behind that still holds the output pipe.
    FakeBroker broker("exec sleep 600", true);
    EXPECT_EQ(statusOf([] { ExternalSessionVault::readVaultItem("acct", false); }), -25291);
}

TEST(ExternalSessionVaultTest, RepliesBecomeStatuses)
{
    struct Case {
        const char* script;
        std::int32_t status;
    };
    // Two fallbacks are told apart. A readable reply object that does not say ok gives its own
    // numeric status, cut to a whole number (-25300.7 becomes -25300), or -25293 when the status
    // is absent or text. An exchange that went wrong gives -25291: no output, a reply that is no
    // JSON object, a non-zero exit even after a good reply, or death by a signal.
    const std::vector<Case> cases = {
        {R"(printf '%s' '{"ok":false}')", -25293},
        {R"(printf '%s' '{"ok":false,"status":-25300}')", -25300},
        {R"(printf '%s' '{"ok":false,"status":-25300.7}')", -25300},
        {R"(printf '%s' '{"ok":false,"status":"-25300"}')", -25293},
        {R"(printf '%s' '{"ok":"true"}')", -25293},
        {"exit 0", -25291},
        {R"(printf '%s' '{"ok":true}'; exit 3)", -25291},
        {R"(printf '%s' '[1]')", -25291},
        {R"(printf '%s' 'not json')", -25291},
        {"kill -TERM $$", -25291},
    };
    // The overrides are global and the destructor clears them, so each broker must be gone before
    // the next one is made.
    for (const Case& c : cases) {
        FakeBroker broker(QString::fromUtf8(c.script));
        EXPECT_EQ(statusOf([] { ExternalSessionVault::brokerRequest(Json{{"operation", "delete"}, {"account", "a"}}); }),
                  c.status)
            << c.script;
    }
}

TEST(ExternalSessionVaultTest, ReadNeedsAnObjectValue)
{
    // A delete is content with a bare ok, but a read without an object under "value" fails with
    // -26275, a status of its own.
    for (const char* reply : {R"({"ok":true})", R"({"ok":true,"value":[1]})", R"({"ok":true,"value":"x"})"}) {
        FakeBroker broker(QStringLiteral("printf '%s' '") + reply + "'");
        EXPECT_EQ(statusOf([] { ExternalSessionVault::readVaultItem("acct", false); }), -26275) << reply;
    }
    FakeBroker broker(R"(printf '%s' '{"ok":true,"value":{"cookies":[]}}')");
    EXPECT_EQ(ExternalSessionVault::readVaultItem("acct", false), Json({{"cookies", Json::array()}}));
}

TEST(ExternalSessionVaultTest, NothingStartsForAnEmptyDeleteOrAnOversizedRequest)
{
    // The script leaves a file behind as soon as it runs, which makes a started process visible
    // afterwards.
    FakeBroker broker("touch \"$DIR/started\"\nprintf '%s' '{\"ok\":true}'");
    ExternalSessionVault::deleteVaultItem(QString());
    // The padding alone is 1048576 characters, so the encoded request is longer still. The 900000
    // characters of the next test do get sent.
    const Json big{{"pad", std::string(1048576, 'x')}};
    EXPECT_EQ(statusOf([&] { ExternalSessionVault::saveVaultItem(big, "acct"); }), -50);
    EXPECT_FALSE(QFile::exists(broker.path("started")));
    EXPECT_TRUE(broker.intervals().empty());
}

TEST(ExternalSessionVaultTest, BrokerThatStopsReadingCannotKillTheApp)
{
    // A broker that refused its parent answers without reading its input;
    // the request is far larger than a pipe holds, so the write fails.
    const auto previous = std::signal(SIGPIPE, SIG_DFL);
    // With SIGPIPE at its default action, an unguarded write to the closed pipe would end this
    // whole process, so merely reaching the expectation is part of the result.
    FakeBroker broker(R"(exec 0<&-
printf '%s' '{"ok":false,"status":-25293}')");
    const Json record{{"pad", std::string(900000, 'x')}};
    // The status comes from the broker's reply; a failed write that hid the reply would not give
    // the -25293 sent here.
    EXPECT_EQ(statusOf([&] { ExternalSessionVault::saveVaultItem(record, "acct"); }), -25293);
    // The signal action belongs to the whole process, so later tests would inherit the change.
    std::signal(SIGPIPE, previous);
}

TEST(ExternalSessionVaultTest, ExchangesNeverOverlap)
{
    // mkdir either creates the folder or fails, in one step, so a second script running at the
    // same time cannot miss the first. The sleep widens the window in which an overlap would show.
    FakeBroker broker(R"(if ! mkdir "$DIR/running" 2>/dev/null; then touch "$DIR/overlap"; fi
sleep 0.2
rmdir "$DIR/running"
printf '%s' '{"ok":true}')");
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i)
        threads.emplace_back([] { ExternalSessionVault::deleteVaultItem("acct"); });
    for (auto& thread : threads)
        thread.join();
    // Three recorded intervals prove that every thread had its exchange, so the absent overlap
    // file means something.
    EXPECT_EQ(broker.intervals().size(), 3u);
    EXPECT_FALSE(QFile::exists(broker.path("overlap")));
}

TEST(ExternalSessionVaultTest, BrokerSeesOnlyWhatReachesTheSessionBus)
{
    // PATH and LANG are present here with other values to show that the fixed ones win. Of the
    // rest only the two bus variables are copied.
    const QStringList app = {"HOME=/home/student", "DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus",
                             "XDG_RUNTIME_DIR=/run/user/1000", "FERNWHISTLE_HOME=/p", "PATH=/opt/evil:/usr/bin",
                             "LD_PRELOAD=/tmp/x.so", "LANG=zh_CN.UTF-8"};
    EXPECT_EQ(ExternalSessionVault::brokerEnvironment(app),
              (std::vector<std::string>{"PATH=/usr/bin:/bin", "LANG=en_US.UTF-8",
                                        "DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus",
                                        "XDG_RUNTIME_DIR=/run/user/1000"}));
    // Variables the app lacks are left out, not passed on empty.
    EXPECT_EQ(ExternalSessionVault::brokerEnvironment({"HOME=/h"}),
              (std::vector<std::string>{"PATH=/usr/bin:/bin", "LANG=en_US.UTF-8"}));

    // And the real exchange passes exactly that.
    FakeBroker broker("/usr/bin/env > \"$DIR/env\"\nprintf '%s' '{\"ok\":true}'");
    ExternalSessionVault::deleteVaultItem("acct");
    const QByteArray seen = broker.read("env");
    // The shell may add variables of its own, such as PWD, so the output is searched for entries
    // and not compared as a whole.
    EXPECT_TRUE(seen.contains("PATH=/usr/bin:/bin\n"));
    EXPECT_TRUE(seen.contains("LANG=en_US.UTF-8\n"));
    EXPECT_FALSE(seen.contains("HOME="));
    EXPECT_FALSE(seen.contains("QT_QPA_PLATFORM="));
}

TEST(ExternalSessionVaultTest, BrokerInheritsNoOpenFileOfTheApp)
{
    const int inheritable = ::open("/dev/null", O_RDONLY); // deliberately not close-on-exec
    // Descriptors 0 to 2 are the standard streams, which the broker has open anyway and which
    // would prove nothing.
    ASSERT_GE(inheritable, 3);
    FakeBroker broker(QStringLiteral("if [ -e /proc/$$/fd/%1 ]; then touch \"$DIR/inherited\"; fi\n"
                                     "printf '%s' '{\"ok\":true}'").arg(inheritable));
    ExternalSessionVault::deleteVaultItem("acct");
    ::close(inheritable);
    // Shows that the exchange took place, since a script that never ran would leave no file
    // either.
    EXPECT_EQ(broker.intervals().size(), 1u);
    EXPECT_FALSE(QFile::exists(broker.path("inherited")));
}

TEST(ExternalSessionVaultTest, ThreadWatchdogFiresOnlyWhenNotCancelled)
{
    // Atomic because the watchdog's callback runs on another thread.
    std::atomic<int> fired{0};
    auto due = fw::startThreadWatchdog(0s, [&] { ++fired; });
    // Waits up to about a minute on a slow machine, but ends as soon as the callback has run.
    for (int i = 0; i < 60000 && fired.load() == 0; ++i)
        std::this_thread::sleep_for(1ms);
    // Cancelling after the callback has run must be harmless, and the count must stay at 1.
    due->cancel();
    auto cancelled = fw::startThreadWatchdog(3600s, [&] { ++fired; });
    cancelled->cancel();
    EXPECT_EQ(fired.load(), 1);
}

TEST(ExternalSessionVaultTest, HelperOfTheTestBinaryIsNotVerified)
{
    // The running program here is a test, not the bundle's main program.
    EXPECT_EQ(statusOf([] { ExternalSessionVault::verifiedHelperURL(); }), -25293);
}

} // namespace
