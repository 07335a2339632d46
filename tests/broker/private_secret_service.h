#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace fw::test {

// A Secret Service of the test's own: a private session bus from
// dbus-run-session and gnome-keyring-daemon on it, its login keyring created
// unlocked in a temporary home. failure() says why it could not start.
class PrivateSecretService {
public:
    PrivateSecretService();
    ~PrivateSecretService();
    PrivateSecretService(const PrivateSecretService&) = delete;
    PrivateSecretService& operator=(const PrivateSecretService&) = delete;

    const QString& failure() const { return m_failure; }
    QString home() const { return m_dir.path(); }
    // What a program on this bus needs: the bus, the temporary home and
    // runtime folder, a plain PATH.
    QProcessEnvironment environment() const;
    // Locks the login keyring (no prompt is needed to lock).
    bool lockKeyring() const;

private:
    bool start();
    bool waitForService();
    QString dbusCall(const QStringList& arguments) const;

    QTemporaryDir m_dir;
    QProcess m_session;
    QProcess m_keyring;
    QString m_address;
    QString m_failure;
};

} // namespace fw::test
