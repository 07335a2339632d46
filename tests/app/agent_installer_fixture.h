#pragma once

// A small stand-in bundle for the agent installer to copy (the real one is
// large), with the Runtime link that a copy must keep as a link, and a
// recording service manager so no test reaches the user's systemd.

#include "platform/bundle.h"
#include "support/recording_agent_manager.h"
#include "support/temp_project.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

namespace fw::test {

class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bundle.writeFile("Fernwhistle", "#!/bin/sh\n");
        QFile::setPermissions(bundle.filePath("Fernwhistle"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        bundle.writeFile("Resources/Info.plist", R"(<?xml version="1.0"?><plist version="1.0"><dict><key>CFBundleIdentifier</key><string>local.fernwhistle.beta</string></dict></plist>)");
        bundle.writeFile("Resources/engine/engine.pyc", "x");
        QFile::link("/usr", bundle.filePath("Resources/Runtime"));
        Bundle::overrideRootForTesting(bundle.path());
        project.writeConfig({{"setup_complete", true}, {"user_name", "Li"}});
    }
    void TearDown() override { useBuildBundle(); }

    static QString pidText() { return QString::number(QCoreApplication::applicationPid()); }
    QString label() const { return "local.fernwhistle.beta.test." + pidText(); }
    QString agents() const { return project.filePath("cache/LaunchAgents"); }
    QString copy() const { return project.filePath("cache/Applications/fernwhistle"); }

    ScopedEnv testing{"FERNWHISTLE_TESTING", "1"};
    ScopedEnv readOnly = ScopedEnv::unset("FERNWHISTLE_READ_ONLY");
    TempProject bundle;
    TempProject project;
    RecordingAgentManager manager;
};

} // namespace fw::test
