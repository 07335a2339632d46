#pragma once

namespace fw {

// Examines the command line and runs the desktop application or one of the
// command-line modes; returns the process exit status.
int runProgram(int argc, char** argv);

} // namespace fw
