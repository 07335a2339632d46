#pragma once

// A stand-in `systemctl` for the service-manager commands the program runs:
// a script in a folder of its own that appends each call's arguments as one
// line to a log beside it, then answers as told. Put folder() first on the
// PATH of whatever should find it (this process, or a child's environment).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace fw::test {

class RecordingSystemctl {
public:
    // `answers` is the end of the script: shell lines that see the call's
    // arguments in "$*" and exit with its status. Every call succeeds unless
    // told otherwise.
    explicit RecordingSystemctl(const QByteArray& answers = "exit 0\n");

    bool isValid() const { return m_valid; }
    QString folder() const { return m_folder.path(); }
    // The given PATH with the folder first.
    QString searchPath(const QString& path) const;
    // Each call's arguments, in the order they came ("--user daemon-reload").
    QStringList calls() const;
    // Forgets the calls so far.
    void clear() const;

private:
    QTemporaryDir m_folder;
    bool m_valid = false;
};

} // namespace fw::test
