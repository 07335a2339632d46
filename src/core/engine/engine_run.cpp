#include "engine_run.h"
#include "platform/native_process.h"

#include <QProcess>
#include <QStringDecoder>

namespace fw {

QStringList EngineInvocation::arguments() const
{
    return QStringList{QStringLiteral("-B"), QStringLiteral("-s"), module} + flags;
}

EngineInvocation engineCommandInvocation(const QString& interpreter, const QString& project, const QString& resources,
                                         const QString& flag)
{
    EngineInvocation invocation;
    invocation.interpreter = interpreter;
    invocation.project = project;
    // Without the bundle's resources the module stays empty, and nothing runs.
    invocation.module = resources.isEmpty() ? QString() : resources + QStringLiteral("/engine/engine.pyc");
    invocation.flags = {flag};
    invocation.environment = engineEnvironment(project);
    return invocation;
}

EngineResult runEngineBlocking(const EngineInvocation& invocation)
{
    EngineResult result;
    if (invocation.interpreter.isEmpty() || invocation.module.isEmpty())
        return result; // no bundle resources: nothing can be formed, nothing runs

    QProcess process;
    process.setProgram(invocation.interpreter);
    process.setArguments(invocation.arguments());
    switch (invocation.output) {
    case EngineInvocation::Output::Combined:
        process.setProcessChannelMode(QProcess::MergedChannels);
        break;
    case EngineInvocation::Output::StdoutOnly:
        process.setStandardErrorFile(QProcess::nullDevice());
        break;
    case EngineInvocation::Output::Discard:
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        break;
    }
    if (!invocation.standardInput)
        process.setStandardInputFile(QProcess::nullDevice());

    if (!startNativeProcess(process, invocation.project, invocation.environment, QIODevice::ReadWrite))
        return result;
    result.launched = true;

    if (invocation.standardInput) {
        const QByteArray& request = *invocation.standardInput;
        if (process.write(request) != request.size())
            result.inputFailed = true;
        while (!result.inputFailed && process.bytesToWrite() > 0) {
            if (!process.waitForBytesWritten(-1))
                result.inputFailed = true;
        }
        process.closeWriteChannel();
        if (result.inputFailed) {
            // The run counts as failed; it is not awaited for a result, but
            // the child is still reaped so no zombie stays behind.
            process.waitForFinished(-1);
            return result;
        }
    }

    if (invocation.output != EngineInvocation::Output::Discard) {
        // Read to end of file first, then wait for the exit.
        while (process.state() != QProcess::NotRunning || process.bytesAvailable() > 0) {
            result.output += process.readAll();
            if (process.state() == QProcess::NotRunning)
                break;
            process.waitForReadyRead(-1);
        }
        result.output += process.readAll();
    }
    process.waitForFinished(-1);
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitStatus = result.crashed ? -1 : process.exitCode();
    return result;
}

QString decodeEngineOutput(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

} // namespace fw
