#pragma once

#include "external/external_session_vault.h"

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <mutex>
#include <vector>

namespace fw::test {

// A shell script in place of the broker, and a watchdog that records its
// intervals instead of waiting; both installed for the object's lifetime.
class FakeBroker {
public:
    // script: the body of a /bin/sh script; "$DIR" is replaced by a folder
    // the script may write to.
    explicit FakeBroker(const QString& script, bool expireAtOnce = false)
    {
        QString body = script;
        body.replace(QStringLiteral("$DIR"), m_dir.path());
        QFile file(m_dir.filePath(QStringLiteral("broker")));
        file.open(QIODevice::WriteOnly);
        file.write(("#!/bin/sh\n" + body + "\n").toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ExternalSessionVault::overrideHelperForTesting(file.fileName());
        ExternalSessionVault::overrideWatchdogForTesting(
            [this, expireAtOnce](std::chrono::seconds interval, std::function<void()> expire) {
                {
                    std::lock_guard lock(m_mutex);
                    m_intervals.push_back(interval);
                }
                if (expireAtOnce)
                    expire();
                return startThreadWatchdog(std::chrono::hours(24), [] {});
            });
    }
    ~FakeBroker()
    {
        ExternalSessionVault::overrideHelperForTesting(std::nullopt);
        ExternalSessionVault::overrideWatchdogForTesting({});
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QByteArray read(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    std::vector<std::chrono::seconds> intervals() const
    {
        std::lock_guard lock(m_mutex);
        return m_intervals;
    }

private:
    QTemporaryDir m_dir;
    mutable std::mutex m_mutex;
    std::vector<std::chrono::seconds> m_intervals;
};

// The status of the failure an operation throws; 0 when it succeeds.
template <typename Operation>
std::int32_t statusOf(Operation&& operation)
{
    try {
        operation();
        return 0;
    } catch (const ExternalSessionVault::Failure& failure) {
        return failure.status();
    }
}

} // namespace fw::test
