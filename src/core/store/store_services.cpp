#include "store_services.h"

#include "change_event_times.h"

#include "core/academic_calendar.h"
#include "platform/clock.h"
#include "platform/wake_observer.h"

namespace fw {
namespace {

// Until the product services exist there is no usage to record.
class InactiveUsageStore final : public BetaUsageStore {
public:
    void markFirstValueStart(bool, bool, const QDateTime&) override {}
    void recordUsageEvent(int, const QDateTime&, const AcademicCalendar&) override {}
};

// Where no connection code is supplied (the offline self-check) there is
// nothing to check, connect or disconnect.
class InactiveController final : public ExternalConnectionController {
public:
    void scheduleBackgroundCheckTimer() override {}
    void startBackgroundCheck(const std::optional<QString>&, bool, std::function<void()> completion) override
    {
        // The completion still has to run, or a caller waiting for the check would never go on.
        if (completion)
            completion();
    }
    bool opensLoginWindows() const override { return false; }
    void openExternalConnection(const Json&, bool) override {}
    void disconnectExternalPlatform(const Json&) override {}
    void forgetSavedLogin(const Json&) override {}
    void prepareGenericPlatform(const QString&) override {}
    void startFreshExternalConnection(const Json&) override {}
};

// Until requirement reading is wired in here no candidate profile is bound,
// and with candidates off the document says so and claims nothing.
class MinimalRequirementBuilder final : public RequirementDocumentBuilder {
public:
    std::optional<QString> bindRequirementCandidateProfile(const Json&, const QString&, const QStringList&) override
    {
        return std::nullopt;
    }
    Json buildIsolatedRequirementDocument(const QString&, const QDateTime&, bool candidatesOn) override
    {
        // The same state that loadRequirementDocument reports when no profile is bound, so a
        // direct call with candidates on gives the same answer.
        if (candidatesOn)
            return incompleteRequirementDocument(QStringLiteral("CANDIDATE_PROFILE_UNBOUND"));
        return requirementsOffDocument();
    }
    Json applyReadRefreshDisplayTransaction(const QString&, const Json& document, const QDateTime&) override
    {
        return document;
    }
};

bool isRenewalState(const QString& state)
{
    return state == QStringLiteral("authentication_required") || state == QStringLiteral("expired")
        || state == QStringLiteral("session_expired");
}

// A task source needs attention when its login must be renewed or consent is missing, and
// something depends on it: either it is an independent feed, or it mentions a due date from today
// through the next seven days. Consent counts only in the task state, not in the connection state.
bool needsTaskCoverageAttention(const Json& source, const QDateTime& now, const AcademicCalendar& calendar)
{
    if (!strictBoolValue(member(source, "task_relevant")))
        return false;
    const QString taskState = stringValue(source, "task_state");
    const QString connectionState = stringValue(source, "connection_state");
    if (!isRenewalState(taskState) && !isRenewalState(connectionState) && taskState != QStringLiteral("consent_required"))
        return false;
    if (stringValue(source, "task_requirement_scope") == QStringLiteral("independent_feed"))
        return true;
    const CalendarDay today = calendar.day(now);
    const auto start = calendar.startOfDay(today.year, today.month, today.day);
    if (!start)
        return false;
    // The end is exclusive. On 3 March the window runs from 3 March 00:00 to 11 March 00:00, so a
    // date of 10 March counts and 11 March does not.
    const auto end = calendar.addingDays(*start, 8);
    const Json* dates = member(source, "mentioned_due_dates");
    if (!dates || !dates->is_array() || !end)
        return false;
    for (const Json& value : *dates) {
        const auto text = lenientString(value);
        // A value that is not readable as text or as a day is passed over, so one bad entry does
        // not hide a later date that counts.
        if (!text)
            continue;
        const auto day = parseDayKey(QString::fromStdString(*text), calendar);
        if (day && *day >= *start && *day < *end)
            return true;
    }
    return false;
}

} // namespace

// The state becomes the single gap, as in [{"state": "CANDIDATE_PROFILE_UNBOUND"}]. The empty item
// list must not be read as nothing to do, which the last key says outright.
Json incompleteRequirementDocument(const QString& state)
{
    return Json{{"status", "INCOMPLETE"},
                {"items", Json::array()},
                {"gaps", Json::array({Json{{"state", state.toStdString()}}})},
                {"formal_task_permission", false},
                {"cannot_assert_all_clear", true}};
}

// Unlike the incomplete document, this one lists no gap and has no cannot_assert_all_clear key:
// the feature is off, not failing.
Json requirementsOffDocument()
{
    return Json{{"status", "OFF"}, {"items", Json::array()}, {"gaps", Json::array()}, {"formal_task_permission", false}};
}

namespace {

// Weak, so registering a store here does not keep it alive.
std::weak_ptr<BetaUsageStore>& currentUsageStore()
{
    static std::weak_ptr<BetaUsageStore> store;
    return store;
}

} // namespace

// Null when no store was set or its owner has released it. The returned pointer holds no share of
// the store, so use it at once and do not keep it.
BetaUsageStore* BetaUsageStore::current()
{
    return currentUsageStore().lock().get();
}

// The caller must keep its own shared pointer; a store handed over as the only reference is gone
// when the call ends.
void BetaUsageStore::setCurrent(const std::shared_ptr<BetaUsageStore>& store)
{
    currentUsageStore() = store;
}

std::shared_ptr<BetaUsageStore> makeInactiveUsageStore()
{
    return std::make_shared<InactiveUsageStore>();
}

std::unique_ptr<ExternalConnectionController> makeInactiveController()
{
    return std::make_unique<InactiveController>();
}

std::shared_ptr<RequirementDocumentBuilder> makeMinimalRequirementBuilder()
{
    return std::make_shared<MinimalRequirementBuilder>();
}

JsonList defaultTaskCoverageSources(const Json& details, std::optional<std::int64_t> course, const QDateTime& now)
{
    const AcademicCalendar calendar = AcademicCalendar::current();
    JsonList kept;
    // Read in place: the status document can be megabytes.
    const Json* coverage = member(details, "task_source_coverage");
    const Json* courses = coverage && coverage->is_object() ? member(*coverage, "courses") : nullptr;
    if (!courses || !courses->is_array())
        return kept;
    for (const Json& entry : *courses) {
        for (const Json& source : dictionaryArrayRef(entry, "academic_sources")) {
            // With a course given, a source that has no integer course_id is dropped too, since an
            // absent number does not equal the course. Without one, sources of every course are
            // considered.
            if (course && strictIntValue(member(source, "course_id")) != course)
                continue;
            if (needsTaskCoverageAttention(source, now, calendar))
                kept.push_back(source);
        }
    }
    return kept;
}

// Works on a copy and fills only what is empty, so supplied services are kept and a second pass
// changes nothing. The shared services stay shared with the original, while missing ones are made
// anew by each call on an unfilled set.
StoreServices StoreServices::withDefaults() const
{
    StoreServices services = *this;
    if (!services.makeUsageStore)
        services.makeUsageStore = [](const QString&, const QString&, const QString&) { return makeInactiveUsageStore(); };
    if (!services.makeController)
        services.makeController = [](const ExternalRuntime&) { return makeInactiveController(); };
    if (!services.requirements)
        services.requirements = makeMinimalRequirementBuilder();
    if (!services.taskCoverageSources)
        services.taskCoverageSources = defaultTaskCoverageSources;
    if (!services.changeEventTimes)
        services.changeEventTimes = std::make_shared<ChangeEventTimes>();
    if (!services.observeWake)
        services.observeWake = [](std::function<void()> handler) { return WakeObserver::observeSystemWake(std::move(handler)); };
    return services;
}

} // namespace fw
