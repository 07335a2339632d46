#pragma once

// A child process's working directory, environment and arguments as the
// system keeps them: bytes. QProcess turns all of them into UTF-8 text on the
// way to the child, so a project folder named in another encoding
// (platform/native_path.h) could be neither entered nor named to the engine.
// Set through here, the child enters the folder and receives its
// environment and arguments byte for byte.

#include <QMap>
#include <QString>

class QProcess;

namespace fw {

// Call after the process's program and arguments are set; replaces its
// working directory and environment. The child exits with status 127 when
// it cannot enter `directory` (an empty one is not entered). A program that
// cannot be executed still fails to start as QProcess reports it.
void setNativeDirectoryAndEnvironment(QProcess& process, const QString& directory,
                                      const QMap<QString, QString>& environment);

} // namespace fw
