#pragma once

// A session bus of the test's own: a dbus-daemon with a configuration that
// knows no services to start, so nothing on it answers but what the test
// puts there (a desktop portal on the machine is never started by it).
// failure() says why it could not start.

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace fw::test {

class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    const QString& failure() const { return m_failure; }
    // A new connection to the bus under a name of its own.
    QDBusConnection connect(const QString& name) const;

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QString m_failure;
    mutable QStringList m_connections;
};

} // namespace fw::test
