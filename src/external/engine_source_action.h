#pragma once

// One external source action of the engine: "engine.pyc
// --external-source-action" with the request as compact JSON on standard
// input, in the project folder, with the engine environment. The engine
// alone edits its connection registry; its standard output is the
// student-facing answer.

#include "core/json_document.h"
#include "core/store/store_services.h"

#include <QString>
#include <functional>

namespace fw {

using EngineSourceActionCompletion = std::function<void(bool ok, const QString& message)>;

// Runs the action on the global queue and calls the completion on the main
// thread, exactly once: ok for exit status 0; the message is the trimmed
// output, or "已更新" / "暂未保存，请稍后重试。" when it is empty, or
// "无法保存连接，请稍后重试。" when the engine could not be run at all.
void runEngineSourceAction(const ExternalRuntime& runtime, const Json& request, EngineSourceActionCompletion completion);

// The same run on the calling thread (never the main thread), returning
// what the completion receives.
std::pair<bool, QString> runEngineSourceActionBlocking(const ExternalRuntime& runtime, const Json& request);

} // namespace fw
