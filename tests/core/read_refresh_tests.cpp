// The requirement read refresh: the binding and profile pins, the permission
// file and its path guard, and the refresh and rollback runs of the
// stand-in module with their arguments, environment and messages.
#include "store_action_fixture.h"

#include "core/store/requirement_read_refresh.h"
#include "support/test_paths.h"
#include "temp_bundle.h"

#include <sys/stat.h>

namespace fw::test {
namespace {

// Compared to the letter with the store's message, which says that the permission record is
// unavailable and that reading stays off.
const QString kPermissionUnavailable = QStringLiteral("隔离刷新授权记录不可用，保留关闭。");

// Three places form a chain of pins: the binding in the bundle holds the hash of the profile in
// project, and the profile holds the hashes of two files in base. Changing a link without renewing
// the hash that points to it makes the profile invalid.
class ReadRefreshTest : public StoreActionTest {
protected:
    void SetUp() override
    {
        // Runs first because the profile and the binding below both need project.
        StoreActionTest::SetUp();
        // A bundle of our own for the binding resource, running the build's
        // interpreter link and stand-in modules.
        const QString resources = buildBundleDir() + QStringLiteral("/Resources");
        bundle = std::make_unique<TempBundle>();
        ASSERT_TRUE(QFile::link(resources + QStringLiteral("/Runtime"), bundle->resourcePath(QStringLiteral("Runtime"))));
        ASSERT_TRUE(QFile::link(resources + QStringLiteral("/engine"), bundle->resourcePath(QStringLiteral("engine"))));

        // The base files are written before the profile is put together, since it carries their
        // hashes.
        const Json baseProfile{{"contract", "isolated-requirement-app-profile-1"}, {"isolated", true},
                               {"root", base.path().toStdString()},               {"profile_id", "p"},
                               {"user", "student"},                               {"courses", {"MATH 221"}},
                               {"sources", {{{"id", "s"}}}}};
        base.writeJson(QStringLiteral("isolated_requirement_profile.json"), baseProfile);
        base.writeJson(QStringLiteral("outputs/isolated_requirements.json"), Json{{"status", "READY"}});
        // The hashes are taken from the files read back, so they fit the bytes on disk and not
        // merely an equal JSON value. The permission path is relative to the home:
        // "grants/read.json" ends up below project.
        profile = Json{{"home", project.path().toStdString()},
                       {"manual_grant_allowed", true},
                       {"allow_connection_read", false},
                       {"allow_new_model_calls", false},
                       {"permission_read", "grants/read.json"},
                       {"connection_home", "/srv/connection"},
                       {"display",
                        {{"base_root", base.path().toStdString()},
                         {"base_profile_sha256", sha256Hex(base.readFile(QStringLiteral("isolated_requirement_profile.json"))).toStdString()},
                         {"base_snapshot_sha256",
                          sha256Hex(base.readFile(QStringLiteral("outputs/isolated_requirements.json"))).toStdString()}}}};
        writeProfile(profile);
    }

    // The valid state of SetUp, after a case changed it.
    void restorePins()
    {
        // The base profile is not written again because no case touches it. writeProfile renews
        // the binding as well, which mends a removed or foreign one.
        base.writeJson(QStringLiteral("outputs/isolated_requirements.json"), Json{{"status", "READY"}});
        writeProfile(profile);
    }

    void TearDown() override
    {
        // The reverse of SetUp: the bundle outlives the base fixture's clean-up.
        StoreActionTest::TearDown();
        bundle.reset();
    }

    // Writes the profile and pins its bytes in the binding.
    void writeProfile(const Json& value, bool pin = true)
    {
        // The pin is taken after the write, from the bytes on disk. With pin false the binding
        // keeps its earlier hash.
        project.writeJson(QStringLiteral("isolated_read_refresh_profile.json"), value);
        if (pin)
            writeBinding(sha256Hex(project.readFile(QStringLiteral("isolated_read_refresh_profile.json"))));
    }

    // The home and the contract are written along with the hash, so a case can present a right
    // hash under a wrong contract.
    void writeBinding(const QString& sha, const char* contract = "isolated-refresh-ui-binding-1")
    {
        bundle->writeResource(QStringLiteral("RequirementRefreshBinding.json"),
                              QByteArray::fromStdString(Json{{"contract", contract},
                                                             {"home", project.path().toStdString()},
                                                             {"profile_sha256", sha.toStdString()}}
                                                            .dump()));
    }

    Json lastRun() const { return project.readJson(QStringLiteral("requirement_refresh/last_run.json")); }

    // Runs the refresh and waits for its completion.
    bool refresh(WhistleStore& store, bool rollback)
    {
        std::optional<bool> answer;
        store.startRequirementReadRefresh(rollback, [&answer](bool ok) { answer = ok; });
        // qWaitFor keeps the event loop turning, which the child process needs to report its end.
        // A request that is turned down answers too, so false means refused or failed, and a
        // timeout fails the test besides.
        EXPECT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, kWaitMs));
        return answer.value_or(false);
    }

