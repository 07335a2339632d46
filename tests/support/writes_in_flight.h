#pragma once

// Atomic writes caught half-way, in the order a test chooses: a write held
// with its temporary complete while something else runs beside it, a folder
// held locked by someone else, and a writer in another process that dies
// holding its temporary.

#include "platform/temporary_write_hook.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fw::test {

inline bool pathExists(const QByteArray& path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0;
}

// Runs `beside` once, inside the first atomic write made while this lives,
// when that write's temporary is complete and not yet given its final name.
// Writes that `beside` makes itself go straight through.
class BesideWriteInFlight {
public:
    explicit BesideWriteInFlight(std::function<void()> beside) : m_beside(std::move(beside))
    {
        setTemporaryCompleteHookForTesting([this](const QByteArray& temporary) {
            if (m_ran.exchange(true))
                return;
            m_temporary = temporary;
            m_beside();
            m_temporaryOutlived = pathExists(temporary);
        });
    }
    ~BesideWriteInFlight() { setTemporaryCompleteHookForTesting({}); }
    BesideWriteInFlight(const BesideWriteInFlight&) = delete;
    BesideWriteInFlight& operator=(const BesideWriteInFlight&) = delete;

    bool ran() const { return m_ran; }
    // The held write's temporary, and whether it was still there once
    // `beside` had run.
    QByteArray temporary() const { return m_temporary; }
    bool temporaryOutlivedIt() const { return m_temporaryOutlived; }

private:
    std::function<void()> m_beside;
    std::atomic<bool> m_ran{false};
    QByteArray m_temporary;
    bool m_temporaryOutlived = false;
};

// A folder locked exclusively (flock) by someone else until released, as a
// writer of an earlier version held it while clearing leftovers.
class FolderHeldLocked {
public:
    explicit FolderHeldLocked(const QString& folder)
        : m_descriptor(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        m_locked = m_descriptor >= 0 && ::flock(m_descriptor, LOCK_EX | LOCK_NB) == 0;
    }
    ~FolderHeldLocked() { release(); }
    FolderHeldLocked(const FolderHeldLocked&) = delete;
    FolderHeldLocked& operator=(const FolderHeldLocked&) = delete;

    bool locked() const { return m_locked; }
    void release()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = -1;
    }

private:
    int m_descriptor = -1;
    bool m_locked = false;
};

// Another process that creates the temporary `name` in `folder` the way a
// writer does (exclusively, mode 0600, locked on its own descriptor),
// writes part of its bytes and then waits; kill() ends it as a crash would,
// leaving the temporary behind. The child makes system calls only, so it
// is safe to start from a process with threads.
class WriterProcess {
public:
    WriterProcess(const QString& folder, const QString& name)
    {
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0)
            return;
        const pid_t parent = ::getpid();
        m_pid = ::fork();
        if (m_pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(1);
            const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (file < 0 || ::flock(file, LOCK_EX) != 0 || ::write(file, "{\"half\":", 8) != 8)
                ::_exit(1);
            const char started = 1;
            if (::write(ready[1], &started, 1) != 1)
                ::_exit(1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char started = 0;
        m_started = m_pid > 0 && ::read(ready[0], &started, 1) == 1;
        ::close(ready[0]);
    }
    ~WriterProcess() { kill(); }
    WriterProcess(const WriterProcess&) = delete;
    WriterProcess& operator=(const WriterProcess&) = delete;

    // Whether the temporary exists and is held.
    bool started() const { return m_started; }
    void kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    bool m_started = false;
};

} // namespace fw::test
