#include "schedule/schedule_error.h"

#include "core/bilingual_text.h"

namespace fw {

namespace {

struct ErrorText {
    ScheduleErrorCode code;
    const char* chinese;
    const char* english;
};

constexpr ErrorText errorTexts[] = {
    {ScheduleErrorCode::FileTooLarge, "课表文件过大，请使用 40 MB 以内的图片或 PDF。",
     "Schedule file is too large. Use an image or PDF under 40 MB."},
    {ScheduleErrorCode::PdfUnreadable, "PDF 无法读取、已加密或超过 20 页，请使用课表所在页面。",
     "The PDF cannot be read, is encrypted, or exceeds 20 pages. Use the timetable page only."},
    {ScheduleErrorCode::ImageUnreadable, "无法读取这张图片，请换一张清晰的 PNG 或 JPG。",
     "Cannot read this image. Try a clear PNG or JPG."},
};

} // namespace

ReadError makeScheduleError(ScheduleErrorCode code)
{
    for (const ErrorText& text : errorTexts) {
        if (text.code == code) {
            return ReadError{scheduleErrorDomain, int(code),
                             bilingualText(QString::fromUtf8(text.chinese), QString::fromUtf8(text.english)), QString()};
        }
    }
    // Code 4 belongs to the engine exchange, which words its own failure.
    return ReadError{scheduleErrorDomain, int(code), QString(), QString()};
}

} // namespace fw
