// The launch flags' self-checks inside the process: which flags apply, and
// the first-run connection check's poller on the fake clock (its time-out
// after 91 polls of 0.5 s, against a check server the stand-in cannot reach,
// and its pass with the background jobs installed and removed again). The
// clock moves only once the stand-in engine, a real process, has answered.
#include "first_run_fixture.h"

#include "app/shell/interface_self_checks.h"
#include "support/recording_agent_manager.h"
#include "support/reload_retry.h"

namespace fw {
namespace {

using namespace std::chrono_literals;
using test::FirstRunTest;
using test::ScopedEnv;

TEST(LaunchFlagActionsTest, FlagsApplyInOrderAndOnlyUnderTheirConditions)
{
    QProcessEnvironment testing;
    testing.insert(QStringLiteral("FERNWHISTLE_TESTING"), QStringLiteral("1"));
    const QProcessEnvironment plain;
    using A = LaunchFlagAction;
    struct Case {
        QStringList arguments;
        QProcessEnvironment environment;
        bool writes;
        QList<A> expected;
    };
    const Case cases[] = {
        {{"Fernwhistle"}, testing, true, {}},
        {{"Fernwhistle", "--test-refresh", "--beta-ui-check"}, plain, true, {A::UICheck, A::TestRefresh}},
        // The connection check needs FERNWHISTLE_TESTING=1 exactly.
        {{"Fernwhistle", "--beta-connect-check"}, plain, true, {}},
        {{"Fernwhistle", "--beta-connect-check"}, testing, true, {A::ConnectCheck}},
        // Whole-argument matches only.
        {{"Fernwhistle", "--beta-ui-check=1", "--test-refresh-now"}, testing, true, {}},
        // The external actions need a writable project; "--external-connect"
        // also needs the identifier after it.
        {{"Fernwhistle", "--credential-authorize", "--external-connect", "gradescope"}, plain, true,
         {A::CredentialAuthorize, A::ExternalConnect}},
        {{"Fernwhistle", "--credential-authorize", "--external-connect", "gradescope"}, plain, false, {}},
        {{"Fernwhistle", "--external-connect"}, plain, true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(launchFlagActions(ProgramArguments(c.arguments), c.environment, c.writes), c.expected)
            << c.arguments.join(' ').toStdString();
}

class ConnectionCheckTest : public FirstRunTest {
protected:
    QProcessEnvironment checkEnvironment() const
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("FERNWHISTLE_CHECK_URL"), QStringLiteral("https://canvas.school.example"));
        environment.insert(QStringLiteral("FERNWHISTLE_CHECK_TOKEN"), QStringLiteral("7~CheckToken0123456789"));
        return environment;
    }

    FirstRunConnectionCheck::Hooks recordingHooks()
    {
        FirstRunConnectionCheck::Hooks hooks;
        hooks.removeBackgroundJobs = [this](const QString& project) { removed.append(project); };
        hooks.finish = [this](const SelfCheckEnd& end) { ends.push_back(end); };
        return hooks;
    }

    // Advances the fake clock one poll at a time, letting the store's
    // main-thread work run in between. Only once the engine has answered.
    void poll(int times)
    {
        for (int i = 0; i < times; ++i) {
            clock.advance(FirstRunConnectionCheck::kPollInterval);
            QCoreApplication::processEvents();
        }
    }

    ScopedEnv today{"FERNWHISTLE_STANDIN_TODAY", "2026-09-14"};
    QStringList removed;
    std::vector<SelfCheckEnd> ends;
};

TEST_F(ConnectionCheckTest, AnUnreachableCheckServerTimesOutAfterNinetyOnePolls)
{
    project.writeJson(QStringLiteral("scenario.json"), Json{{"beta_support", {{"refuse", "network"}}}});
    const ScopedEnv scenario("FERNWHISTLE_STANDIN_SCENARIO", project.filePath(QStringLiteral("scenario.json")).toUtf8());
    auto store = makeStore();
    FirstRunConnectionCheck check(*store, checkEnvironment(), recordingHooks());
    check.start();
    // The two refusals came first; the third attempt reached the engine.
    ASSERT_TRUE(store->connecting());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->connecting(); }, kWaitMs));
    EXPECT_TRUE(store->setupNeeded());
    EXPECT_TRUE(store->setupMessage().has_value());

    poll(90);
    EXPECT_EQ(check.ticks(), 90);
    EXPECT_TRUE(ends.empty()) << "gave up before the 91st poll";
    poll(1);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].status, 1);
    EXPECT_EQ(ends[0].resultLine, QString::fromUtf8(kConnectCheckTimeoutLine));
    EXPECT_TRUE(ends[0].failure.isEmpty());
    EXPECT_TRUE(removed.isEmpty());
    // The poller is gone: further time changes nothing.
    poll(10);
    EXPECT_EQ(ends.size(), 1u);
    EXPECT_EQ(check.ticks(), 91);
}

TEST_F(ConnectionCheckTest, AConnectedProjectWithItsJobsInstalledPassesAndRemovesThem)
{
    test::RecordingAgentManager agents; // every agent answers "loaded"
    auto store = makeStore();
    FirstRunConnectionCheck check(*store, checkEnvironment(), recordingHooks());
    check.start();
    // The connection runs the stand-in engine and installs the jobs: the
    // clock stands still until both are done (moving only for a reload the
    // store has armed), then one poll finds the project set up.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            fireArmedReloadRetry(clock);
            return check.finished() || (!store->connecting() && !store->setupNeeded() && !store->scheduleBusy());
        },
        kWaitMs));
    poll(1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            fireArmedReloadRetry(clock);
            return check.finished();
        },
        kWaitMs));
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].status, 0) << ends[0].failure.toStdString();
    EXPECT_EQ(ends[0].resultLine, QString::fromUtf8(kConnectCheckPassLine));
    EXPECT_EQ(removed, QStringList{project.path()});
    EXPECT_EQ(installs->snapshot(), std::vector<bool>{true});
    EXPECT_TRUE(store->setupToken().isEmpty());
    EXPECT_LT(check.ticks(), FirstRunConnectionCheck::kTimeoutTicks);
}

TEST_F(ConnectionCheckTest, AProjectThatIsAlreadySetUpFailsWithoutAResultLine)
{
    auto store = makeStore();
    store->setSetupNeeded(false);
    FirstRunConnectionCheck check(*store, checkEnvironment(), recordingHooks());
    check.start();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].status, 1);
    EXPECT_TRUE(ends[0].resultLine.isEmpty());
    EXPECT_FALSE(ends[0].failure.isEmpty());
    EXPECT_FALSE(store->connecting());
}

} // namespace
} // namespace fw
