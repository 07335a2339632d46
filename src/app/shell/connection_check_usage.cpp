#include "connection_check_usage.h"

#include "core/project_documents.h"
#include "platform/bundle.h"
#include "platform/serial_queue.h"
#include "product/beta_usage_state.h"
#include "product/beta_usage_store.h"
#include "product/services/telemetry/product_telemetry_client.h"

#include <memory>

namespace fw {

std::function<void(const QString&, bool, const QDateTime&, std::function<void()>)>
connectionCheckUsageRecorder(const QString& project)
{
    // The controller's own usage store, made on first use and kept.
    auto store = std::make_shared<std::shared_ptr<LockedBetaUsageStore>>();
    return [project, store](const QString& operation, bool succeeded, const QDateTime& at, std::function<void()> done) {
        if (ProductTelemetryClient* client = ProductTelemetryClient::current())
            client->recordSyncResult(operation, ProductSyncKind::external,
                                     succeeded ? ProductOutcome::success : ProductOutcome::failure);
        if (!*store) {
            const QString version = Bundle::infoString("CFBundleShortVersionString");
            const QString build = Bundle::infoString("CFBundleVersion");
            *store = std::make_shared<LockedBetaUsageStore>(
                documentURL(project, QStringLiteral("beta_telemetry")),
                version.isEmpty() ? QStringLiteral("development") : version,
                build.isEmpty() ? QStringLiteral("unknown") : build);
        }
        const double seconds = at.toMSecsSinceEpoch() / 1000.0;
        (*store)->update(false, true, [operation, succeeded, seconds](BetaUsageState& state) {
            state.recordSyncResult(operation, QStringLiteral("external"), succeeded, seconds);
        });
        // The completion follows the usage update queued for the run.
        betaUsageQueue().async([done] { runOnMainThread(done); });
    };
}

} // namespace fw
