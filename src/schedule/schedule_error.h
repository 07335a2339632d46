#pragma once

// The timetable reader's own refusals, in the "Schedule" error domain.

#include "core/schedule_error_domain.h"
#include "platform/read_error.h"

namespace fw {

enum class ScheduleErrorCode {
    FileTooLarge = 1,
    PdfUnreadable = 2,
    ImageUnreadable = 3,
    PersonalContextFailed = 4,
};

// The error with its description in the interface language of the moment.
ReadError makeScheduleError(ScheduleErrorCode code);

} // namespace fw
