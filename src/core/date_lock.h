#pragma once

#include <mutex>

namespace fw::detail {

// One lock for the parsed-date cache and the formatter cache: ICU formatters
// are not safe to share between threads, and loads parse and format on the
// load queue while views format on the main thread.
std::mutex& dateLock();

} // namespace fw::detail
