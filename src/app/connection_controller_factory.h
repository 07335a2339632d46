#pragma once

// The one place that decides which connection controller the program runs:
// the desktop store and the command-line worker both make theirs here.

#include "core/store/store_services.h"

#include <memory>

namespace fw {

std::unique_ptr<ExternalConnectionController> makeExternalConnectionController(const ExternalRuntime& runtime);

} // namespace fw
