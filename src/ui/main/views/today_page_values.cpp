#include "today_page_values.h"

#include "core/academic_dates.h"
#include "core/bilingual_text.h"
#include "core/display_text.h"
#include "core/time_texts.h"
#include "ui/main/assessment_wording.h"
#include "ui/main/selectors.h"
#include "ui/main/task_wording.h"
#include "ui/main/views/session_wording.h"
#include "ui/main/views/unopened_link_texts.h"
#include "ui/today/header/official_source_fallback.h"
#include "ui/today/model/source_risks.h"
#include "ui/main/sources/coverage_texts.h"
#include "core/class_occurrences.h"

#include <QUrl>

namespace fw {
namespace {

// Longer than any title a course platform gives; a damaged or hostile
// document's title is cut here so that no row lays out an unbounded text,
// while the rows grow to show every line of a real one.
constexpr int kShownTitleCharacters = 300;

QString shownTitle(const QString& title)
{
    return displayText(title, kShownTitleCharacters);
}

QString shownTitle(const Json& document)
{
    return shownTitle(stringValue(document, "title"));
}

QString dayText(const FusionTodayProjection& p, const TaskItem& task)
{
    const auto due = p.dueDate(task);
    return due ? p.dayLabel(*due) : QString();
}

TodayFocusValue focusValues(const FusionTodayProjection& p, const TodayStoreFlags& flags)
{
    TodayFocusValue focus;
    focus.label = bilingualText(u"最近截止", u"Next deadline");
    const auto task = p.nextDueTask();
    focus.hasTask = task.has_value();
    if (!task) {
        focus.emptyTitle = bilingualText(u"暂无已知的未完成截止事项", u"No known unfinished deadline");
        focus.emptyNote = p.focus().complete
            ? bilingualText(u"限于当前已知且最近核验的来源。", u"Limited to currently known and recently verified sources.")
            : bilingualText(u"来源尚未完整核验，请留意下方风险。", u"Sources are not fully verified. Review the risks below.");
        focus.emptyButton = bilingualText(u"查看课程与记录", u"View courses and records");
        return focus;
    }
    const Json& data = task->data;
    const QString code = stringValue(data, "course_code");
    focus.taskId = task->id();
    focus.title = shownTitle(data);
    focus.courseCode = code;
    focus.courseColor = courseTagColorIndex(code);
    focus.courseTitle = p.courseTitleForCode(code);
    focus.time = p.dueTimeText(*task);
    focus.day = dayText(p, *task);
    const auto exact = task->isUnverifiedCalendarEvent() ? std::nullopt : parseDate(stringValue(data, "due_at_utc"));
    focus.countdown = exact ? p.countdownText(*exact) : bilingualText(u"仅提供日期", u"Date only");
    focus.badge = p.isDueWithinTwoHours(*task) ? dueBadgeText(*task, p.now()) : QString();
    focus.viewTask = bilingualText(u"查看任务", u"View task");
    const QString identity = stringValue(data, "completion_identity");
    const bool offered = lenientBoolValue(data, "manual_completion_allowed") && !identity.isEmpty();
    focus.canMark = offered;
    focus.marked = task->isResolved();
    focus.markEnabled = flags.dailyWritesEnabled && !flags.completionSaving.contains(identity)
        && stringValue(data, "completion_state") != QStringLiteral("completion_conflict");
    focus.markLabel = bilingualText(u"标记完成", u"Mark complete");
    focus.markHelp = bilingualText(u"本机标记不代表学校已收到提交。", u"A local mark does not confirm school submission.");
    focus.status = offered ? QString() : taskStatusText(*task);
    return focus;
}

TodayNextClassValue nextClassValues(const FusionTodayProjection& p)
{
    TodayNextClassValue values;
    values.label = bilingualText(u"下一节课", u"Next class");
    const auto occurrence = nextClassOccurrence(p);
    values.has = occurrence.has_value();
    if (!occurrence) {
        values.emptyTitle = p.hasConfirmedSchedule()
            ? bilingualText(u"今天没有下一节已确认的课", u"No next confirmed class today")
            : bilingualText(u"个人课表尚未确认", u"Personal schedule unconfirmed");
        values.emptyNote =
            bilingualText(u"未显示不代表没有课程或课前要求。", u"Missing entries do not mean no classes or preparation requirements.");
        values.emptyButton = bilingualText(u"查看课表", u"View schedule");
        return values;
    }
    const Json session = classSessionRecord(*occurrence);
    if (p.now() >= occurrence->start) {
        values.badge = bilingualText(u"正在上课", u"In progress");
    } else {
        const qint64 minutes = std::max<qint64>(0, p.now().msecsTo(occurrence->start) / 60000);
        values.badge =
            bilingualText(QStringLiteral("%1 分钟后").arg(minutes), QStringLiteral("In %1 min").arg(minutes));
    }
    const QString code = stringValue(session, "course_code");
    values.start = p.formatDate(occurrence->start, QStringLiteral("HH:mm"));
    values.end = QStringLiteral("– ") + p.formatDate(occurrence->end, QStringLiteral("HH:mm"));
    values.title = classTitle(session);
    values.courseCode = code;
    values.courseColor = courseTagColorIndex(code);
    values.courseTitle = p.courseTitleForCode(code);
    values.location = sessionLocationText(session);
    if (strictBoolValue(session, "requirements_unverified"))
        values.status =
            bilingualText(u"课表已确认 · 课堂要求尚待核验", u"Schedule confirmed · class requirements unverified");
    else if (strictBoolValue(session, "needs_user_confirmation"))
        values.status = bilingualText(u"部分课堂安排待确认", u"Some class arrangements need review");
    else
        values.status = bilingualText(u"已保存课堂安排 · 查看来源", u"Saved class arrangement · review sources");
    return values;
}

QList<TodayDueNowRow> dueNowValues(const FusionTodayProjection& p)
{
    QList<TodayDueNowRow> rows;
    for (const TaskItem& task : dueNowTasks(p)) {
        rows << TodayDueNowRow{.id = task.id(), .title = shownTitle(task.data), .badge = dueBadgeText(task, p.now()), .when = dayText(p, task) + QStringLiteral(" · ") + p.dueTimeText(task), .button = bilingualText(u"查看任务", u"View task")};
    }
    return rows;
}

TodayUpcomingValue upcomingValues(const FusionTodayProjection& p, const QList<UpcomingItem>& items, bool showAll)
{
    TodayUpcomingValue values;
    values.title = bilingualText(u"接下来", u"Up next");
    QList<TodayUpcomingRow> rows;
    const qsizetype shown = showAll ? items.size() : std::min<qsizetype>(items.size(), 4);
    for (qsizetype i = 0; i < shown; ++i) {
        const UpcomingItem& item = items[i];
        QString kind;
        if (!item.task)
            kind = bilingualText(u"课表", u"Schedule");
        else if (stringValue(item.task->data, "deadline_type") == QStringLiteral("recommended"))
            kind = bilingualText(u"建议日期", u"Suggested date");
        else
            kind = bilingualText(u"截止", u"Deadline");
        rows << TodayUpcomingRow{.id = item.id, .index = int(i), .day = p.dayLabel(item.date), .time = item.task ? p.dueTimeText(*item.task)
                                                               : p.formatDate(item.date, QStringLiteral("HH:mm")), .title = shownTitle(item.title), .course = item.course, .courseColor = courseTagColorIndex(item.course), .kind = kind};
    }
    values.rows = rows;
    const qsizetype hidden = items.size() - 4;
    values.more = (!showAll && items.size() >= 5)
        ? bilingualText(QStringLiteral("查看更多（%1）").arg(hidden), QStringLiteral("Show more (%1)").arg(hidden))
        : QString();
    return values;
}

TodayDeadlinesValue deadlineValues(const FusionTodayProjection& p, bool showAll)
{
    const DeadlineLists lists = deadlineLists(p, showAll);
    TodayDeadlinesValue values;
    values.title = bilingualText(u"待完成", u"Open tasks");
    values.empty = lists.listed.isEmpty() ? bilingualText(u"暂无已知的未完成截止事项", u"No known unfinished deadline")
                                                             : QString();
    QList<TodayDeadlineRow> rows;
    for (const TaskItem& task : lists.listed) {
        const QString code = stringValue(task.data, "course_code");
        rows << TodayDeadlineRow{.id = task.id(), .title = shownTitle(task.data), .time = p.dueTimeText(task), .day = dayText(p, task), .course = code, .courseColor = courseTagColorIndex(code), .source = taskSourceLabel(task), .badge = lists.dueNowIdentifiers.contains(task.id())
                                                          ? dueBadgeText(task, p.now())
                                                          : QString()};
    }
    values.rows = rows;
    values.showAll = (lists.furtherCount >= 6 && !showAll)
        ? bilingualText(u"查看全部已知截止", u"Show all known deadlines")
        : QString();
    return values;
}

TodayTimelineValue timelineValues(const FusionTodayProjection& p)
{
    const TimelineRange range = timelineRange(p);
    const AcademicCalendar& calendar = p.calendar();
    TodayTimelineValue values;
    values.title = bilingualText(u"今日时间线", u"Day timeline");
    const QList<TaskItem> due = p.dueTasks();
    values.empty = (p.classes().isEmpty() && due.isEmpty())
        ? bilingualText(u"暂无已知时间点；未知日期与来源风险仍在下方。", u"No known time points. Unknown dates and source risks remain below.")
        : QString();
    QList<TodayTimelineMark> marks;
    for (int minute = range.start; minute <= range.end; minute += 120) {
        marks << TodayTimelineMark{.label = QStringLiteral("%1:%2").arg(minute / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0')), .fraction = double(minute - range.start) / double(range.end - range.start)};
    }
    values.marks = marks;
    QList<TodayTimelineClass> classes;
    for (qsizetype i = 0; i < p.classes().size(); ++i) {
        const ClassOccurrence& occurrence = p.classes()[i];
        const double start = std::clamp(timelineFraction(occurrence.start, range, calendar), 0.0, 1.0);
        const double end = calendar.isSameDay(occurrence.end, p.now())
            ? std::min(1.0, std::max(start, timelineFraction(occurrence.end, range, calendar)))
            : 1.0;
        const QString code = stringValue(occurrence.record, "course_code");
        classes << TodayTimelineClass{.index = int(i), .start = start, .end = end, .label = p.formatDate(occurrence.start, QStringLiteral("HH:mm")) + u' '
                                          + sessionTypeLabel(classSessionRecord(occurrence)), .course = code, .courseColor = courseTagColorIndex(code), .lower = i % 2 == 1};
    }
    values.classes = classes;
    QList<TodayTimelineDeadline> deadlines;
    for (const TaskItem& task : due) {
        if (!isTimedToday(task, p))
            continue;
        const QDateTime moment = *parseDate(stringValue(task.data, "due_at_utc"));
        deadlines << TodayTimelineDeadline{.id = task.id(), .fraction = std::clamp(timelineFraction(moment, range, calendar), 0.0, 1.0), .label = p.formatDate(moment, QStringLiteral("HH:mm")) + QStringLiteral(" · ")
                                          + shownTitle(task.data), .lower = deadlines.size() % 2 == 1};
    }
    values.deadlines = deadlines;
    values.nowLabel = bilingualText(u"现在 ", u"Now ") + p.formatDate(p.now(), QStringLiteral("HH:mm"));
    values.nowFraction = timelineFraction(p.now(), range, calendar);
    return values;
}

TodayAgendaValue agendaValues(const FusionTodayProjection& p)
{
    TodayAgendaValue values;
    values.title = bilingualText(u"今天的课堂", u"Classes today");
    values.empty = p.classes().isEmpty()
        ? bilingualText(u"未记录今天的已确认课堂安排。", u"No confirmed class arrangements recorded for today.")
        : QString();
    QList<TodayAgendaRow> rows;
    for (qsizetype i = 0; i < p.classes().size(); ++i) {
        const ClassOccurrence& occurrence = p.classes()[i];
        const QString code = stringValue(occurrence.record, "course_code");
        rows << TodayAgendaRow{.index = int(i), .time = p.formatDate(occurrence.start, QStringLiteral("HH:mm")), .title = sessionTypeLabel(occurrence.record) + QStringLiteral(" · ")
                                          + stringValue(occurrence.record, "section"), .course = code, .courseColor = courseTagColorIndex(code), .location = sessionLocationText(classSessionRecord(occurrence))};
    }
    values.rows = rows;
    return values;
}

QString examDetailText(const Json& assessment)
{
    if (!strictBoolValue(assessment, "needs_user_confirmation")
        && stringValue(assessment, "applicability") == QStringLiteral("applicable"))
        return assessmentTimeText(assessment);
    return bilingualText(u"日期或个人适用性待确认", u"Date or personal applicability unverified");
}

namespace {

// The day column of the overview: the start's day; for an exam whose day
// is published and whose time is not (a bare "assessment_date", as finals
// are announced), that day, which is stated, not inferred. Anything else
// is "待定" / "Unconfirmed": a due or end time is never taken for the day
// the exam sits.
QString examDayText(const FusionTodayProjection& p, const Json& data)
{
    if (const auto start = parseDate(stringValue(data, "start_at")))
        return p.formatDate(*start, QStringLiteral("M月d日"));
    if (const auto day = parseDayKey(stringValue(data, "assessment_date"), p.calendar()))
        return p.formatDate(*day, QStringLiteral("M月d日"));
    return bilingualText(u"待定", u"Unconfirmed");
}

} // namespace

TodayExamsValue examValues(const FusionTodayProjection& p)
{
    TodayExamsValue values;
    values.title = bilingualText(u"考试一览", u"Assessment overview");
    values.note = bilingualText(u"不推算未知日期", u"Unknown dates are not inferred");
    values.empty = p.assessments().isEmpty()
        ? bilingualText(u"暂未记录近期考试；不代表官方尚无安排。", u"No upcoming assessments recorded. Official arrangements may still exist.")
        : QString();
    QList<TodayExamRow> rows;
    for (qsizetype i = 0; i < p.assessments().size(); ++i) {
        const Json& data = p.assessments()[i].data;
        const QString code = stringValue(data, "course_code");
        rows << TodayExamRow{.index = int(i), .day = examDayText(p, data), .title = shownTitle(data), .course = code, .courseColor = courseTagColorIndex(code), .detail = examDetailText(data)};
    }
    values.rows = rows;
    return values;
}

TodayCoverageValue coverageValues(const FusionTodayProjection& p)
{
    TodayCoverageValue values;
    values.title = bilingualText(u"课程来源", u"Course sources");
    values.note = bilingualText(u"各课程的已保存记录目前覆盖到什么程度。", u"Coverage of each course's saved records.");
    values.button = bilingualText(u"查看完整来源与连接", u"View all sources and connections");
    const auto validUntil = parseDate(stringValue(p.coverage(), "valid_until"));
    const bool fresh = validUntil && *validUntil >= p.now();
    // Read in place: the status document can list many thousand courses.
    const Json& entries = dictionaryArrayRef(p.coverage(), "courses");
    QList<TodayCoverageBlock> blocks;
    for (const CourseItem& course : p.inputs().courses) {
        const auto id = optionalInteger(course.data, "canvas_course_id");
        if (id && p.inputs().isCourseHidden && p.inputs().isCourseHidden(id))
            continue;
        static const Json none = Json::object();
        const Json* found = &none;
        for (const Json& candidate : entries) {
            if (optionalInteger(candidate, "course_id") == id) {
                found = &candidate;
                break;
            }
        }
        const Json& entry = *found;
        const bool verified = isTaskCoverageComplete(std::optional<Json>(entry), fresh, p.inputs().syncAttentionLevel);
        QList<TodayCoverageLine> lines;
        for (const Json& row : dictionaryArrayValue(entry, "academic_sources")) {
            const QString name = stringValue(row, "display_name");
            lines << TodayCoverageLine{.text = name.isEmpty() ? stringValue(row, "source") : name,
                                       .fallback = officialFallbackValue(officialSourceFallback(row))};
        }
        const QString code = stringValue(course.data, "course_code");
        blocks << TodayCoverageBlock{.code = code, .courseColor = courseTagColorIndex(code), .title = courseTitle(course.data), .status = verified ? bilingualText(u"近期已核验", u"Recently verified")
                                                                  : bilingualText(u"尚待核验", u"Unverified"), .lines = lines};
    }
    values.blocks = blocks;
    return values;
}

TodayRiskValue riskValues(const FusionTodayProjection& p, bool expanded)
{
    const QStringList lines = riskLines(p);
    TodayRiskValue values;
    values.shown = !lines.isEmpty();
    values.title =
        bilingualText(u"需要留意", u"Needs attention") + QStringLiteral("   ") + lines.join(QStringLiteral(" · "));
    values.expanded = expanded;
    values.stateText = expanded ? bilingualText(u"已展开", u"Expanded") : bilingualText(u"已收起", u"Collapsed");
    QList<TodayRiskTask> tasks;
    for (const TaskItem& task : p.tasks()) {
        if (!p.isUncertainTask(task))
            continue;
        const QString reason = strictBoolValue(task.data, "due_date_conflict")
            ? bilingualText(u"截止信息冲突 · 原始记录见详情", u"Conflicting deadline · original records in details")
            : bilingualText(u"日期、行动或个人适用性尚待确认", u"Date, action, or personal applicability unverified");
        tasks << TodayRiskTask{.id = task.id(), .title = shownTitle(task.data), .line = stringValue(task.data, "course_code") + QStringLiteral(" · ") + reason, .button = bilingualText(u"查看任务", u"View task")};
    }
    values.tasks = tasks;
    QList<TodayRiskAssessment> assessments;
    const QList<AssessmentItem> uncertain = p.uncertainAssessments();
    for (const AssessmentItem& assessment : uncertain) {
        assessments << TodayRiskAssessment{.index = int(p.assessments().indexOf(assessment)), .title = stringValue(assessment.data, "course_code") + QStringLiteral(" · ")
                                          + shownTitle(assessment.data), .button = bilingualText(u"查看待确认事项", u"View unconfirmed item")};
    }
    values.assessments = assessments;
    QList<TodayRiskSource> sources;
    for (const CoverageGap& gap : p.focus().gaps) {
        // The sheet lays out its first rows only; the rest would be built
        // and dropped on every rebuild.
        if (sources.size() >= kDisplayRowLimit)
            break;
        const Json& source = gap.source();
        const QString name = stringValue(source, "display_name");
        const auto lastChecked = parseDate(stringValue(source, "last_checked_at"));
        TodayRiskSource row;
        row.fallback = officialFallbackValue(officialSourceFallback(source));
        row.header = gap.courseCode() + QStringLiteral(" · ")
            + (name.isEmpty() ? stringValue(source, "source") : name);
        row.notice = externalLoginNoticeText(source).value_or(sourceRiskMessage(source));
        row.lastRecord = lastChecked
            ? bilingualText(u"上次记录：", u"Last record: ") + p.formatDate(*lastChecked, QStringLiteral("M月d日 HH:mm"))
            : QString();
        sources << row;
    }
    values.sources = sources;
    values.note = (!p.focus().complete && p.focus().gaps.empty())
        ? bilingualText(u"最近读取或来源覆盖尚未完整核验。请查看同步详情与官方页面。",
               u"Recent reads or source coverage are not fully verified. Review sync details and official pages.")
        : QString();
    values.settingsButton = bilingualText(u"查看来源与连接设置", u"View sources and connection settings");
    return values;
}

TodayAssessmentSheetValue assessmentSheetValues(const std::optional<AssessmentItem>& selected, const QUrl& unopened)
{
    TodayAssessmentSheetValue values;
    values.open = selected.has_value();
    values.heading = bilingualText(u"考试记录", u"Assessment record");
    values.close = bilingualText(u"关闭", u"Close");
    if (!selected)
        return values;
    const Json& data = selected->data;
    const QString code = stringValue(data, "course_code");
    values.title = shownTitle(data);
    values.courseCode = code;
    values.courseColor = courseTagColorIndex(code);
    values.time = assessmentTimeText(data);
    values.caution =
        (strictBoolValue(data, "needs_user_confirmation") || stringValue(data, "applicability") != QStringLiteral("applicable"))
        ? bilingualText(u"日期或个人适用性尚未确认；未作为已确认提醒。",
               u"Date or personal applicability is unverified; this is not a confirmed reminder.")
        : QString();
    values.location = examLocationText(data);
    values.scope = examScopeText(data);
    values.source = sourceURL(data) ? bilingualText(u"查看官方来源", u"View official source") : QString();
    values.unopenedNote = unopenedLinkNote(unopened);
    values.unopenedAddress = unopenedLinkAddress(unopened);
    values.copyAddress = copyAddressLabel(unopened);
    return values;
}

} // namespace

QString dueBadgeText(const TaskItem& task, const QDateTime& now)
{
    const auto due = task.isUnverifiedCalendarEvent() ? std::nullopt : parseDate(stringValue(task.data, "due_at_utc"));
    if (due && *due < now)
        return bilingualText(u"已过截止", u"Past deadline");
    return bilingualText(u"临近截止", u"Due soon");
}

TodayPageValue todayPageValues(const FusionTodayProjection& p, const TodayPageState& state,
                               const TodayPreferences& preferences, const TodayStoreFlags& flags)
{
    TodayPageValue values;
    values.completionError = flags.completionError.value_or(QString());
    values.saveFailed = preferences.saveFailed()
        ? bilingualText(u"界面偏好未保存，请检查本地文件权限。", u"Display preferences were not saved. Check local file permissions.")
        : QString();
    values.detailed = preferences.isDetailed();
    values.focus = focusValues(p, flags);
    values.nextClass = nextClassValues(p);
    values.dueNow = dueNowValues(p);
    values.upcoming = upcomingValues(p, upcomingItems(p), state.showAllUpcoming);
    values.deadlines = deadlineValues(p, state.showAllDue);

    const QList<TodayModule> shown = preferences.visibleModules();
    const bool topTimeline = preferences.isDetailed() && !shown.isEmpty() && shown.first() == TodayModule::Timeline;
    values.topTimeline = topTimeline;
    QList<TodayModule> rowModules;
    for (TodayModule module : shown) {
        if (!preferences.isDetailed() || keepsModuleBelowTopTimeline(module, shown))
            rowModules << module;
    }
    QList<TodayModuleRow> rows;
    for (const QList<TodayModule>& row : moduleRows(rowModules)) {
        // A row holds one or two modules.
        if (row.isEmpty())
            continue;
        rows << TodayModuleRow{.first = rawValue(row.first()),
                               .second = row.size() > 1 ? rawValue(row[1]) : QString()};
    }
    values.moduleRows = rows;
    values.timeline = timelineValues(p);
    values.agenda = agendaValues(p);
    values.exams = examValues(p);
    values.coverage = coverageValues(p);
    values.risk = riskValues(p, state.riskExpanded);
    values.datesLabel = bilingualText(u"按日期查看与任务历史", u"Dates and task history");
    values.assessment = assessmentSheetValues(state.selectedAssessment, state.unopenedSource);
    return values;
}

TodayLayoutEditorValue todayLayoutEditorValues(const TodayPreferences& preferences)
{
    TodayLayoutEditorValue values;
    values.title = bilingualText(u"今天的布局", u"Today layout");
    values.close = bilingualText(u"关闭", u"Close");
    values.note = bilingualText(u"分别保存简洁与详细的模块和顺序。最近截止、下一节课和关键风险始终保留。",
                                          u"Simple and Detailed save separate modules and order. The next deadline, "
                                          u"next class, and critical risks always remain visible.");
    values.saveFailed = preferences.saveFailed()
        ? bilingualText(u"布局未保存，请检查本地文件访问权限。", u"Layout was not saved. Check local file permissions.")
        : QString();
    values.reset = bilingualText(u"恢复此模式默认", u"Reset this mode");
    values.customize = bilingualText(u"调整布局", u"Customize layout");
    values.modeLabel = bilingualText(u"显示模式", u"Display mode");
    values.simple = todayModeTitle(TodayMode::Simple);
    values.detailed = todayModeTitle(TodayMode::Detailed);
    values.isDetailed = preferences.isDetailed();
    QList<TodayLayoutRow> rows;
    const QList<TodayModule> modules = preferences.orderedModules();
    for (qsizetype i = 0; i < modules.size(); ++i) {
        const QString title = todayModuleTitle(modules[i]);
        rows << TodayLayoutRow{.module = rawValue(modules[i]), .title = title, .checked = preferences.isModuleVisible(modules[i]), .upEnabled = i > 0, .downEnabled = i < modules.size() - 1, .upLabel = bilingualText(u"上移 ", u"Move up ") + title, .downLabel = bilingualText(u"下移 ", u"Move down ") + title};
    }
    values.rows = rows;
    return values;
}

} // namespace fw
