// Fills a scratch store from the documents the engine and the application
// left in the project folder. Every early stop leaves `generation` empty, so
// the load pipeline never adopts a half-written set of documents.
#include "whistle_store.h"

#include "completion_verification.h"
#include "core/academic_calendar.h"
#include "core/academic_dates.h"
#include "core/assessment_order.h"
#include "core/existing_canvas_connection.h"
#include "core/project_location.h"
#include "plan_lists.h"
#include "platform/bundle.h"
#include "platform/native_path.h"
#include "requirement_binding.h"
#include "temporal_index.h"

#include <QCoreApplication>
#include <QThread>

#include <sys/stat.h>

namespace fw {
namespace {

const QString kCourseDataUnreadable = QStringLiteral("暂时无法读取课程数据，请刷新重试。");
const QString kLocalRecordsUnreadable = QStringLiteral("本地课表或任务记录暂时无法读取，已保留原文件；请重新同步或检查文件。");
const QString kConfirmedScheduleUnreadable = QStringLiteral("已确认的个人课表暂时无法读取，请检查本地课表。");
const QString kHistoryUnavailable = QStringLiteral("历史记录暂不可读取；当前任务仍可查看，原文件未改动。");

// A larger history is never parsed: the load must stay quick.

// Anything under the name, a dangling symbolic link included.
bool entryExists(const QString& path)
{
    struct stat info {};
    return ::lstat(nativePath(path).constData(), &info) == 0;
}

std::optional<qint64> lstatSize(const QString& path)
{
    struct stat info {};
    if (::lstat(nativePath(path).constData(), &info) != 0)
        return std::nullopt;
    return static_cast<qint64>(info.st_size);
}

JsonList documentList(const Json& document, std::string_view key)
{
    return dictionaryArrayValue(document, key);
}

TaskList asTasks(JsonList rows)
{
    TaskList tasks;
    tasks.reserve(static_cast<qsizetype>(rows.size()));
    for (Json& row : rows)
        tasks.append(TaskItem{std::move(row)});
    return tasks;
}

// The documents of a list of objects, moved out of it; nothing (and the
// value untouched) when it is not an array of objects.
std::optional<JsonList> takeDocumentList(Json& value)
{
    if (!value.is_array())
        return std::nullopt;
    for (const Json& element : value) {
        if (!element.is_object())
            return std::nullopt;
    }
    return std::move(value.get_ref<Json::array_t&>());
}

QString courseListEntry(const Json& course)
{
    if (const auto id = intValue(course, "canvas_course_id"))
        return QString::number(*id);
    if (const auto id = intValue(course, "course_id"))
        return QString::number(*id);
    return QStringLiteral("0");
}

// The member under key of a document this load owns, to move values out of.
Json* mutableMember(Json& document, const char* key)
{
    if (!document.is_object())
        return nullptr;
    const auto it = document.find(key);
    return it == document.end() ? nullptr : &*it;
}

// The list of objects under outer -> inner of a document this load owns,
// moved out of it: what dictionaryArrayValue(objectValue(document, outer),
// inner) would copy.
JsonList takeNestedDocumentList(Json& document, const char* outer, const char* inner)
{
    Json* object = mutableMember(document, outer);
    Json* list = object ? mutableMember(*object, inner) : nullptr;
    return list ? takeDocumentList(*list).value_or(JsonList()) : JsonList();
}

// The values of an object whose values are all objects, moved out of it;
// nothing (and the object untouched) otherwise.
std::optional<JsonList> takeObjectValues(Json* value)
{
    if (!value || !value->is_object())
        return std::nullopt;
    for (const Json& entry : *value) {
        if (!entry.is_object())
            return std::nullopt;
    }
    JsonList values;
    values.reserve(value->size());
    for (Json& entry : *value)
        values.push_back(std::move(entry));
    return values;
}

} // namespace

void WhistleStore::applyDocuments()
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread());
    const QDateTime now = clock().now();

    // The icon, the timetable and the configuration come first: a project
    // that is not set up or cannot be read still shows them.
    const QString icon = Bundle::resourcePath(QStringLiteral("FernwhistleTransparent.png"));
    setAppIcon(icon.isEmpty() ? OptionalText() : OptionalText(icon));
    const QString schedulePath = documentURL(QStringLiteral("personal_schedule.json"));
    const QString completionPath = documentURL(QStringLiteral("task_completion.json"));
    const QString configPath = documentURL(QStringLiteral("config.json"));
    const auto personalSchedule = readJSONDocument(schedulePath);
    setPersonalSchedule(personalSchedule.value_or(Json::object()));
    const auto configDocument = readJSONDocument(configPath, FileKind::ConfigDocument);
    Json config = configDocument.value_or(m_state.config);
    if (!config.is_object())
        config = Json::object();
    config["timezone"] = clock().timeZoneId().toStdString();
    setConfig(config);

    // Without a finished setup and a Canvas connection nothing else is
    // worth reading.
    if (bundleReadOnly()) {
        setSetupNeeded(false);
    } else {
        const Json* setup = member(config, "setup_complete");
        const auto complete = setup ? lenientBool(*setup) : std::nullopt;
        if (!complete || !*complete) {
            setSetupNeeded(true);
            return;
        }
        if (pathExists(m_project + QStringLiteral("/secrets/canvas_token"))
            || hasValidExistingCanvasConnection(config, m_project)) {
            setSetupNeeded(false);
        } else {
            setSetupNeeded(true);
            return;
        }
    }

    // The engine's two base documents: without either there is nothing to show.
    auto schoolState = readJSONDocument(documentURL(QStringLiteral("school_state.json")));
    if (!schoolState) {
        setDataError(kCourseDataUnreadable);
        return;
    }
    auto dailyQuests = readJSONDocument(documentURL(QStringLiteral("daily_quests.json")));
    if (!dailyQuests) {
        setDataError(kCourseDataUnreadable);
        return;
    }
    // The school state is this load's own copy: the large lists it publishes
    // are moved out of it (see takeDocumentList), the rest is read.
    Json& school = *schoolState;
    const Json& plan = *dailyQuests;

    // The application's own documents exist but cannot be read: keep them as
    // they are and say so, rather than overwrite the student's records.
    const auto completionDocument = readJSONDocument(completionPath);
    if ((entryExists(schedulePath) && !personalSchedule) || (entryExists(completionPath) && !completionDocument)
        || (entryExists(configPath) && !configDocument)) {
        setDataError(kLocalRecordsUnreadable);
        return;
    }

    // A confirmed timetable the engine knows of must be readable, or its
    // class sessions would show without the meetings they came from.
    const Json classSessions = objectValue(school, "class_sessions");
    if (!stringValue(classSessions, "schedule_confirmed_at").isEmpty() && m_state.personalSchedule.empty()) {
        setDataError(kConfirmedScheduleUnreadable);
        return;
    }

    // The day plan and the overlay must belong to this school state;
    // otherwise the engine is between writes and the next load will match.
    const QString generated = stringValue(school, "generated_at_utc");
    const QString planGenerated = stringValue(plan, "school_state_generated_at_utc");
    if (!planGenerated.isEmpty() && planGenerated != generated)
        return;
    const QString planOverlay = stringValue(plan, "completion_overlay_version");
    if (!planOverlay.isEmpty() && planOverlay != stringValue(school, "completion_overlay_version"))
        return;

    // From here on the documents are consistent: this load is a snapshot.
    setDataError(std::nullopt);
    m_generation = generated;
    setLastSync(parseDate(generated));

    // Completion records of another Canvas account are not this student's.
    const QString owner = stringValue(school, "completion_owner");
    const Json completion = completionDocument.value_or(Json::object());
    m_completionDocument = stringValue(completion, "owner") == owner ? completion : Json::object();
    m_visibleMeetings.reset();

    // The day plan and the raw tasks.
    applyPlanLists(school, plan);

    CourseList courses;
    for (const Json& course : documentList(school, "current_courses"))
        courses.append(CourseItem{course});
    setCourses(courses);

    // Requirements, from the candidate profile bound to this project.
    const Json boundConfig = applyCandidateBinding(m_state.config);
    QStringList courseList;
    for (const Json& course : documentList(school, "current_courses"))
        courseList.append(courseListEntry(course));
    setIsolatedRequirements(
        loadRequirementDocument(boundConfig, m_project, courseList, clock().now(), *m_services.requirements));

    // Course intelligence, grades and the external platforms' grades of
    // this owner; the class sessions and Canvas sections as the engine wrote
    // them.
    setCourseIntelligence(takeNestedDocumentList(school, "course_intelligence", "courses"));
    setGradeCourses(takeNestedDocumentList(school, "grade_state", "courses"));
    Json external = readJSONDocument(documentURL(QStringLiteral("external_grade_state.json"))).value_or(Json::object());
    setExternalDocument(!owner.isEmpty() && stringValue(external, "owner") == owner ? std::move(external) : Json::object());
    setClassSessions(classSessions);
    setCanvasSections(objectValue(school, "canvas_personal_sections"));

    // Applicability, completion records, restored marks. The assessments
    // are classified in the same engine exchange: one process, not two.
    const JsonList classifiedAssessments = applyTaskOverlays(documentList(school, "assessments"));

    // In a read-only project a saved submission may verify a task.
    if (!dailyWritesEnabled() && m_state.lastSync) {
        const JsonList reviews = dictionaryArrayValue(m_state.isolatedRequirements, "saved_source_reviews");
        TaskList verified;
        for (const TaskItem& task : m_state.tasks)
            verified.append(TaskItem{completionVerificationState(task.data, reviews, m_state.lastSync, clock().now())});
        setTasks(verified);
    }

    // History.
    applyHistory(school);

    // The plan lists follow the tasks as they stand after the overlays.
    reconcilePlanLists();

    // Sessions of hidden courses are not shown anywhere.
    Json sessions = m_state.classSessions;
    if (sessions.is_object() && sessions.contains("sessions")) {
        const JsonList visible = visibleCourseIDRows(documentList(sessions, "sessions"), *this);
        sessions["sessions"] = Json(visible);
        setClassSessions(sessions);
    }

    // Assessments of visible courses, in the order of their dates.
    AssessmentList assessments;
    for (const Json& row : assessmentsInDateOrder(visibleCourseIDRows(classifiedAssessments, *this),
                                                  AcademicCalendar::forClock(clock())))
        assessments.append(AssessmentItem{row});
    setAssessments(assessments);
    setAssessmentWarning(QString());

    // Whether the last scan succeeded.
    applyScanHistory();

    // The course detection note asks the student to review dates.
    const Json detection = objectValue(school, "course_detection");
    setCoverageNote(stringValue(detection, "status") == QStringLiteral("date_review_required") ? stringValue(detection, "note")
                                                                                              : QString());

    // The activity feed, last: it words what the lists above hold.
    buildActivityItems(school);

    // Freed after the hand-over: the student waits for the lists, not for
    // what is left of the documents they came from.
    m_finishedDocuments.push_back(std::move(school));
    m_finishedDocuments.push_back(std::move(*dailyQuests));
    Q_UNUSED(now);
}

