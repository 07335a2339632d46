#pragma once

// The embedded web engine (WebKitGTK) inside the Qt program. GTK and WebKit
// deliver their signals through GLib's default main context, which Qt's
// event loop runs on Linux; so browser objects live on the main thread and
// need no thread of their own. GTK is initialised once, lazily, when the
// first browser is made: a program run that never browses never touches
// the display through GTK.

#include <chrono>

namespace fw {

// The one script world that holds everything the program injects. A page's
// own scripts cannot see it, so they can neither call the program's
// message handler nor patch the builtins the injected readers use.
inline constexpr const char* kProgramScriptWorld = "fernwhistle";

// Whether browsers can be made in this process: called on the main
// thread, Qt runs GLib's event loop, and GTK initialised (a display is
// reachable). The first call removes the web inspector's server variables
// from the environment, names the program to GTK ("Fernwhistle", as screen
// readers then call its windows) and initialises GTK; later calls answer
// at once.
bool ensureWebRuntime();

// Whether Qt's event dispatcher on this thread is GLib's, so that GLib
// sources (GTK, WebKit) run while Qt's loop runs.
bool qtRunsGLibEventLoop();

// How long WebKit may take to end its processes by itself at the end of a
// run: a page's process ends once its last view is gone, the network
// process once its last session is, writing out cookies and storage first.
inline constexpr std::chrono::seconds kWebProcessEndGrace{5};

// Ends the web engine's processes before the program exits: otherwise a
// page's process whose script is busy when the program ends runs on after
// it, and the network process may too. Called on the main thread once the
// browsers, their views and sessions have been let go, after the event
// loop has returned: runs GLib's main context, so that WebKit lets its
// processes go, until none is left or the grace is over; kills what is
// left (a page that never yields) and waits until it has ended. Does
// nothing when no browser was ever made in this process.
void endWebProcesses(std::chrono::milliseconds grace = kWebProcessEndGrace);

} // namespace fw
