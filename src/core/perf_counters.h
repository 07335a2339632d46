#pragma once

// Named performance counters for profiling runs. They count only when
// FERNWHISTLE_PERF_RESULT was present at the first count of the process;
// otherwise perfCount costs one flag test.

#include <map>
#include <string>

namespace fw {

void perfCount(const char* name);
// A copy of the counters so far (empty when counting is off).
std::map<std::string, long long> perfCounts();

} // namespace fw