void WhistleStore::applyPlanLists(Json& school, const Json& plan)
{
    const TaskList today = planRows(plan, member(plan, "today_tasks") ? "today_tasks" : "main_quests");
    TaskList suggested = planRows(plan, member(plan, "advance_suggestions") ? "advance_suggestions" : "side_quests");
    TaskList next = planRows(plan, "future_threats");
    suggested = suggested.mid(0, 2);
    next = next.mid(0, 4);
    // Nothing later in the load reads the school state's action items: they
    // are moved into the raw tasks, which the applicability check takes over.
    Json* actionItems = mutableMember(school, "action_items");
    JsonList items = actionItems ? takeDocumentList(*actionItems).value_or(JsonList()) : JsonList();
    const auto byIdentity = actionItemsByIdentity(items);
    setMain(mergeGradingFields(today, byIdentity));
    setSide(mergeGradingFields(suggested, byIdentity));
    setUpcoming(mergeGradingFields(next, byIdentity));
    setTasks(asTasks(std::move(items)));
}

JsonList WhistleStore::applyTaskOverlays(JsonList assessments)
{
    // The raw tasks are still the school state's action items, one for one:
    // their documents are taken over instead of copied from the school
    // state once more.
    JsonList items;
    items.reserve(static_cast<std::size_t>(m_state.tasks.size()));
    {
        TaskList raw = std::exchange(m_state.tasks, TaskList());
        for (TaskItem& task : raw)
            items.push_back(std::move(task.data).take());
    }
    auto [classified, classifiedAssessments] = classifyApplicability(std::move(items), std::move(assessments));
    TaskList tasks = asTasks(applicableItems(std::move(classified)));
    setTasks(tasks);
    const Json records = objectValue(m_completionDocument, "records");
    tasks = applyCompletionRecords(std::move(tasks), records);
    tasks += restoredMarkedTasks(tasks, records);
    setTasks(std::move(tasks));
    return std::move(classifiedAssessments);
}

