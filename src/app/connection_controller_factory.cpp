#include "connection_controller_factory.h"

#include "external/engine_connection_controller.h"

namespace fw {

std::unique_ptr<ExternalConnectionController> makeExternalConnectionController(const ExternalRuntime& runtime)
{
    return std::make_unique<EngineConnectionController>(runtime);
}

} // namespace fw
