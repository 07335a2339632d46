#pragma once

// A child process's working directory, environment and arguments as the
// system keeps them: bytes. QProcess turns all of them into UTF-8 text on the
// way to the child, so a project folder named in another encoding
// (platform/native_path.h) could be neither entered nor named to the engine.
// Started through here, the child enters the folder and receives its
// environment and arguments byte for byte.

#include "platform/native_process_child.h"

#include <QIODevice>
#include <QMap>
#include <QString>

#include <vector>

class QProcess;

namespace fw {

// Starts `process`, whose program and arguments are set, in `directory`
// (an empty one is not entered) with exactly `environment`, and waits until
// its program runs. False when it does not: the program cannot be executed
// (QProcess reports the failure to start), or the child cannot enter the
// directory or take on its limits (QProcess then sees a child that started
// and exited with 127; it is reaped before the return).
bool startNativeProcess(QProcess& process, const QString& directory, const QMap<QString, QString>& environment,
                        QIODevice::OpenMode mode = QIODevice::ReadWrite);

// What a child is held to from before it executes its program.
struct NativeProcessLimits {
    // Resource limits set in the child (setrlimit); a child that cannot
    // take one on does not start.
    std::vector<NativeChildLimit> resources;
    // The child is killed when the thread that started it ends.
    bool endWithStartingThread = false;
};

// As above, with the child held to `limits`.
bool startLimitedNativeProcess(QProcess& process, const QString& directory, const QMap<QString, QString>& environment,
                               QIODevice::OpenMode mode, const NativeProcessLimits& limits);

} // namespace fw
