// Keeping the data fresh without being asked: the automatic sync decision of
// the store's timers and wake-ups, the probe of the background sync agent,
// and the reinstall of the agents when their application copy is outdated.
#include "sync_runs.h"

#include "core/platform_error.h"
#include "platform/agent_manager.h"
#include "platform/bundle.h"
#include "platform/property_list.h"
#include "platform/serial_queue.h"
#include "whistle_store.h"

#include <QDir>

namespace fw {
namespace {

// The identifier the agent installer gives the copy it makes; a copy with
// another identifier is not ours to replace.
const QString kInstalledCopyIdentifier = QStringLiteral("local.fernwhistle.beta");

std::optional<QString> shortVersion(const Json& info)
{
    const Json* value = member(info, "CFBundleShortVersionString");
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

// Info.plist of the application copy the agent installer places in the
// user's home folder.
QString installedCopyInfoPath()
{
    return QDir::homePath() + QStringLiteral("/.local/lib/fernwhistle/Resources/Info.plist");
}

} // namespace

void WhistleStore::autoSyncIfDue(const QString& source)
{
    m_autoSyncRequests.append(source);
    // There is no time threshold here: the engine decides how much a fast
    // run does. Every refusal is silent.
    if (!dailyWritesEnabled() || setupNeeded() || connecting() || m_processRunning || m_generation.isEmpty())
        return;
    startEngineSync(false, true, source, {});
}

void WhistleStore::refreshAutomaticStatus(std::function<void()> completion)
{
    if (!dailyWritesEnabled()) {
        setAutomaticEnabled(false);
        if (completion)
            completion();
        return;
    }
    checkBackgroundAgent(stringValue(m_state.config, "launch_agent_label"), std::move(completion));
}

void WhistleStore::checkBackgroundAgent(const QString& label, std::function<void()> completion)
{
    // No label: no background job was ever installed, and a question about a
    // nameless unit could only be answered "no".
    if (label.isEmpty()) {
        setAutomaticEnabled(false);
        if (completion)
            completion();
        return;
    }
    const QString target = backgroundAgentTarget(label);
    QPointer<WhistleStore> self(this);
    runOnGlobalQueue([target, self, completion = std::move(completion)]() mutable {
        // Output is not read; a manager that cannot run reads as not loaded.
        const std::optional<int> status = AgentManager::current().run({QStringLiteral("print"), target});
        const bool loaded = status && *status == 0;
        runOnMainThread([self, loaded, completion = std::move(completion)] {
            if (!self)
                return;
            self->setAutomaticEnabled(loaded);
            if (completion)
                completion();
        });
    });
}

bool WhistleStore::isBackgroundCopyOutdated(const Json& config) const
{
    if (qgetenv("FERNWHISTLE_TESTING") == "1")
        return false;
    if (!strictBoolValue(config, "setup_complete") || !strictBoolValue(config, "auto_sync_enabled"))
        return false;
    const auto installed = readPropertyListFile(installedCopyInfoPath());
    if (!installed || !installed->is_object())
        return false;
    const Json* identifier = member(*installed, "CFBundleIdentifier");
    if (!identifier || !identifier->is_string()
        || QString::fromStdString(identifier->get<std::string>()) != kInstalledCopyIdentifier)
        return false;
    const auto installedVersion = shortVersion(*installed);
    const auto runningVersion = shortVersion(Bundle::infoDictionary());
    if (installedVersion && runningVersion)
        return *installedVersion != *runningVersion;
    return installedVersion.has_value() != runningVersion.has_value();
}

void WhistleStore::updateBackgroundSync(bool enabled)
{
    if (scheduleBusy())
        return;
    setScheduleBusy(true);
    setBackgroundSyncReason(std::nullopt);
    const auto installer = m_services.installBackgroundSync;
    const QString project = m_project;
    QPointer<WhistleStore> self(this);
    runOnGlobalQueue([installer, project, enabled, self] {
        bool ok = false;
        OptionalText message;
        OptionalText reason;
        if (installer) {
            try {
                installer(enabled, project);
                ok = true;
            } catch (const PlatformError& error) {
                message = error.localizedDescription();
                const QString said = stringValue(error.userInfo(), kLocalizedFailureReasonKey);
                if (!said.isEmpty())
                    reason = said;
            } catch (...) {
                // Not an error meant for the student: fail without a message.
            }
        }
        runOnMainThread([self, ok, message, reason] {
            if (!self)
                return;
            if (ok)
                self->finishBackgroundInstall();
            else
                self->failBackgroundInstall(message, reason);
        });
    });
}

void WhistleStore::finishBackgroundInstall()
{
    setScheduleBusy(false);
    // The installer may have written a new agent label into config.json:
    // probe with the reloaded configuration.
    QPointer<WhistleStore> self(this);
    startLoad([self] {
        if (self)
            self->refreshAutomaticStatus();
    });
}

void WhistleStore::failBackgroundInstall(const OptionalText& message, const OptionalText& reason)
{
    setScheduleBusy(false);
    setBackgroundSyncReason(reason);
    if (message) {
        m_backgroundInstallMessage = *message;
        setError(message);
    }
    refreshAutomaticStatus();
}

OptionalText WhistleStore::syncError() const
{
    if (error() && !m_backgroundInstallMessage.isEmpty() && *error() == m_backgroundInstallMessage)
        return std::nullopt;
    return error();
}

} // namespace fw
