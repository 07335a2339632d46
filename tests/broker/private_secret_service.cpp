/*
 * Gives tests a session bus and a gnome-keyring daemon of their own, apart from the user's. The
 * constructor does all the starting, in a fixed order: the bus first, because the daemon needs its
 * address, then the daemon, then polling until the service can be used. Nothing is thrown when a
 * step fails; the reason is left in m_failure, which has to be checked before the service is used.
 */
#include "private_secret_service.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QStandardPaths>
#include <QThread>

namespace fw::test {
namespace {

// Applies to each wait separately, so a slow start can take longer than this in total.
constexpr int kStartTimeoutMs = 60000;

} // namespace

PrivateSecretService::PrivateSecretService()
{
    // Some steps, such as making the run folder, fail without giving a reason; this text keeps
    // m_failure from staying empty, which would read as success.
    if (!start() && m_failure.isEmpty())
        m_failure = QStringLiteral("the private Secret Service did not start");
}

PrivateSecretService::~PrivateSecretService()
{
    // The daemon goes before the bus it is connected to. It is first asked to end and is killed
    // after 30 seconds; the second wait collects a killed process and returns at once for one that
    // has already ended.
    if (m_keyring.state() != QProcess::NotRunning) {
        m_keyring.terminate();
        if (!m_keyring.waitForFinished(30000))
            m_keyring.kill();
        m_keyring.waitForFinished(30000);
    }
    if (m_session.state() != QProcess::NotRunning) {
        m_session.closeWriteChannel(); // ends the shell, then the bus
        if (!m_session.waitForFinished(30000))
            m_session.kill();
        m_session.waitForFinished(30000);
    }
}

// Built from nothing rather than from this process's environment, so the user's own bus address
// and home folder do not reach the programs started with it.
QProcessEnvironment PrivateSecretService::environment() const
{
    QProcessEnvironment environment;
    environment.insert("PATH", "/usr/bin:/bin");
    environment.insert("LANG", "C.UTF-8");
    environment.insert("HOME", home());
    environment.insert("XDG_RUNTIME_DIR", home() + "/run");
    environment.insert("XDG_DATA_HOME", home() + "/data");
    environment.insert("XDG_CONFIG_HOME", home() + "/config");
    environment.insert("XDG_CACHE_HOME", home() + "/cache");
    // Empty until the bus has reported its address, so the result depends on when this is called:
    // the bus is started without the variable, the daemon and later callers get it.
    if (!m_address.isEmpty())
        environment.insert("DBUS_SESSION_BUS_ADDRESS", m_address);
    return environment;
}

bool PrivateSecretService::start()
{
    for (const char* program : {"dbus-run-session", "dbus-send", "gnome-keyring-daemon"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
            m_failure = QStringLiteral("%1 is not installed (scripts/install-deps.sh installs dbus and gnome-keyring)")
                            .arg(QString::fromLatin1(program));
            return false;
        }
    }
    // The runtime folder is open to its owner only, as the XDG rules for XDG_RUNTIME_DIR demand.
    if (!m_dir.isValid() || !QDir().mkpath(home() + "/run")
        || !QFile::setPermissions(home() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return false;

    // The shell prints the bus address and then waits on its input; closing
    // that input ends the shell, and dbus-run-session ends the bus with it.
    m_session.setProcessEnvironment(environment());
    m_session.start("dbus-run-session",
                    {"--", "/bin/sh", "-c", "printf '%s\\n' \"$DBUS_SESSION_BUS_ADDRESS\"; exec cat >/dev/null"});
    if (!m_session.waitForStarted(kStartTimeoutMs)) {
        m_failure = QStringLiteral("dbus-run-session could not be started");
        return false;
    }
    const QDeadlineTimer deadline(kStartTimeoutMs);
    // Waits for a whole line, since the address may arrive in pieces. The one-second slices let
    // the loop notice a bus that has ended or a deadline that has passed.
    while (!m_session.canReadLine() && !deadline.hasExpired() && m_session.state() == QProcess::Running)
        m_session.waitForReadyRead(1000);
    m_address = QString::fromUtf8(m_session.readLine()).trimmed();
    if (m_address.isEmpty()) {
        m_failure = QStringLiteral("dbus-run-session gave no bus address: ") + QString::fromUtf8(m_session.readAllStandardError());
        return false;
    }

    m_keyring.setProcessEnvironment(environment());
    // In the foreground the daemon stays this object's child process, so its state can be watched
    // and the destructor can end it.
    m_keyring.start("gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"});
    if (!m_keyring.waitForStarted(kStartTimeoutMs)) {
        m_failure = QStringLiteral("gnome-keyring-daemon could not be started");
        return false;
    }
    // The login keyring's password, read to the end of input.
    m_keyring.write("fernwhistle-test-keyring");
    m_keyring.waitForBytesWritten(kStartTimeoutMs);
    // The end of input marks the end of the password; without it the daemon would go on waiting
    // and the keyring would not be unlocked.
    m_keyring.closeWriteChannel();
    return waitForService();
}

// Returns an empty text on a timeout, and error replies go to standard error, so a caller that
// looks for expected words in the result treats every failure as a "no".
QString PrivateSecretService::dbusCall(const QStringList& arguments) const
{
    QProcess call;
    call.setProcessEnvironment(environment());
    call.start("dbus-send", QStringList{"--session", "--print-reply"} + arguments);
    if (!call.waitForFinished(30000)) {
        call.kill();
        call.waitForFinished();
        return {};
    }
    return QString::fromUtf8(call.readAllStandardOutput());
}

bool PrivateSecretService::waitForService()
{
    // Ready once the daemon owns the service name and the login keyring is
    // the default collection. Until then a request would make the bus start
    // a second, locked daemon.
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired()) {
        // A daemon that has ended will not become ready, so its own error output is reported at
        // once instead of a timeout a minute later.
        if (m_keyring.state() != QProcess::Running) {
            m_failure = QStringLiteral("gnome-keyring-daemon ended: ") + QString::fromUtf8(m_keyring.readAllStandardError());
            return false;
        }
        // This question goes to the bus itself, not to the secrets service, so asking it does not
        // start one.
        const QString owner = dbusCall({"--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                        "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"});
        if (owner.contains("boolean true")) {
            const QString alias = dbusCall({"--dest=org.freedesktop.secrets", "/org/freedesktop/secrets",
                                            "org.freedesktop.Secret.Service.ReadAlias", "string:default"});
            // Without a default collection the alias reads as "/", so the longer path is what
            // shows that the login keyring is in place.
            if (alias.contains("/org/freedesktop/secrets/collection/"))
                return true;
        }
        QThread::msleep(50);
    }
    m_failure = QStringLiteral("gnome-keyring-daemon did not offer the Secret Service within a minute");
    return false;
}

// The reply lists the collections that were locked at once, so finding the login keyring's path in
// it confirms the lock. A failed call gives an empty reply and therefore false.
bool PrivateSecretService::lockKeyring() const
{
    const QString reply = dbusCall({"--dest=org.freedesktop.secrets", "/org/freedesktop/secrets",
                                    "org.freedesktop.Secret.Service.Lock",
                                    "array:objpath:/org/freedesktop/secrets/collection/login"});
    return reply.contains("/org/freedesktop/secrets/collection/login");
}

} // namespace fw::test
