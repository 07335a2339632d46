#pragma once

// One external source action of the engine ("--external-source-action" with
// a JSON request on standard input): the confirmation of a manual score
// import, the grade score import and the connection steps hand their
// requests to the engine this way.

#include "core/json_document.h"
#include "core/store/store_services.h"

#include <QString>

namespace fw {

struct EngineSourceActionOutcome {
    bool succeeded = false; // exit status 0
    // The engine started and took the request; false when there is no
    // bundle, the request cannot be written as JSON or the start failed.
    bool ran = false;
    // The engine's standard output, trimmed; when empty, "已更新" after
    // success and "暂未保存，请稍后重试。" otherwise. Not yet redacted.
    QString message;
};

// Runs the engine and waits for it. Blocking; never on the main thread.
EngineSourceActionOutcome runEngineSourceAction(const ExternalRuntime& runtime, const Json& request);

} // namespace fw
