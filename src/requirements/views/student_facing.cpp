#include "student_facing.h"

#include "core/bundle_flag.h"

#include <atomic>

namespace fw {

namespace {

// -1 reads the bundle, 0 and 1 are a test's pinned answer.
std::atomic<int> pinned{-1};

} // namespace

bool isStudentFacingBuild()
{
    const int value = pinned.load();
    if (value >= 0)
        return value == 1;
    return bundleFlag("FernwhistleStudentFacing");
}

void setStudentFacingBuildForTesting(std::optional<bool> value)
{
    pinned.store(value ? (*value ? 1 : 0) : -1);
}

} // namespace fw