void WhistleStore::applyHistory(const Json& school)
{
    setHistoryWarning(stringValue(school, "task_history_warning"));
    const QString path = documentURL(QStringLiteral("academic_task_history.json"));
    std::optional<Json> history;
    const auto size = lstatSize(path);
    if (!(size && *size > fileKindLimit(FileKind::TaskHistory).largestSize))
        history = readJSONDocument(path, FileKind::TaskHistory);
    std::optional<JsonList> rows;
    if (history && stringValue(*history, "owner") == stringValue(school, "completion_owner"))
        rows = takeObjectValues(mutableMember(*history, "records"));
    if (rows) {
        setHistoryRows(sharedDocuments(std::move(*rows)));
        setArchivedSessions(takeObjectValues(mutableMember(*history, "schedule_records")).value_or(JsonList{}));
    } else {
        setHistoryRows({});
        setArchivedSessions({});
        setHistoryWarning(kHistoryUnavailable);
    }
    setTemporalIndex(buildTemporalIndex(m_state.historyRows, m_state.tasks));
}

void WhistleStore::reconcilePlanLists()
{
    const DueTodayTest isDueNow(clock().now(), *this);
    // The tasks do not change until the reopened ones are placed at the end:
    // their ids are worked out once.
    const TaskList tasks = m_state.tasks;
    QStringList taskIds;
    taskIds.reserve(tasks.size());
    for (const TaskItem& task : tasks)
        taskIds.append(task.id());
    const auto hidden = [this](std::optional<std::int64_t> course) { return isCourseHidden(course); };

    // Only entries with a live open task remain.
    setMain(refreshTaskListEntries(m_state.main, tasks, taskIds, hidden));
    setSide(refreshTaskListEntries(m_state.side, tasks, taskIds, hidden));
    setUpcoming(refreshTaskListEntries(m_state.upcoming, tasks, taskIds, hidden));

    auto holds = [](const TaskList& list, const QString& id) {
        return std::any_of(list.begin(), list.end(), [&id](const TaskItem& entry) { return entry.id() == id; });
    };

    // Today keeps only what is due today; the rest moves to upcoming.
    TaskList today;
    TaskList upcoming = m_state.upcoming;
    for (const TaskItem& entry : m_state.main) {
        if (isDueNow(entry))
            today.append(entry);
        else if (!holds(m_state.side, entry.id()) && !holds(upcoming, entry.id()))
            upcoming.append(entry);
    }
    setMain(today);
    setUpcoming(upcoming);

    // Open tasks due today join today, even when the plan left them out.
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        const TaskItem& task = tasks[i];
        if (task.isResolved() || isCourseHidden(intValue(task.data, "canvas_course_id")) || !isDueNow(task)
            || holds(today, taskIds[i]))
            continue;
        today.append(task);
    }
    setMain(today);

    // Suggestions need a trusted date and are not for today.
    TaskList side;
    for (const TaskItem& entry : m_state.side) {
        if (!isDueNow(entry) && entry.hasTrustedDueDate())
            side.append(entry);
    }
    setSide(side);
    upcoming.clear();
    for (const TaskItem& entry : m_state.upcoming) {
        if (!isDueNow(entry))
            upcoming.append(entry);
    }
    setUpcoming(upcoming);

    // Every entry must still name a current task.
    const QSet<QString> ids(taskIds.begin(), taskIds.end());
    auto known = [&ids](const TaskList& list) {
        TaskList kept;
        for (const TaskItem& entry : list) {
            if (ids.contains(entry.id()))
                kept.append(entry);
        }
        return kept;
    };
    setMain(known(m_state.main));
    setSide(known(m_state.side));
    setUpcoming(known(m_state.upcoming));

    // Reopened tasks go back into a plan list.
    const Json records = objectValue(m_completionDocument, "records");
    for (const TaskItem& task : pendingReopenTasks(m_state.tasks, records, *this))
        applyLocalCompletionState(stringValue(task.data, "completion_identity"), QStringLiteral("pending"));
}

