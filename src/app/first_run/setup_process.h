#pragma once

// The engine run of a first connection: the interpreter runs the
// beta_support module with one JSON request (the school's address and the
// student's token) on standard input and answers with one JSON object on
// standard output.

#include "core/engine/engine_environment.h"
#include "core/json_document.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace fw {

class WhistleStore;

// Everything the run needs, prepared on the main thread and carried by value
// to the worker that starts the process.
struct SetupLaunch {
    QString program;         // the bundle's interpreter
    QStringList arguments;   // "-B", "-s", the module path: never the token
    EnvironmentMap environment;
    QByteArray request;      // the only place the token travels
};

// The request: {"url": origin, "token": token}, compact. The token is carried
// exactly as held; only the emptiness test trims it.
QByteArray setupRequest(const QString& origin, const QString& token);

// The launch for the store's interpreter and project.
SetupLaunch makeSetupLaunch(const WhistleStore& store, const QString& origin, const QString& token);

// Runs the process on the calling thread (never the main thread) and posts
// the outcome to the main thread: failSetupLaunch when the process could not
// be started, else finishSetupConnection with the exit status and the reply.
// Standard error goes to the null device and the working directory is left
// as it is: the engine finds the project through its environment.
void runSetupProcess(SetupLaunch launch, QPointer<WhistleStore> store);

// Main thread: the process could not be started.
void failSetupLaunch(WhistleStore& store);

// Main thread: the engine has ended. `exitStatus` is -1 when it crashed; the
// reply is the object it printed, or an empty object.
void finishSetupConnection(WhistleStore& store, int exitStatus, const Json& reply);

} // namespace fw
