#include "engine_source_action.h"

#include "core/engine/engine_run.h"
#include "platform/bundle.h"
#include "platform/serial_queue.h"

namespace fw {

std::pair<bool, QString> runEngineSourceActionBlocking(const ExternalRuntime& runtime, const Json& request)
{
    const std::pair<bool, QString> notRun{false, QStringLiteral("无法保存连接，请稍后重试。")};
    const QString resources = Bundle::resourcesPath();
    if (resources.isEmpty())
        return notRun;
    EngineInvocation invocation;
    invocation.interpreter = runtime.python;
    invocation.project = runtime.project;
    invocation.module = resources + QStringLiteral("/engine/engine.pyc");
    invocation.flags = {QStringLiteral("--external-source-action")};
    invocation.environment = engineEnvironment(runtime.project);
    invocation.output = EngineInvocation::Output::StdoutOnly;
    try {
        invocation.standardInput = QByteArray::fromStdString(request.dump());
    } catch (const Json::exception&) {
        // A text that is not UTF-8 cannot be written as JSON.
        return notRun;
    }
    const EngineResult result = runEngineBlocking(invocation);
    if (!result.launched || result.inputFailed)
        return notRun;
    const bool ok = result.succeeded();
    const QString output = decodeEngineOutput(result.output).trimmed();
    if (!output.isEmpty())
        return {ok, output};
    return {ok, ok ? QStringLiteral("已更新") : QStringLiteral("暂未保存，请稍后重试。")};
}

void runEngineSourceAction(const ExternalRuntime& runtime, const Json& request, EngineSourceActionCompletion completion)
{
    runOnGlobalQueue([runtime, request, completion = std::move(completion)] {
        const auto [ok, message] = runEngineSourceActionBlocking(runtime, request);
        runOnMainThread([completion, ok = ok, message = message] {
            if (completion)
                completion(ok, message);
        });
    });
}

} // namespace fw
