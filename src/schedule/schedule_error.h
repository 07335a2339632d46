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
    // A read stopped by the reader's processor or real-time limit.
    ReadTookTooLong = 5,
    // A read stopped by the reader's memory or output limit.
    ReadTooLarge = 6,
};

// Whether code is one of the reader's own refusals (every code but the
// engine exchange's).
bool isScheduleRefusalCode(int code);

// The error, worded in both interface languages (see read_error.h).
ReadError makeScheduleError(ScheduleErrorCode code);

} // namespace fw