void WhistleStore::applyScanHistory()
{
    const JsonList lines = readLogLines(QStringLiteral("scan_history.jsonl"));
    if (lines.empty()) {
        setLastScanOK(std::nullopt);
        return;
    }
    const Json* last = member(lines.back(), "success");
    setLastScanOK(last ? lenientBool(*last) : std::nullopt);
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const Json* success = member(*it, "success");
        const auto ok = success ? lenientBool(*success) : std::nullopt;
        if (!ok || !*ok)
            continue;
        const auto scanned = parseDate(stringValue(*it, "scan_time"));
        m_snapshotCommitted = scanned.has_value() == m_state.lastSync.has_value()
            && (!scanned || *scanned == *m_state.lastSync);
        return;
    }
}

JsonList WhistleStore::classifyApplicability(JsonList items) const
{
    Json request{{"operation", "classify"},
                 {"items", Json(std::move(items))},
                 {"canvas", m_state.canvasSections},
                 {"schedule", m_state.personalSchedule}};
    if (auto reply = runPersonalContext(request)) {
        Json& replied = reply.value();
        if (replied.is_object() && replied.contains("items")) {
            if (auto list = takeDocumentList(replied["items"]))
                return std::move(*list);
        }
        return {};
    }
    JsonList unknown = std::move(request["items"].get_ref<Json::array_t&>());
    for (Json& item : unknown)
        item["applicability"] = "unknown";
    return unknown;
}

