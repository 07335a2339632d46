#pragma once

// The error domain of the timetable import: the file reader's refusals and
// the personal-context exchange's failures share it.

#include "platform/read_error.h"

#include <QString>

namespace fw {

inline const QString scheduleErrorDomain = QStringLiteral("Schedule");

// The personal-context module answered with a failure (its "error" text, or
// a non-zero exit status).
inline constexpr int personalContextFailedCode = 4;

// The sentences of the file reader's own refusals, in both interface
// languages. The import keeps a refusal as its other failures, in Chinese
// with the English known for when it is shown (scheduleFailureMessage).
namespace ScheduleRefusalWording {
inline const ErrorWording fileTooLarge{QStringLiteral("课表文件过大，请使用 40 MB 以内的图片或 PDF。"),
                                       QStringLiteral("Schedule file is too large. Use an image or PDF under 40 MB.")};
inline const ErrorWording pdfUnreadable{
    QStringLiteral("PDF 无法读取、已加密或超过 20 页，请使用课表所在页面。"),
    QStringLiteral("The PDF cannot be read, is encrypted, or exceeds 20 pages. Use the timetable page only.")};
inline const ErrorWording imageUnreadable{QStringLiteral("无法读取这张图片，请换一张清晰的 PNG 或 JPG。"),
                                          QStringLiteral("Cannot read this image. Try a clear PNG or JPG.")};
// A sound file whose reading ran out of the reader's time: the file is not
// at fault, its length is.
inline const ErrorWording readTookTooLong{
    QStringLiteral("读取课表用时过长，已停止。请只保留课表所在页面，或换一张更清晰的图片。"),
    QStringLiteral("Reading the timetable took too long and was stopped. Keep only the timetable pages, or use a "
                   "clearer image.")};
// ... or out of the memory the reader may take.
inline const ErrorWording readTooLarge{
    QStringLiteral("课表内容过多，无法在这台电脑上读取。请只保留课表所在页面，或换一张较小的图片。"),
    QStringLiteral("The timetable holds too much to read on this computer. Keep only the timetable pages, or use a "
                   "smaller image.")};
} // namespace ScheduleRefusalWording

} // namespace fw
