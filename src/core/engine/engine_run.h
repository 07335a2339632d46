#pragma once

#include "engine_environment.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace fw {

// One engine process: the interpreter with "-B" "-s", a module file and the
// caller's flags, in the project folder, with the given environment.
struct EngineInvocation {
    enum class Output {
        Combined,   // standard output and error on one pipe, read (syncs)
        StdoutOnly, // standard output read, standard error discarded
        Discard,    // both sent to the null device
    };

    QString interpreter;
    QString project;
    QString module;      // full path of the .pyc file
    QStringList flags;   // after the module path
    EnvironmentMap environment;
    std::optional<QByteArray> standardInput; // one JSON request, then closed
    Output output = Output::Combined;

    QStringList arguments() const;
};

// One command of the packaged engine (a flag such as "--completion-action"):
// the interpreter runs the engine module of the bundle's resources in the
// project, with the engine's environment for that project; no module without
// resources. Input and output are the caller's to set.
EngineInvocation engineCommandInvocation(const QString& interpreter, const QString& project, const QString& resources,
                                         const QString& flag);

struct EngineResult {
    bool launched = false;     // false: the interpreter could not be started
    bool inputFailed = false;  // the request could not be written or closed
    bool crashed = false;      // ended by a signal
    int exitStatus = -1;
    QByteArray output;

    bool succeeded() const { return launched && !inputFailed && !crashed && exitStatus == 0; }
};

// Runs the process to its end on the calling thread, which must not be the
// main thread: the output pipe is read to its end before the exit is awaited,
// so a full pipe never blocks the engine. Never throws.
EngineResult runEngineBlocking(const EngineInvocation& invocation);

// UTF-8 text of engine output; bytes that are not valid UTF-8 give "".
QString decodeEngineOutput(const QByteArray& bytes);

} // namespace fw
