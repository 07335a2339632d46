#include "perf_counters.h"

#include <QtGlobal>
#include <mutex>

namespace fw {
namespace {

std::mutex countersMutex;
std::map<std::string, long long>& counters()
{
    static std::map<std::string, long long> values;
    return values;
}

bool countingEnabled()
{
    static const bool enabled = qEnvironmentVariableIsSet("FERNWHISTLE_PERF_RESULT");
    return enabled;
}

} // namespace

void perfCount(const char* name)
{
    if (!countingEnabled())
        return;
    std::lock_guard lock(countersMutex);
    ++counters()[name];
}

std::map<std::string, long long> perfCounts()
{
    std::lock_guard lock(countersMutex);
    return counters();
}

} // namespace fw
