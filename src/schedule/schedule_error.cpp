/*
 * One table pairs refusal codes with their wording, and both the membership test and the error
 * maker walk it, so a code added there is recognised and worded at once.
 */
#include "schedule/schedule_error.h"

namespace fw {

namespace {

struct ErrorText {
    ScheduleErrorCode code;
    // Held by reference, so the wording bound here must outlive the table.
    const ErrorWording& wording;
};

const ErrorText errorTexts[] = {
    {ScheduleErrorCode::FileTooLarge, ScheduleRefusalWording::fileTooLarge},
    {ScheduleErrorCode::PdfUnreadable, ScheduleRefusalWording::pdfUnreadable},
    {ScheduleErrorCode::ImageUnreadable, ScheduleRefusalWording::imageUnreadable},
    {ScheduleErrorCode::ReadTookTooLong, ScheduleRefusalWording::readTookTooLong},
    {ScheduleErrorCode::ReadTooLarge, ScheduleRefusalWording::readTooLarge},
};

} // namespace

bool isScheduleRefusalCode(int code)
{
    // A code without a row, such as 0 or 4, falls through to false.
    for (const ErrorText& text : errorTexts) {
        if (int(text.code) == code)
            return true;
    }
    return false;
}

ReadError makeScheduleError(ScheduleErrorCode code)
{
    for (const ErrorText& text : errorTexts) {
        if (text.code == code)
            return ReadError::worded(scheduleErrorDomain, int(code), text.wording);
    }
    // Code 4 belongs to the engine exchange, which words its own failure.
    return ReadError{scheduleErrorDomain, int(code), QString(), QString()};
}

} // namespace fw
