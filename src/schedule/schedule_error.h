#pragma once

// The timetable reader's own refusals, in the "Schedule" error domain.

#include "platform/read_error.h"

namespace fw {

inline const QString scheduleErrorDomain = QStringLiteral("Schedule");

enum class ScheduleErrorCode {
    FileTooLarge = 1,
    PdfUnreadable = 2,
    ImageUnreadable = 3,
    PersonalContextFailed = 4,
};

// The error with its description in the interface language of the moment.
ReadError makeScheduleError(ScheduleErrorCode code);

} // namespace fw
