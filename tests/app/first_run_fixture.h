#pragma once

// A live store over a project that has not been set up yet, on a fake clock,
// with a recording telemetry client and usage store, for the first-run
// connection tests.

#include "app/first_run/connection_telemetry.h"
#include "core/store/whistle_store.h"
#include "support/fake_clock.h"
#include "support/temp_project.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace fw::test {

struct RecordedResult {
    QString outcome;
    std::optional<QString> failureKind;
    bool operator==(const RecordedResult&) const = default;
};

class RecordingTelemetry final : public ConnectionTelemetry {
public:
    void recordConnectionResult(const QString& outcome, const std::optional<QString>& failureKind) override
    {
        results.push_back({outcome, failureKind});
    }
    std::vector<RecordedResult> results;
};

struct FirstValueStart {
    bool existingProfile;
    bool flag;
    QDateTime time;
};

class RecordingFirstValueUsage final : public BetaUsageStore {
public:
    explicit RecordingFirstValueUsage(std::shared_ptr<std::vector<FirstValueStart>> log) : m_log(std::move(log)) {}
    void markFirstValueStart(bool existingProfile, bool flag, const QDateTime& time) override
    {
        m_log->push_back({existingProfile, flag, time});
    }
    void recordUsageEvent(int, const QDateTime&, const AcademicCalendar&) override {}

private:
    std::shared_ptr<std::vector<FirstValueStart>> m_log;
};

// Background sync installations asked for (called on a worker thread).
struct InstallLog {
    std::mutex mutex;
    std::vector<bool> requests;
    std::vector<bool> snapshot()
    {
        const std::lock_guard lock(mutex);
        return requests;
    }
};

class FirstRunTest : public ::testing::Test {
protected:
    static constexpr int kWaitMs = 120000;

    void SetUp() override
    {
        clock.install();
        setConnectionTelemetry(telemetry);
    }

    void TearDown() override { setConnectionTelemetry({}); }

    std::unique_ptr<WhistleStore> makeStore() { return makeStore(project); }
    // A project the student has not connected yet: a configuration without
    // "setup_complete", so the store runs as a writable project.
    std::unique_ptr<WhistleStore> makeStore(const TempProject& folder)
    {
        return makeStore(folder, Json{{"product_name", "Fernwhistle"}}, [log = installs](bool enabled, const QString& path) {
            const std::lock_guard lock(log->mutex);
            log->requests.push_back(enabled);
            // Like the real installer, switching on records the job's label
            // in the project's configuration, where the store's probe reads it.
            if (enabled) {
                QFile file(path + QStringLiteral("/config.json"));
                Json config = file.open(QIODevice::ReadOnly) ? parseJsonObject(file.readAll()).value_or(Json::object())
                                                             : Json::object();
                file.close();
                config["auto_sync_enabled"] = true;
                config["launch_agent_label"] = "local.fernwhistle.beta.test";
                if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    file.write(QByteArray::fromStdString(config.dump()));
            }
        });
    }
    // The same over a given configuration, with a given agent installer.
    std::unique_ptr<WhistleStore> makeStore(const TempProject& folder, const Json& config,
                                            std::function<void(bool, const QString&)> installer)
    {
        folder.writeConfig(config);
        StoreServices services;
        // A check-mode argument keeps the automatic-sync timers and the
        // external checks out of these tests.
        services.arguments = QStringList{QStringLiteral("Fernwhistle"), QStringLiteral("--first-run-test")};
        services.clock = &clock;
        services.installBackgroundSync = std::move(installer);
        services.makeUsageStore = [log = firstValueLog](const QString&, const QString&, const QString&) {
            return std::make_shared<RecordingFirstValueUsage>(log);
        };
        auto store = std::make_unique<WhistleStore>(folder.path(), services);
        waitForIdle(*store);
        return store;
    }

    static void waitForIdle(WhistleStore& store)
    {
        ASSERT_TRUE(QTest::qWaitFor([&store] { return !store.loading(); }, kWaitMs));
        QCoreApplication::processEvents();
    }

    FakeClock clock;
    TempProject project;
    std::shared_ptr<RecordingTelemetry> telemetry = std::make_shared<RecordingTelemetry>();
    std::shared_ptr<std::vector<FirstValueStart>> firstValueLog = std::make_shared<std::vector<FirstValueStart>>();
    std::shared_ptr<InstallLog> installs = std::make_shared<InstallLog>();
};

} // namespace fw::test
