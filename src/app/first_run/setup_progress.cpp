#include "setup_progress.h"

#include "setup_messages.h"

#include "core/project_documents.h"
#include "core/store/whistle_store.h"
#include "platform/clock.h"
#include "platform/serial_queue.h"

#include <QFile>

#include <chrono>
#include <memory>

namespace fw {
namespace {

using namespace std::chrono_literals;

constexpr auto kPollInterval = 1s;
constexpr const char* kHolderName = "fwSetupProgressPoll";

// Holds the pending poll as a child of the store: the timer dies with the
// store, which cancels it, so a poll never reaches a destroyed store.
class PollHolder final : public QObject {
public:
    explicit PollHolder(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(kHolderName)); }
    std::unique_ptr<ClockTimer> timer;
};

PollHolder& pollHolder(WhistleStore& store)
{
    auto* holder = dynamic_cast<PollHolder*>(
        store.findChild<QObject*>(QLatin1String(kHolderName), Qt::FindDirectChildrenOnly));
    return holder ? *holder : *new PollHolder(&store);
}

} // namespace

void scheduleSetupPoll(WhistleStore& store)
{
    QPointer<WhistleStore> weak(&store);
    pollHolder(store).timer = store.clock().schedule(kPollInterval, false, [weak] {
        if (weak && weak->connecting())
            pollSetupProgress(*weak);
    });
}

void pollSetupProgress(WhistleStore& store)
{
    const QString path = store.documentURL(QLatin1String(setup::kProgressDocument));
    QPointer<WhistleStore> weak(&store);
    runOnGlobalQueue([path, weak] {
        std::optional<Json> progress = readSetupProgress(path);
        runOnMainThread([weak, progress = std::move(progress)] { applySetupProgress(weak, progress); });
    });
}

std::optional<Json> readSetupProgress(const QString& path)
{
    return readJSONDocument(path, FileKind::SetupProgress);
}

void applySetupProgress(const QPointer<WhistleStore>& store, const std::optional<Json>& progress)
{
    if (!store || !store->connecting())
        return;
    if (progress)
        store->setSetupStage(stringValue(*progress, "message"));
    scheduleSetupPoll(*store);
}

} // namespace fw
