#include "connection_controller_factory.h"

#include "external/agent/external_grades_agent.h"
#include "external/external_connection_controller.h"
#include "external/login/browser_connection_reader.h"
#include "shell/connection_check_usage.h"

namespace fw {

std::unique_ptr<ExternalConnectionController> makeExternalConnectionController(const ExternalRuntime& runtime)
{
    ConnectionControllerServices connection;
    connection.surfaces = desktopConnectionSurfaces();
    connection.recordCheckUsage = connectionCheckUsageRecorder(runtime.project);
    connection.ensureExternalGradesAgent = [runtime] { ensureExternalGradesAgent(runtime); };
    return std::make_unique<external::ExternalConnectionController>(runtime, connection);
}

} // namespace fw