    TempProject base;
    // The valid profile as SetUp made it. Cases change a copy, so restorePins can always go back
    // to it.
    Json profile;
    // Held by pointer so that it is created in SetUp and removed in TearDown at a chosen moment.
    std::unique_ptr<TempBundle> bundle;
};

TEST_F(ReadRefreshTest, TheProfileCountsOnlyWhenEveryPinHolds)
{
    EXPECT_EQ(readIsolatedRefreshProfile(project.path()), std::optional<Json>(profile));

    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // The cases that change a profile value write it through writeProfile, which pins the new
    // bytes. The hash therefore holds, and the refusal is due to the value itself.
    const QList<Case> cases = {
        {"bytes that do not hash to the pin", [&] { writeProfile(profile, false);
                                                   // The same JSON value with an indent of four, while
                                                   // the binding still pins the earlier bytes: the pin
                                                   // is on the text, not on the meaning.
                                                   project.writeFile(QStringLiteral("isolated_read_refresh_profile.json"),
                                                                     QByteArray::fromStdString(profile.dump(4))); }},
        {"a profile that grants reading itself", [&] { Json p = profile; p["allow_connection_read"] = true; writeProfile(p); }},
        {"a grant flag that is not a boolean", [&] { Json p = profile; p["manual_grant_allowed"] = 1; writeProfile(p); }},
        {"a profile for another home", [&] { Json p = profile; p["home"] = "/elsewhere"; writeProfile(p); }},
        {"a binding of another contract", [&] { writeProfile(profile);
                                                // The hash is the right one, so only the contract
                                                // name "other" can cause the refusal.
                                                writeBinding(sha256Hex(project.readFile(QStringLiteral("isolated_read_refresh_profile.json"))), "other"); }},
        {"a changed display snapshot", [&] { writeProfile(profile);
                                             // Profile and binding still agree; what breaks is the
                                             // last link, the snapshot hash inside the profile.
                                             base.writeJson(QStringLiteral("outputs/isolated_requirements.json"), Json{{"status", "X"}}); }},
        {"no binding", [&] { QFile::remove(bundle->resourcePath(QStringLiteral("RequirementRefreshBinding.json"))); }},
    };
    for (const Case& test : cases) {
        restorePins();
        // Proves that the restore worked, so a leftover of the previous case can't cause the
        // refusal checked next.
        ASSERT_TRUE(readIsolatedRefreshProfile(project.path())) << test.name;
        test.change();
        EXPECT_FALSE(readIsolatedRefreshProfile(project.path())) << test.name;
    }
}

TEST_F(ReadRefreshTest, SwitchingOnWritesAPrivatePermissionFile)
{
    useScenario();
    auto store = makeStore();
    waitForIdle(*store);
    // No permission file has been written yet, and its absence reads as off.
    EXPECT_FALSE(store->connectionReadAllowed());

    // Set up before the switch, so that the load which follows it can't be missed.
    QSignalSpy loads(store.get(), &WhistleStore::loadFinished);
    store->setConnectionReadAllowed(true);
    EXPECT_TRUE(store->connectionReadAllowed());
    const Json permission = project.readJson(QStringLiteral("grants/read.json"));
    EXPECT_EQ(permission, Json({{"allow_connection_read", true}, {"allow_new_model_calls", true}}));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(project.filePath(QStringLiteral("grants/read.json"))).constData(), &info), 0);
    // The mask drops the file type bits and leaves the rights: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads.count() > 0; }, kWaitMs));

    // A fixture home never allows new model calls; other keys stay.
    project.writeJson(QStringLiteral("grants/read.json"), Json{{"fixture_root", "/fixtures/a"}, {"note", 1}});
    store->setConnectionReadAllowed(true);
    EXPECT_EQ(project.readJson(QStringLiteral("grants/read.json")),
              Json({{"allow_connection_read", true}, {"allow_new_model_calls", false}, {"fixture_root", "/fixtures/a"},
                    {"note", 1}}));
    store->setConnectionReadAllowed(false);
    EXPECT_FALSE(store->connectionReadAllowed());
    // Switching on and off without trouble leaves no message behind.
    EXPECT_FALSE(store->requirementRefreshMessage());
}

TEST_F(ReadRefreshTest, AnUnsafePermissionPathIsRefused)
{
    TempProject outside;
    ASSERT_TRUE(QFile::link(outside.path(), project.filePath(QStringLiteral("linked"))));
    auto store = makeStore();
    waitForIdle(*store);
    // An absolute path, one with a dot-dot component and one through a symbolic link. The second
    // is refused although it would still end inside the home, as project/read.json.
    for (const char* path : {"/tmp/read.json", "grants/../read.json", "linked/read.json"}) {
        Json p = profile;
        p["permission_read"] = path;
        // Pinned anew, so the profile stays valid and the refusal comes from the path alone. The
        // store was made before this change and still has to notice it.
        writeProfile(p);
        // Cleared for each path, or the message of the previous one would satisfy the check.
        store->setRequirementRefreshMessage(std::nullopt);
        store->setConnectionReadAllowed(true);
        EXPECT_EQ(store->requirementRefreshMessage(), OptionalText(kPermissionUnavailable)) << path;
        EXPECT_FALSE(store->connectionReadAllowed()) << path;
    }
    // The refusal has to come before the write: nothing may have reached the folder behind the
    // link.
    EXPECT_FALSE(QFile::exists(outside.filePath(QStringLiteral("read.json"))));
}

