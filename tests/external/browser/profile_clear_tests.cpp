// Disconnecting a generic connection clears its own browser profile on
// disk, through the desktop's real clear: while another process holds the
// profile (a worker's run, a second window) its cookies stay, the
// disconnect says the local clean-up is unfinished and the engine keeps the
// connection; once the profile is free, a second disconnect empties it and
// the engine forgets the connection.
#include "browser_test_support.h"

#include "../connection_controller_fixture.h"
#include "external/browser/web_store.h"
#include "external/browser_identity.h"
#include "external/connection_controller_texts.h"
#include "external/login/browser_connection_reader.h"
#include "platform/exclusive_file_lock.h"

using namespace fw;
using namespace fw::testing;

namespace {

class ProfileClear : public ConnectionControllerFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(test::startBrowsing()); }

    void SetUp() override
    {
        oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        adjustServices = [](ConnectionControllerServices& services) {
            services.surfaces.clearPersistentDataStore = desktopConnectionSurfaces().clearPersistentDataStore;
        };
    }
    void TearDown() override { qputenv("HOME", oldHome); }

    // The profile's lock, once nothing in this process holds it any more.
    std::optional<int> takeProfile()
    {
        std::optional<int> lock;
        const QString path = WebStore::profileFolder(profile) + QStringLiteral("/profile.lock");
        if (!QTest::qWaitFor([&] { return (lock = tryExclusiveFileLock(path)).has_value(); }, 30000))
            return std::nullopt;
        return lock;
    }
    // The cookie names the profile keeps on disk, read through a store
    // opened for the purpose and closed again.
    QStringList cookiesOnDisk()
    {
        auto store = WebStore::persistent(profile);
        if (!store)
            return {QStringLiteral("<profile held>")};
        std::optional<std::optional<std::vector<BrowserCookie>>> read;
        store->allCookies([&](std::optional<std::vector<BrowserCookie>> cookies) { read = std::move(cookies); });
        if (!QTest::qWaitFor([&] { return read.has_value(); }, 60000) || !*read)
            return {QStringLiteral("<unreadable>")};
        QStringList names;
        for (const BrowserCookie& cookie : **read)
            names.append(cookie.name);
        return names;
    }

    Json record{{"id", "g-1"}, {"reader_kind", "generic"}, {"allowed_origin", "https://platform.test"},
                {"source_platform", "Practice"}, {"credential_id", "g-main"}};
    QUuid profile = academicProfileIdentifier(record);
    QTemporaryDir home;
    QByteArray oldHome;
};

TEST_F(ProfileClear, DisconnectStopsWhileTheProfileIsHeldAndClearsItOnceFree)
{
    {
        auto store = WebStore::persistent(profile);
        ASSERT_TRUE(store);
        std::optional<bool> added;
        const BrowserCookie signedIn{QStringLiteral("platform_session"), QStringLiteral("S-1"),
                                     QStringLiteral("platform.test"), QStringLiteral("/"), true, true,
                                     QDateTime::currentDateTimeUtc().addDays(30)};
        store->addCookie(signedIn, [&](bool ok) { added = ok; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return added.has_value(); }, 60000));
        ASSERT_TRUE(*added);
    }
    ASSERT_EQ(cookiesOnDisk(), QStringList({"platform_session"}));
    writeRegistry({record});
    auto controller = makeController();

    // Another process holds the profile.
    auto held = takeProfile();
    ASSERT_TRUE(held);
    controller->disconnectExternalPlatform(record);
    settle([&] { return messages.contains(connection_texts::disconnectProfileInUse()); }, "clean-up unfinished");
    settleIdle();
    releaseFileLock(*held);
    EXPECT_EQ(actions(), QStringList({"prepare_disconnect"})) << "the engine keeps the connection";
    EXPECT_TRUE(QFile::exists(WebStore::profileFolder(profile) + QStringLiteral("/cookies.sqlite")));
    EXPECT_EQ(cookiesOnDisk(), QStringList({"platform_session"}));

    // Free again: the second disconnect clears the profile, then the engine
    // forgets the connection.
    requests.clear();
    messages.clear();
    controller->disconnectExternalPlatform(record);
    settle([&] { return messages.contains("reply disconnect_platform"); }, "disconnected");
    EXPECT_EQ(actions(), QStringList({"prepare_disconnect", "disconnect_platform"}));
    EXPECT_FALSE(messages.contains(connection_texts::disconnectProfileInUse()));
    held = takeProfile();
    ASSERT_TRUE(held) << "the clear let the profile go";
    releaseFileLock(*held);
    EXPECT_EQ(cookiesOnDisk(), QStringList());
}

} // namespace
