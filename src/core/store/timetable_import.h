#pragma once

// The timetable import's sentences and the values it builds; the flow that
// uses them is TimetableImport (timetable_import_flow.h).

#include "core/json_document.h"
#include "platform/confirmation_alert.h"
#include "platform/read_error.h"

#include <QDateTime>
#include <QString>

#include <utility>
#include <vector>

namespace fw {

// The flow's messages, in Chinese; scheduleMessageText gives them in the
// interface language.
namespace ScheduleMessages {
inline const QString readOnly = QStringLiteral("只读浏览不修改个人课表。");
inline const QString parseFailed = QStringLiteral("本地解析失败，请换一份文件或手动添加。原课表未被修改。");
inline const QString checkingLocations = QStringLiteral("正在只读检查 Canvas Section 地点…");
inline const QString locationCheckFailed = QStringLiteral("Canvas 地点检查未完成；保留原课表内容。");
inline const QString someSourcesUnreachable = QStringLiteral("部分 Canvas 来源不可访问；未找到地点不代表学校未公布。");
inline const QString review = QStringLiteral("请逐项核对。重叠课程全部保留；时间和地点来源显示在各项下方。");
inline const QString nothingRecognised
    = QStringLiteral("未能可靠识别课程。可以手动添加，或取消后换一张清晰课表。原课表未被修改。");
inline const QString rechecked = QStringLiteral("匹配已更新，请确认未识别字段和 Section 冲突。");
// The student kept the saved timetable rather than empty it.
inline const QString scheduleKept = QStringLiteral("已保留原课表，未作修改。");
} // namespace ScheduleMessages

// The message a failure of the import leaves as `scheduleMessage`: the
// program's own sentence in Chinese, as the flow's own messages are kept,
// with its English remembered for scheduleMessageText; the words of
// whoever failed (the engine's) as they came. So a failure shown before a
// change of the interface language is shown in the new one after it.
QString scheduleFailureMessage(const ReadError& error);
// The program's sentences left by failures so far: Chinese, English.
std::vector<std::pair<QString, QString>> scheduleFailureSentences();

// The text shown with the file panel, in the interface language.
QString scheduleChooserMessage();
// The file panel's title: what the student set out to do, the import
// button's own words.
QString scheduleChooserTitle();

// A confirmed timetable with at least one meeting.
bool hasConfirmedSchedule(const Json& personalSchedule);
// The meetings a timetable gives the student: those of a confirmed
// timetable, counted as the Schedule page reads them; 0 for any other.
qsizetype confirmedMeetingCount(const Json& personalSchedule);
// The question before a confirmation would take the saved meetings away
// and save none in their place, in the interface language. Its first
// button empties the timetable; the other, the default, keeps it.
ConfirmationAlert emptyingScheduleAlert(qsizetype savedMeetings);

// Whether the file is read as a PDF: its extension, in any case.
bool isSchedulePdfPath(const QString& path);

// The source metadata of an imported file: its name, how it was read and
// when, as an internet date-time in UTC without fractional seconds.
Json importedScheduleSource(const QString& path, const QDateTime& now);

// The pretty-printed, key-sorted form personal_schedule.json is saved in,
// with "/" written as "\/"; empty when the value has no JSON form.
QByteArray personalScheduleBytes(const Json& schedule);

} // namespace fw
