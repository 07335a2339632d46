#pragma once

// The one line that says when a task is due, opens or takes place, and when
// an exam takes place, built on demand from the item's document.
//
// The task text has a Chinese path and an English path that differ in the
// order of their checks and in their forms, not just in their words. The
// assessment text has one path: its date patterns switch to English, its
// fixed words stay Chinese in both languages.

#include "json_document.h"
#include "platform/clock.h"
#include "ui_language_preference.h"

#include <QString>

namespace fw {

// Chinese, first rule that applies:
//   unverified calendar event: "事件时间待核验", or relativeDayTimeText of the
//     start, the end suffix, " · 事件时间" (今天 14:00 – 15:30 · 事件时间);
//   due_date_conflict: "截止时间信息不一致";
//   external_task_status "not_open" with a parsable external_open_at:
//     relativeDayTimeText of it + " 开放";
//   parsable due_at_utc: day word (今天/明天/M月d日), period word (凌晨 <6,
//     上午 <12, 下午 <18, 晚上), 12-hour h:mm, " 截止" (今天下午3:00 截止);
//   empty due_date_local: "未说明截止时间";
//   else "建议 " (deadline_type "recommended") or "截止 ", the day as
//     "M月D日" when due_date_local has three "-" pieces (unchecked, so
//     2026-02-30 gives 2月30日) or the text unchanged, " · 未注明时间".
// English, first rule that applies:
//   due_date_conflict: "Sources disagree on time";
//   not_open with a parsable opening: "Opens " + stamp (Opens Mar 5, 9:00 AM);
//   unverified calendar event: the start as a stamp, or "Event time unverified";
//   parsable due_at_utc: "Today" / "Tomorrow" / "Mar 5", " · ", "3:00 PM";
//   a valid day key in due_date_local: "Mar 5 · time unspecified";
//   else "Deadline unspecified".
QString taskTimeText(const Json& task, const UILanguagePreference& preference = UILanguagePreference::shared(),
                     const Clock& clock = Clock::current());

// First rule that applies:
//   parsable start_at: "3月5日 周四 · 14:00", then "–" and the end as "HH:mm"
//     on the same day or "M月d日 HH:mm" on another (in English the start reads
//     "Thu, Mar 5 · 2:00 PM" and a same-day end still "16:00");
//   assessment_date with three "-" pieces: "3月5日 · 时间待公布";
//   parsable due_at: "3月5日 周四 · 14:00 截止（非开考时间）";
//   else "考试日期与时间待公布".
QString assessmentTimeText(const Json& assessment,
                           const UILanguagePreference& preference = UILanguagePreference::shared(),
                           const Clock& clock = Clock::current());

} // namespace fw
