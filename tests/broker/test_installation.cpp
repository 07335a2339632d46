/*
 * Builds a temporary copy of the program's folder layout and runs programs with captured output.
 * The constructor copies a given main program and the build's broker into place, and isValid() is
 * true only if each step worked, so callers check it first. runProcess() feeds the input, waits
 * for the end and returns one ProcessResult.
 */
#include "test_installation.h"

#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace fw::test {
namespace {

constexpr QFile::Permissions kProgramPermissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
    | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
constexpr QFile::Permissions kFolderPermissions = kProgramPermissions;

bool copyProgram(const QString& from, const QString& to)
{
    return QFile::copy(from, to) && QFile::setPermissions(to, kProgramPermissions);
}

} // namespace

TestInstallation::TestInstallation(const QString& mainProgram)
{
    if (!m_dir.isValid())
        return;
    m_root = m_dir.path() + QStringLiteral("/Fernwhistle");
    // The chain stops at the first failure and leaves m_valid false. The folders come first
    // because QFile::copy does not create them.
    m_valid = QDir().mkpath(m_root + QStringLiteral("/Helpers")) && QFile::setPermissions(m_root, kFolderPermissions)
        && QFile::setPermissions(m_root + QStringLiteral("/Helpers"), kFolderPermissions)
        && copyProgram(mainProgram, this->mainProgram()) && copyProgram(buildBroker(), broker());
}

ProcessResult runProcess(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                         const QByteArray& input, int timeoutMs)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    process.start();
    ProcessResult result;
    if (!process.waitForStarted(60000))
        return result;
    process.write(input);
    // Closing the channel signals end of input; a program that reads until then would otherwise
    // wait for the timeout.
    process.closeWriteChannel();
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished) {
        process.kill();
        process.waitForFinished();
    }
    // A crashed or killed program gets -1, the same code as one that never started.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QString buildBroker()
{
    return buildBundleDir() + QStringLiteral("/Helpers/FernwhistleConnection");
}

QString vaultDriver()
{
    return QStringLiteral(FW_VAULT_DRIVER);
}

} // namespace fw::test
