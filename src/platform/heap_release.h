#pragma once

namespace fw {

// Hands the heap pages that freed memory left behind back to the system.
// The C library keeps what a large load freed (on the main heap and the
// loading thread's heap alike) for later allocations, so the program would
// stay as large as at the peak of its last load. It walks every heap, a few
// milliseconds after a large load: call it off the main thread. Does
// nothing where the C library offers no such release.
void releaseFreedHeapPages();

} // namespace fw
