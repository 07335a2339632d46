#include "temporal_index.h"

namespace fw {

TemporalAcademicIndex buildTemporalIndex(const JsonList&, const JsonList&)
{
    return {};
}

} // namespace fw
