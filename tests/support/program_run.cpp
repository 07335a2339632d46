#include "support/program_run.h"

#include "support/temp_project.h"
#include "support/test_paths.h"

#include <QElapsedTimer>

namespace fw::test {

QProcessEnvironment isolatedProgramEnvironment(const TempProject& user, const TempProject& project)
{
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), user.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), user.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), user.filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("FERNWHISTLE_HOME"), project.path());
    environment.insert(QStringLiteral("FERNWHISTLE_TESTING"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

const Json& lockedDownProfileConfig()
{
    static const Json config = {{"setup_complete", true},         {"canvas_base_url", "https://canvas.demo.edu"},
                                {"distribution_fixture", true},   {"daily_writes_enabled", false},
                                {"auto_sync_enabled", false},     {"notifications_enabled", false},
                                {"allow_new_model_calls", false}, {"allow_connection_read", false}};
    return config;
}

ProgramRun runProgram(const QStringList& arguments, const QProcessEnvironment& environment, int timeoutMs)
{
    return runExecutable(programPath(), arguments, environment, timeoutMs);
}

ProgramRun runExecutable(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                         int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    ProgramRun result;
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished) {
        process.kill();
        process.waitForFinished();
    }
    result.elapsedMs = timer.elapsed();
    result.exit = process.exitStatus();
    result.status = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

} // namespace fw::test