TEST_F(ReadRefreshTest, ARefreshRunsTheModuleWithTheGrantedArguments)
{
    useScenario();
    // Put into the test's own environment, which a child process would inherit by default; the
    // run's record must still list no model service variables.
    ScopedEnv key("OPENAI_API_KEY", "sk-test-not-a-key");
    auto store = makeStore();
    waitForIdle(*store);
    // Switched off, a refresh does not start.
    EXPECT_FALSE(refresh(*store, false));
    // No record means that the module was not started at all, not merely that it failed.
    EXPECT_FALSE(QFile::exists(project.filePath(QStringLiteral("requirement_refresh/last_run.json"))));

    store->setConnectionReadAllowed(true);
    std::optional<bool> second;
    std::optional<bool> first;
    store->startRequirementReadRefresh(false, [&](bool ok) { first = ok; });
    // Already true when the call returns, which is what lets the next request be turned down.
    EXPECT_TRUE(store->requirementRefreshRunning());
    // A second request while one runs answers false at once.
    store->startRequirementReadRefresh(false, [&](bool ok) { second = ok; });
    // Checked without waiting: the callback has to run inside the call itself.
    EXPECT_EQ(second, std::optional<bool>(false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.has_value(); }, kWaitMs));
    EXPECT_TRUE(*first);
    EXPECT_FALSE(store->requirementRefreshRunning());
    EXPECT_EQ(store->requirementRefreshMessage(), OptionalText(QStringLiteral("绑定来源结果已加载，其他来源仍需核对。")));
    const Json run = lastRun();
    // Arrays compare in order, so the order of the arguments counts too. "/srv/connection" is the
    // profile's connection_home, and "--allow-model" follows from allow_new_model_calls being true
    // in the permission file.
    EXPECT_EQ(*member(run, "arguments"), Json({"--home", project.path().toStdString(), "--connection-engine", "packaged",
                                               "--enabled", "--connection-home", "/srv/connection", "--allow-model"}));
    EXPECT_EQ(*member(run, "model_service_variables"), Json::array());

    // With "public_source" (even null) no connection home; with a fixture no model.
    Json p = profile;
    p["public_source"] = nullptr;
    writeProfile(p);
    project.writeJson(QStringLiteral("grants/read.json"), Json{{"allow_connection_read", true}, {"fixture_root", "/f"}});
    // Switching on again rewrites the permission with allow_new_model_calls false because of
    // fixture_root, and so "--allow-model" is missing below.
    store->setConnectionReadAllowed(true);
    EXPECT_TRUE(refresh(*store, false));
    EXPECT_EQ(*member(lastRun(), "arguments"),
              Json({"--home", project.path().toStdString(), "--connection-engine", "packaged", "--enabled"}));
}

TEST_F(ReadRefreshTest, ARollbackNeedsNoSwitchAndFailuresSaySo)
{
    useScenario();
    auto store = makeStore();
    waitForIdle(*store);
    // The permission was never switched on in this test, so the arguments below lack "--enabled"
    // and name no connection home.
    EXPECT_TRUE(refresh(*store, true));
    EXPECT_EQ(*member(lastRun(), "arguments"), Json({"--home", project.path().toStdString(), "--connection-engine",
                                                     "packaged", "--rollback-display"}));
    EXPECT_EQ(store->requirementRefreshMessage(), OptionalText(QStringLiteral("已恢复上次显示。")));

    // The module now ends with status 3, and the store has to turn that into the answer false and
    // a message that the last basis is kept.
    useScenario({{"requirement_read_refresh", {{"exit_status", 3}}}});
    EXPECT_FALSE(refresh(*store, true));
    EXPECT_EQ(store->requirementRefreshMessage(), OptionalText(QStringLiteral("本次刷新未完成，保留上次依据。")));
    EXPECT_FALSE(store->requirementRefreshRunning());

    // Without a valid profile nothing runs and nothing is said.
    store->setRequirementRefreshMessage(std::nullopt);
    // Without the binding no pin can hold. The message was cleared just before, so an unset one
    // afterwards proves that this request added none.
    QFile::remove(bundle->resourcePath(QStringLiteral("RequirementRefreshBinding.json")));
    EXPECT_FALSE(refresh(*store, true));
    EXPECT_FALSE(store->requirementRefreshMessage());
    EXPECT_FALSE(store->requirementRefreshRunning());
}

} // namespace
} // namespace fw::test
