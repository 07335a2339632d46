#include "engine_source_action.h"

#include "core/engine/engine_source_action.h"
#include "platform/serial_queue.h"

namespace fw {

std::pair<bool, QString> runEngineSourceActionBlocking(const ExternalRuntime& runtime, const Json& request)
{
    const EngineSourceActionOutcome outcome = fw::runEngineSourceAction(runtime, request);
    if (!outcome.ran)
        return {false, QStringLiteral("无法保存连接，请稍后重试。")};
    return {outcome.succeeded, outcome.message};
}

void runEngineSourceAction(const ExternalRuntime& runtime, const Json& request, EngineSourceActionCompletion completion)
{
    // The completion moves on to the main thread, never copied: what it
    // holds (a sign-in's browser among it) must go there, not on the queue.
    runOnGlobalQueue([runtime, request, completion = std::move(completion)]() mutable {
        const auto [ok, message] = runEngineSourceActionBlocking(runtime, request);
        runOnMainThread([completion = std::move(completion), ok = ok, message = message] {
            if (completion)
                completion(ok, message);
        });
    });
}

} // namespace fw
