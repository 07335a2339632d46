#include "private_session_bus.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>

namespace fw::test {
namespace {

constexpr int kStartTimeoutMs = 60000;

// A session bus that lets its clients own any name and talk to each other,
// and has no service directories.
const char* kConfiguration = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

PrivateSessionBus::PrivateSessionBus()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        m_failure = QStringLiteral("dbus-daemon is not installed (scripts/install-deps.sh installs dbus)");
        return;
    }
    QFile configuration(m_dir.filePath(QStringLiteral("session.conf")));
    if (!m_dir.isValid() || !configuration.open(QIODevice::WriteOnly)
        || configuration.write(QString::fromLatin1(kConfiguration).arg(m_dir.path()).toUtf8()) < 0) {
        m_failure = QStringLiteral("could not write the bus configuration");
        return;
    }
    configuration.close();
    m_daemon.start(daemon, {QStringLiteral("--config-file=") + configuration.fileName(), QStringLiteral("--nofork"),
                            QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(kStartTimeoutMs)) {
        m_failure = QStringLiteral("dbus-daemon could not be started");
        return;
    }
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!m_daemon.canReadLine() && !deadline.hasExpired() && m_daemon.state() == QProcess::Running)
        m_daemon.waitForReadyRead(1000);
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty())
        m_failure = QStringLiteral("dbus-daemon gave no address: ") + QString::fromUtf8(m_daemon.readAllStandardError());
}

PrivateSessionBus::~PrivateSessionBus()
{
    for (const QString& name : std::as_const(m_connections))
        QDBusConnection::disconnectFromBus(name);
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(30000))
            m_daemon.kill();
        m_daemon.waitForFinished(30000);
    }
}

QDBusConnection PrivateSessionBus::connect(const QString& name) const
{
    m_connections.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}

} // namespace fw::test
