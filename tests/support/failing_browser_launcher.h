#pragma once

// The desktop's own link opener over an xdg-open that is present but fails
// (exit status 3, as when no browser can be started), installed as the
// process-wide opener for the object's lifetime; the previous opener is put
// back after it.

#include "platform/desktop_url_opener.h"
#include "support/temp_project.h"

#include <QFile>

namespace fw::test {

class FailingBrowserLauncher {
public:
    explicit FailingBrowserLauncher(UrlOpener& previous)
        : m_previous(previous), m_path("PATH", (binFolder() + QStringLiteral(":/usr/bin:/bin")).toUtf8())
    {
        UrlOpener::install(&m_opener);
    }
    ~FailingBrowserLauncher() { UrlOpener::install(&m_previous); }
    FailingBrowserLauncher(const FailingBrowserLauncher&) = delete;
    FailingBrowserLauncher& operator=(const FailingBrowserLauncher&) = delete;

private:
    QString binFolder()
    {
        m_folder.writeFile(QStringLiteral("bin/xdg-open"), "#!/bin/sh\nexit 3\n");
        QFile::setPermissions(m_folder.filePath(QStringLiteral("bin/xdg-open")), QFile::ReadOwner | QFile::ExeOwner);
        return m_folder.filePath(QStringLiteral("bin"));
    }

    UrlOpener& m_previous;
    TempProject m_folder;
    ScopedEnv m_path;
    DesktopUrlOpener m_opener;
};

} // namespace fw::test