// Every item is classified on its own (the item, the Canvas sections and
// the timetable decide it), so the two lists of a load share one engine
// process, which starts a whole interpreter, and the reply is split where
// the request joined them. A reply that cannot be split so (not as many
// items as were sent, or no list of objects) is not guessed at: each list
// then has an exchange of its own.
std::pair<JsonList, JsonList> WhistleStore::classifyApplicability(JsonList first, JsonList second) const
{
    const std::size_t split = first.size();
    const std::size_t total = split + second.size();
    JsonList joined = std::move(first);
    joined.reserve(total);
    std::move(second.begin(), second.end(), std::back_inserter(joined));
    Json request{{"operation", "classify"},
                 {"items", Json(std::move(joined))},
                 {"canvas", m_state.canvasSections},
                 {"schedule", m_state.personalSchedule}};
    auto& sent = request["items"].get_ref<Json::array_t&>();
    const auto apart = [&sent, split] {
        return std::pair{JsonList(std::make_move_iterator(sent.begin()), std::make_move_iterator(sent.begin() + split)),
                         JsonList(std::make_move_iterator(sent.begin() + split), std::make_move_iterator(sent.end()))};
    };
    auto reply = runPersonalContext(request);
    if (!reply) {
        // The module cannot classify: both lists fall back as each would.
        auto [tasks, assessments] = apart();
        for (JsonList* list : {&tasks, &assessments}) {
            for (Json& item : *list)
                item["applicability"] = "unknown";
        }
        return {std::move(tasks), std::move(assessments)};
    }
    Json& replied = reply.value();
    if (replied.is_object() && replied.contains("items")) {
        if (auto list = takeDocumentList(replied["items"]); list && list->size() == total) {
            return {JsonList(std::make_move_iterator(list->begin()), std::make_move_iterator(list->begin() + split)),
                    JsonList(std::make_move_iterator(list->begin() + split), std::make_move_iterator(list->end()))};
        }
    }
    auto [tasks, assessments] = apart();
    return {classifyApplicability(std::move(tasks)), classifyApplicability(std::move(assessments))};
}

} // namespace fw
