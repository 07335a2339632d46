#pragma once

// The one place that decides which connection controller the program runs:
// the desktop store and the command-line worker both make theirs here.

#include "core/store/store_services.h"
#include "external/external_connection_controller.h"

#include <memory>

namespace fw {

std::unique_ptr<ExternalConnectionController> makeExternalConnectionController(const ExternalRuntime& runtime);

// The same controller with some of its services given (a keychain of the
// caller's, say); every service left empty is the desktop program's own.
std::unique_ptr<ExternalConnectionController> makeConnectionControllerWith(const ExternalRuntime& runtime,
                                                                           ConnectionControllerServices services);

} // namespace fw
