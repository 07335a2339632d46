// A first connection in a project whose configuration disables writes, as
// a student makes it in the real window: the connection completes, but no
// background agent is installed and no copy of the app appears in the home
// folder; the main window says why.
#include "support/driven_window.h"

#include "app/background_sync_installer.h"

#include <QFileInfo>

namespace fw::test {
namespace {

class FirstRunReadOnly : public DrivenWindowTest {};

TEST_F(FirstRunReadOnly, ConnectingInstallsNoAgentsAndSaysSo)
{
    TempProject home;
    ScopedEnv homeEnv("HOME", home.path().toUtf8());
    project.writeConfig({{"product_name", "Fernwhistle"}, {"daily_writes_enabled", false}});
    agentInstaller = installBackgroundSync;
    openWindow(UILanguage::English);
    ASSERT_TRUE(isShown(QStringLiteral("firstRunScreen")));

    click(QStringLiteral("setupAddressField"));
    typeText(QStringLiteral("canvas.school.example"));
    click(QStringLiteral("setupTokenField"));
    typeText(QStringLiteral("7~StandInToken0123456789abcdefABCDEF"));
    click(QStringLiteral("setupConnectButton"));

    waitUntil([&] { return !isShown(QStringLiteral("firstRunScreen")) && !store->scheduleBusy(); },
              QStringLiteral("the main window after the connection"));
    waitUntil([&] { return isShown(QStringLiteral("mainErrorText")); }, QStringLiteral("the installer's message"));
    // The English window words the installer's refusal in English.
    EXPECT_EQ(visibleText(QStringLiteral("mainErrorText")), QStringLiteral("Read-only browsing does not change background sync."));

    EXPECT_TRUE(agents.commands.isEmpty());
    for (const char* place : {".local/lib", ".config/systemd", ".qttest/config/systemd"})
        EXPECT_FALSE(QFileInfo::exists(home.filePath(QString::fromLatin1(place)))) << place;
}

} // namespace
} // namespace fw::test
