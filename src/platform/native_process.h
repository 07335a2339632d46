#pragma once

// A child process's working directory, environment and arguments as the
// system keeps them: bytes. QProcess turns all of them into UTF-8 text on the
// way to the child, so a project folder named in another encoding
// (platform/native_path.h) could be neither entered nor named to the engine.
// Started through here, the child enters the folder and receives its
// environment and arguments byte for byte.

#include <QIODevice>
#include <QMap>
#include <QString>

class QProcess;

namespace fw {

// Starts `process`, whose program and arguments are set, in `directory`
// (an empty one is not entered) with exactly `environment`, and waits until
// its program runs. False when it does not: the program cannot be executed
// (QProcess reports the failure to start), or the child cannot enter the
// directory (QProcess then sees a child that started and exited with 127;
// it is reaped before the return).
bool startNativeProcess(QProcess& process, const QString& directory, const QMap<QString, QString>& environment,
                        QIODevice::OpenMode mode = QIODevice::ReadWrite);

} // namespace fw
