/*
 * Turns a task's JSON document into the bilingual texts of its card, and decides when a card on
 * screen counts as a Today page open. taskCardTexts gathers the results of the status, note,
 * source and link functions above it, so a view that calls one of them directly shows the same
 * words as the card. Those functions are chains of early returns in which the order of the tests
 * is the priority: moving one changes which text wins. The present moment comes from the clock
 * passed in. The only state kept between calls is in TodayOpenReporter, which remembers visibility
 * and the last sync moment.
 */
#include "task_wording.h"

#include "core/character_count.h"

#include "calendar_days.h"
#include "core/academic_calendar.h"
#include "core/academic_dates.h"
#include "core/bilingual_text.h"
#include "core/time_texts.h"
#include "core/label_table.h"
#include "link_rules.h"

#include <QTextBoundaryFinder>

namespace fw {
namespace {

// Consulted only while the completion state is "pending". A status not listed here falls through
// to the completion state table, so such a task reads as pending with completion unverified.
constexpr LabelEntry kPendingExternalStatusTexts[] = {
    {u"not_open", u"尚未开放", u"Not open yet"},
    {u"in_progress", u"进行中", u"In progress"},
    {u"open", u"已开放", u"Open"},
    {u"closed", u"已关闭", u"Closed"},
    {u"unknown", u"状态待核验", u"State unverified"},
};

// "verified_submitted" has no entry because its text carries the platform's name and is put
// together in taskStatusText before this lookup.
constexpr LabelEntry kCompletionStateTexts[] = {
    {u"pending", u"待处理 · 完成情况待核验", u"Pending · completion unverified"},
    {u"unknown", u"完成情况待核验", u"Completion unverified"},
    {u"user_completed", u"已完成", u"Complete"},
    {u"verified_completed", u"已验证完成", u"Verified complete"},
    {u"ignored", u"已忽略", u"Ignored"},
    {u"not_applicable", u"不适用", u"Not applicable"},
    {u"completion_conflict", u"完成状态需要确认", u"Completion needs review"},
};

} // namespace

QString taskStatusText(const TaskItem& task)
{
    const Json& data = task.data;
    if (task.isUnverifiedCalendarEvent())
        return bilingualText(u"日历事件 · 行动要求待核验", u"Calendar event · required action unverified");
    const QString type = stringValue(data, "type");
    const QString state = stringValue(data, "completion_state");
    // An elapsed requirement says so even when it was ignored. Before that, "ignored" and
    // "not_applicable" fall through to their plain table texts, while every other state keeps the
    // unverified wording.
    if (type == u"official_schedule_requirement") {
        if (stringValue(data, "official_requirement_state") == u"elapsed_verified")
            return bilingualText(u"日程截止已过 · 完成/逾期窗口待核验",
                        u"Schedule deadline passed · completion and late window unverified");
        if (state != u"ignored" && state != u"not_applicable")
            return bilingualText(u"日程要求 · 完成情况待核验", u"Schedule requirement · completion unverified");
    }
    if (state == u"verified_submitted") {
        QString source = stringValue(objectValue(data, "completion_verification"), "source");
        if (source.isEmpty())
            source = QStringLiteral("Canvas");
        // The source name is shown as stored and only the suffix is translated; the suffix starts
        // with a space, giving "Canvas submitted".
        return source + bilingualText(u" 已提交", u" submitted");
    }
    if (state == u"pending") {
        if (const auto external = labelFor(kPendingExternalStatusTexts, stringValue(data, "external_task_status")))
            return *external;
    }
    if (const auto stateText = labelFor(kCompletionStateTexts, state))
        return *stateText;
    // Reached only when the state is missing or not in the table, so a task that counts as
    // resolved on other grounds still gets a finished text.
    if (task.isResolved())
        return bilingualText(u"Canvas 已提交 / 豁免", u"Canvas submitted / excused");
    return bilingualText(u"完成情况待核验", u"Completion unverified");
}

// Settled facts come before pressing ones: a resolved task never gets a deadline colour, and a
// disputed due date is flagged before that date is used for urgency. An external status also comes
// before the due time, so such a task shows its status in the secondary tone even when it is due
// within the hour.
ToneText taskStatusBadge(const TaskItem& task, const Clock& clock)
{
    const Json& data = task.data;
    if (task.isUnverifiedCalendarEvent())
        return {bilingualText(u"日历事件", u"Calendar event"), Tone::Secondary};
    if (task.isResolved()) {
        const QString state = stringValue(data, "completion_state");
        const bool quiet = state == u"ignored" || state == u"not_applicable";
        return {taskStatusText(task), quiet ? Tone::Secondary : Tone::Green};
    }
    if (lenientBoolValue(data, "due_date_conflict"))
        return {bilingualText(u"截止时间待核对", u"Deadline needs review"), Tone::Orange};
    if (!stringValue(data, "external_task_status").isEmpty())
        return {taskStatusText(task), Tone::Secondary};
    if (const auto due = parseDate(stringValue(data, "due_at_utc"))) {
        // The fraction matters at the limits. Due one minute ago gives about -0.017 and counts as
        // passed, where whole hours would give 0 and read as urgent. Exactly 6 hours is still
        // urgent, 6 hours 1 minute is due soon, and exactly 48 hours is still due soon.
        const double hours = static_cast<double>(clock.now().msecsTo(*due)) / 3'600'000.0;
        if (hours < 0)
            return {bilingualText(u"截止已过", u"Deadline passed"), Tone::Red};
        if (hours <= 6)
            return {bilingualText(u"紧急", u"Urgent"), Tone::Red};
        if (hours <= 48)
            return {bilingualText(u"即将截止", u"Due soon"), Tone::Orange};
        return {bilingualText(u"即将到来", u"Upcoming"), Tone::Secondary};
    }
    // From here on the task has no due time that could be parsed, so the badge depends on the type
    // alone.
    if (stringValue(data, "type") == u"announcement_hidden_task")
        return {bilingualText(u"公告任务", u"Announcement task"), Tone::Secondary};
    return {bilingualText(u"待安排", u"Unscheduled"), Tone::Secondary};
}

QString suggestedTaskNote(const TaskItem& task, const Clock& clock)
{
    const Json& data = task.data;
    // A calendar event's date is not a verified deadline, so it is never counted down to; such a
    // task goes straight to the texts for an unstated deadline.
    if (!task.isUnverifiedCalendarEvent()) {
        if (const auto due = parseDate(stringValue(data, "due_at_utc"))) {
            // Counts calendar days, not spans of 24 hours: at 23:00, a deadline at 01:00 the next
            // morning is one day away. Zero means the deadline falls on the current day.
            const qint64 days = calendarDaysBetween(clock.now(), *due, AcademicCalendar::forClock(clock));
            if (days >= 1) {
                const QString number = QString::number(days);
                // The English text keeps its plural for one day, as written.
                return bilingualText(QStringLiteral("距离截止还有 ") + number + QStringLiteral(" 天"),
                                     number + QStringLiteral(" days until the deadline"));
            }
            if (days < 0)
                return bilingualText(u"截止已过，完成状态仍需核对", u"Deadline passed; completion still needs review");
            return bilingualText(u"来源建议今天处理，未声明必须今天完成",
                        u"The source suggests working on this today, without requiring completion today");
        }
    }
    if (stringValue(data, "announcement_urgency") == u"as_soon_as_possible")
        return bilingualText(u"公告要求尽快处理，但未说明截止日期", u"The announcement requests prompt action but gives no deadline");
    return bilingualText(u"尚未说明截止日期", u"Deadline unspecified");
}

QString taskSourceLabel(const TaskItem& task)
{
    const Json& data = task.data;
    if (task.isUnverifiedCalendarEvent())
        return bilingualText(u"Canvas · 日历事件", u"Canvas · calendar event");
    // Labels supplied with the task beat everything inferred below. An empty array is treated like
    // a missing one, since joining it would leave the card with a blank source.
    if (const auto labels = stringArrayValue(data, "source_labels"); labels && !labels->isEmpty())
        return labels->join(QStringLiteral(" · "));
    const QString type = stringValue(data, "type");
    if (type == u"announcement_hidden_task")
        return bilingualText(u"课程公告", u"Course announcement");
    // Tested before the assignment id, so a quiz that also carries a "canvas_assignment_id" is
    // still labelled as a quiz.
    if (type == u"quiz")
        return QStringLiteral("Canvas · Quiz");
    if (intValue(data, "canvas_assignment_id") || type == u"assignment")
        return QStringLiteral("Canvas · Assignment");
    if (stringArrayValue(data, "sources").value_or(QStringList()).contains(QStringLiteral("syllabus")))
        return bilingualText(u"课程大纲", u"Course syllabus");
    if (type == u"planner_note")
        return bilingualText(u"个人任务", u"Personal task");
    return bilingualText(u"课程要求", u"Course requirement");
}

std::optional<QUrl> canvasURL(const Json& document)
{
    return linkURL(stringValue(document, "canvas_url"), {u"https", u"http"});
}

bool isSuggestedCard(const TaskItem& task, const QString& context)
{
    const QString section = context.isEmpty() ? stringValue(task.data, "today_section") : context;
    return section == u"suggested";
}

// Optional fields stay unset when their line does not apply. The badge is worked out first because
// its tone also colours the deadline, and the resolved and suggested flags steer several of the
// later choices.
TaskCardTexts taskCardTexts(const TaskItem& task, const QString& context, bool focused, const Clock& clock)
{
    const Json& data = task.data;
    const bool resolved = task.isResolved();
    const bool suggested = isSuggestedCard(task, context);
    const ToneText badge = taskStatusBadge(task, clock);

    TaskCardTexts texts;
    texts.courseCode = firstCharacters(stringValue(data, "course_code"), 6);
    // An open suggestion swaps the badge words for its note but keeps the badge's tone. One due in
    // 5 hours, with no date conflict or external status, therefore shows the note in red.
    texts.badge = {(!resolved && suggested) ? suggestedTaskNote(task, clock) : badge.text, badge.tone};
    if (focused)
        texts.focusNote = bilingualText(u"当前重点 · 与上方为同一事项", u"Current focus · same item as above");
    texts.title = stringValue(data, "title");
    texts.deadline = taskTimeText(data, UILanguagePreference::shared(), clock);
    texts.deadlineTone = badge.tone;
    if (stringValue(data, "applicability") == u"unknown")
        texts.applicabilityBadge = bilingualText(u"Canvas 未提供完整适用范围 · 请核对",
                                        u"Canvas applicability is incomplete · review required");
    // The suggestion and the priority reason exclude each other: a suggested card leaves out its
    // "priority_reason" even when it has one, and a resolved card shows neither.
    if (!resolved) {
        if (suggested) {
            texts.suggestionHeading = bilingualText(u"建议提前开始", u"Start early");
            texts.suggestionNote = suggestedTaskNote(task, clock);
        } else if (const QString reason = stringValue(data, "priority_reason"); !reason.isEmpty()) {
            texts.priorityReason = reason;
        }
    }
    if (lenientBoolValue(data, "completion_requirement_changed"))
        texts.requirementChanged = bilingualText(u"任务要求已更新，请重新核对。", u"Task requirements changed. Review them again.");
    const QString state = stringValue(data, "completion_state");
    if (state == u"completion_conflict")
        texts.conflictNote = bilingualText(u"你之前标记为完成，但外部平台尚未检测到完成状态。",
                                  u"You marked this complete, but the external platform has not verified completion.");
    if (lenientBoolValue(data, "external_verification_required"))
        texts.externalVerification = bilingualText(u"外部平台完成状态需另行核验", u"External completion needs separate verification");
    const QString sourceLabel = taskSourceLabel(task);
    // A resolved task gets this group even when it cannot be marked by hand, so its state can
    // still be traced to a method and a source.
    if (lenientBoolValue(data, "manual_completion_allowed") || resolved) {
        texts.stateSourcesTitle = bilingualText(u"状态与来源", u"State and sources");
        texts.stateSourcesLines.append(bilingualText(u"状态：", u"State: ") + taskStatusText(task));
        if (const QString method = stringValue(data, "completion_method"); !method.isEmpty())
            texts.stateSourcesLines.append(bilingualText(u"完成方式：", u"Completion method: ") + method);
        texts.stateSourcesLines.append(bilingualText(u"来源：", u"Source: ") + sourceLabel);
        // Limited to the student's own mark; a verified submission must not carry a note saying
        // that nothing was confirmed.
        if (state == u"user_completed")
            texts.localOnlyNote = bilingualText(u"仅保存在本机；不代表已向 Canvas 或外部平台提交。",
                                       u"Stored locally; does not confirm submission to Canvas or an external platform.");
    }
    texts.sourceLabel = sourceLabel;
    texts.detailsButton = bilingualText(u"任务详情", u"Task details");
    texts.viewTaskURL = canvasURL(data);
    // The button text depends on the parsed link, so a button never appears without a target.
    if (texts.viewTaskURL)
        texts.viewTaskButton = bilingualText(u"查看任务", u"View task");
    return texts;
}

// Reports every time, even for a sync moment already seen. Storing that moment keeps a following
// lastSuccessChanged with the same value from reporting the open twice.
bool TodayOpenReporter::appear(const std::optional<QDateTime>& lastSuccess)
{
    m_visible = true;
    m_lastSuccess = lastSuccess;
    return true;
}

void TodayOpenReporter::disappear()
{
    m_visible = false;
}

bool TodayOpenReporter::lastSuccessChanged(const std::optional<QDateTime>& lastSuccess)
{
    // Duplicates are suppressed whether or not the card is visible, so a
    // value seen while off screen does not report on its repeat either.
    if (lastSuccess == m_lastSuccess)
        return false;
    // Stored before visibility decides the answer. If sync B arrives while the card is visible, it
    // is stored and reported; if C arrives while it is hidden, it is only stored, and the next
    // appear reports.
    m_lastSuccess = lastSuccess;
    return m_visible;
}

// The context must match exactly. An empty one reports nothing, although isSuggestedCard would
// fall back to the task's own section for it.
bool reportsTodayOpen(const QString& context)
{
    return context == u"today" || context == u"suggested" || context == u"upcoming";
}

// Each test is a veto. A missing sync time, assignment id, link or title vetoes, while a missing
// confidence, applicability or "task_actionable" lets the task pass.
bool todayOpenUsageFlag(const TaskItem& task, const TodayOpenFacts& facts, const Clock& clock)
{
    const Json& data = task.data;
    const QString code = facts.syncStateCode;
    if (code == u"ERROR" || code == u"OFFLINE" || code == u"STALE")
        return false;
    // Freshly synced: at most ten minutes old, and at most a minute ahead of
    // a clock that lags the sync's own stamp.
    const QDateTime now = clock.now();
    // Both limits are inclusive: at 12:00:00, a sync stamped from 11:50:00 to 12:01:00 passes. The
    // presence test must stay first, as the others dereference the value.
    if (!facts.lastSuccess || *facts.lastSuccess < now.addSecs(-600) || *facts.lastSuccess > now.addSecs(60))
        return false;
    if (!intValue(data, "canvas_assignment_id"))
        return false;
    const auto url = canvasURL(data);
    // Stricter than canvasURL, which also accepts "http" for the card's link.
    if (!url || url->scheme() != u"https")
        return false;
    if (task.isResolved() || facts.resolvedByTodayModel)
        return false;
    if (facts.courseHidden)
        return false;
    // Only a value that reads as false vetoes; one that lenientBool cannot interpret is treated
    // like an absent member.
    if (const Json* actionable = member(data, "task_actionable")) {
        if (const auto flag = lenientBool(*actionable); flag && !*flag)
            return false;
    }
    const QString confidence = stringValue(data, "confidence").toLower();
    if (confidence == u"low" || confidence == u"medium")
        return false;
    if (lenientBoolValue(data, "needs_user_confirmation") || lenientBoolValue(data, "due_date_conflict"))
        return false;
    if (!stringValue(data, "external_task_id").isEmpty())
        return false;
    const QString applicability = stringValue(data, "applicability");
    if (applicability == u"unknown" || applicability == u"not_applicable")
        return false;
    return !stringValue(data, "title").isEmpty();
}

} // namespace fw
