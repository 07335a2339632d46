/*
 * Checks the address and token from the store, marks the store as connecting, and starts the setup
 * process on a global queue. Refused input ends with a message before any connecting state is set,
 * so the form stays usable.
 */
#include "canvas_connection.h"

#include "setup_messages.h"
#include "setup_process.h"
#include "setup_progress.h"

#include "core/canvas_host.h"
#include "core/store/whistle_store.h"
#include "platform/clock.h"
#include "platform/serial_queue.h"

namespace fw {

void connectCanvas(WhistleStore& store)
{
    if (store.connecting())
        return;

    QString origin;
    try {
        origin = normalizeCanvasHost(store.setupURL());
    } catch (const PlatformError& error) {
        store.setSetupMessage(error.localizedDescription());
        return;
    }
    if (store.setupToken().trimmed().isEmpty()) {
        store.setSetupMessage(QString::fromUtf8(setup::kTokenMissingMessage));
        return;
    }

    // The normalised address goes back into the store, so the form shows what is really used.
    store.setSetupURL(origin);
    store.setSetupMessage(std::nullopt);
    store.setConnecting(true);
    store.setSetupStage(QString::fromUtf8(setup::kFirstStage));
    scheduleSetupPoll(store);

    // The launch is built here, on the main thread, because it reads the store; the worker gets
    // its own launch and a pointer that turns null if the store is destroyed.
    SetupLaunch launch = makeSetupLaunch(store, origin, store.setupToken());
    QPointer<WhistleStore> weak(&store);
    runOnGlobalQueue([launch = std::move(launch), weak]() mutable { runSetupProcess(std::move(launch), weak); });
}

void completeSetup(WhistleStore& store)
{
    store.setConnecting(false);
    store.setSetupNeeded(false);
    store.setJustSynced(store.clock().now());
    store.refreshTaskSourceCoverage();
    // A set-up project syncs in the background from now on.
    store.updateBackgroundSync(true);
}

} // namespace fw
