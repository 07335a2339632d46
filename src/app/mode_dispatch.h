#pragma once

#include "program_arguments.h"

#include <optional>

namespace fw {

// The command-line roles of the main program, tested in a fixed order
// before any application object exists (so Qt's own options never take part
// in the choice). Returns the exit status of the role that applied, or
// nothing when the desktop application should start.
std::optional<int> runCommandLineRole(const ProgramArguments& arguments);

} // namespace fw
