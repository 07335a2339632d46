#pragma once

#include "core/json_document.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace fw::test {

class TempProject;

// How one run of the desktop program as a process ended.
struct ProgramRun {
    bool finished = false;
    QProcess::ExitStatus exit = QProcess::CrashExit;
    int status = -1;
    QByteArray out;
    QByteArray err;
    qint64 elapsedMs = 0;

    QString outText() const { return QString::fromUtf8(out); }
    QString errText() const { return QString::fromUtf8(err); }
};

// The program's environment with its own home, settings and data folders
// under `user`, so that neither the language choice nor the window frame
// of the machine's user is read or written, over `project`, headless, in
// test mode.
QProcessEnvironment isolatedProgramEnvironment(const TempProject& user, const TempProject& project);

// A set-up profile locked down as a distribution fixture: nothing may be
// written, synced, notified or sent.
const Json& lockedDownProfileConfig();

// Runs the build's program with the arguments. The time limit is a safety
// net far above what any check takes: a hang shows as an unfinished run
// (killed), not as a stuck test.
ProgramRun runProgram(const QStringList& arguments, const QProcessEnvironment& environment, int timeoutMs = 120000);
// The same for another program of the build (a test's runner).
ProgramRun runExecutable(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                         int timeoutMs = 120000);

} // namespace fw::test
