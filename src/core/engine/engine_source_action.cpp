#include "engine_source_action.h"

#include "engine_environment.h"
#include "engine_run.h"
#include "platform/bundle.h"

namespace fw {

EngineSourceActionOutcome runEngineSourceAction(const ExternalRuntime& runtime, const Json& request)
{
    EngineSourceActionOutcome outcome;
    const QString resources = Bundle::resourcesPath();
    QByteArray input;
    try {
        input = QByteArray::fromStdString(request.dump());
    } catch (const Json::exception&) {
        input.clear();
    }
    if (!resources.isEmpty() && !input.isEmpty()) {
        EngineInvocation invocation =
            engineCommandInvocation(runtime.python, runtime.project, resources, QStringLiteral("--external-source-action"));
        invocation.standardInput = input;
        invocation.output = EngineInvocation::Output::StdoutOnly;
        const EngineResult result = runEngineBlocking(invocation);
        outcome.ran = result.launched && !result.inputFailed;
        outcome.succeeded = result.succeeded();
        outcome.message = decodeEngineOutput(result.output).trimmed();
    }
    if (outcome.message.isEmpty())
        outcome.message = outcome.succeeded ? QStringLiteral("已更新") : QStringLiteral("暂未保存，请稍后重试。");
    return outcome;
}

} // namespace fw
