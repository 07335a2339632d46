#include "setup_process.h"

#include "canvas_connection.h"
#include "connection_telemetry.h"
#include "setup_messages.h"

#include "core/store/whistle_store.h"
#include "platform/bundle.h"
#include "platform/serial_queue.h"
#include "platform/native_process.h"

#include <QProcess>

namespace fw {
namespace {

const QString kSuccess = QStringLiteral("success");
const QString kFailure = QStringLiteral("failure");
const QString kUnknown = QStringLiteral("unknown");

// An engine that echoes the token in its error text must not get it onto the
// screen: every occurrence of the token is blanked out of the message.
QString withoutToken(QString message, const QString& token)
{
    const QString secret = token.trimmed();
    if (!secret.isEmpty())
        message.replace(secret, QStringLiteral("•••"));
    return message;
}

} // namespace

QByteArray setupRequest(const QString& origin, const QString& token)
{
    const Json request{{"url", origin.toStdString()}, {"token", token.toStdString()}};
    return QByteArray::fromStdString(request.dump());
}

SetupLaunch makeSetupLaunch(const WhistleStore& store, const QString& origin, const QString& token)
{
    SetupLaunch launch;
    launch.program = store.python();
    launch.arguments = {QStringLiteral("-B"), QStringLiteral("-s"),
                        Bundle::resourcesPath() + QLatin1Char('/') + QLatin1String(setup::kSetupModule)};
    launch.environment = engineEnvironment(store.project());
    launch.request = setupRequest(origin, token);
    return launch;
}

void runSetupProcess(SetupLaunch launch, QPointer<WhistleStore> store)
{
    QProcess process;
    process.setProgram(launch.program);
    process.setArguments(launch.arguments);
    process.setStandardErrorFile(QProcess::nullDevice());
    const bool started = !launch.program.isEmpty()
        && startNativeProcess(process, QString(), launch.environment, QIODevice::ReadWrite);
    if (!started) {
        runOnMainThread([store] {
            if (store)
                failSetupLaunch(*store);
        });
        return;
    }

    // The request, then end of input. An engine that stops reading early is
    // judged by its reply and exit status, not by the failed write.
    process.write(launch.request);
    while (process.bytesToWrite() > 0 && process.waitForBytesWritten(-1)) {
    }
    process.closeWriteChannel();

    // Read to end of file before waiting for the exit, so a large reply never
    // blocks the engine on a full pipe.
    QByteArray output;
    for (;;) {
        output += process.readAllStandardOutput();
        if (process.state() == QProcess::NotRunning)
            break;
        // No more output while the engine still runs: its output is closed,
        // so what is left is to wait for the exit.
        if (!process.waitForReadyRead(-1))
            process.waitForFinished(-1);
    }
    output += process.readAllStandardOutput();
    process.waitForFinished(-1);
    const int exitStatus = process.exitStatus() == QProcess::CrashExit ? -1 : process.exitCode();
    Json reply = parseJsonObject(output).value_or(Json::object());

    runOnMainThread([store, exitStatus, reply = std::move(reply)] {
        if (store)
            finishSetupConnection(*store, exitStatus, reply);
    });
}

void failSetupLaunch(WhistleStore& store)
{
    store.setConnecting(false);
    recordConnectionResult(kFailure, kUnknown);
    store.setSetupMessage(QString::fromUtf8(setup::kLaunchFailedMessage));
}

void finishSetupConnection(WhistleStore& store, int exitStatus, const Json& reply)
{
    store.setConnecting(false);
    const bool succeeded = exitStatus == 0 && strictBoolValue(member(reply, "success"));
    if (succeeded)
        recordConnectionResult(kSuccess, std::nullopt);
    else
        recordConnectionResult(kFailure, kUnknown);

    if (succeeded) {
        store.setSetupToken(QString());
        store.setConnecting(true);
        QPointer<WhistleStore> weak(&store);
        store.startLoad([weak] {
            if (weak)
                completeSetup(*weak);
        });
        return;
    }
    const QString error = stringValue(reply, "error");
    store.setSetupMessage(error.isEmpty() ? QString::fromUtf8(setup::kConnectionFailedMessage)
                                          : withoutToken(error, store.setupToken()));
}

} // namespace fw
