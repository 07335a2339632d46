#pragma once

// Browser tests need an X display for GTK. When the test runs without one
// (as it does under CTest), a private Xvfb server is started for the test
// program, found through -displayfd so that parallel tests never pick the
// same display number, and stopped when the program ends. Also lets the
// web engine run without its sandbox when the tests run as root.

namespace fw::test {

// True when DISPLAY names a reachable display afterwards.
bool ensureVirtualDisplay();

} // namespace fw::test
