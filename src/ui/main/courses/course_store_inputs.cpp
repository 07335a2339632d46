/*
 * Gathers values from a WhistleStore into the input structs of the Courses page and the Settings
 * rules, and passes the card actions back to the store. Two of the functions share their names
 * with overloads that take plain inputs: the versions here fill those inputs and delegate to them.
 * Nothing is kept between calls, so a caller asks again after the store has changed. The
 * hidden-course test is the exception, as it queries the store whenever it is called.
 */
#include "course_store_inputs.h"

#include "core/task_ordering.h"

namespace fw {
namespace {

// The returned function holds a reference to the store, so the store must outlive every object
// that keeps the function, such as a SettingsState.
HiddenCourseTest hiddenTest(const WhistleStore& store)
{
    return [&store](std::optional<std::int64_t> id) { return store.isCourseHidden(id); };
}

// A confirmed timetable with at least one meeting.
bool hasConfirmedSchedule(const Json& personalSchedule)
{
    const Json* meetings = member(personalSchedule, "meetings");
    // The pointer is tested before it is used, and is_array comes before empty so that an object
    // with entries does not pass for a list of meetings. A confirmed timetable with an empty
    // "meetings" array gives false.
    return strictBoolValue(member(personalSchedule, "confirmed_by_user")) && meetings && meetings->is_array()
        && !meetings->empty();
}

} // namespace

CourseCardInputs courseCardInputs(const WhistleStore& store, GradeSummaryText gradeSummaryText, const Clock& clock)
{
    CourseCardInputs inputs;
    inputs.expanded = store.expanded();
    inputs.gradeCourses = store.gradeCourses();
    inputs.assessments = store.assessments();
    // The task list is captured by value when the inputs are built, but the clock by reference, so
    // the clock must still exist when the function is called.
    inputs.openCourseTasks = [tasks = store.tasks(), &clock](const Json& course) {
        return openCourseTasks(tasks, course, clock);
    };
    inputs.gradeSummaryText = std::move(gradeSummaryText);
    return inputs;
}

CoursesPageTexts coursesPageTexts(const WhistleStore& store, GradeSummaryText gradeSummaryText, const Clock& clock)
{
    return coursesPageTexts(store.courses(), hiddenTest(store), courseCardInputs(store, std::move(gradeSummaryText), clock),
                            clock);
}

ExpandedCourseTexts expandedCourseTexts(const WhistleStore& store, const CourseItem& course, SessionWording wording,
                                        const Clock& clock)
{
    ExpandedCourseInputs inputs;
    inputs.openTasks = openCourseTasks(store.tasks(), course.data, clock);
    inputs.storeTasks = store.tasks();
    inputs.gradeCourses = store.gradeCourses();
    inputs.assessments = store.assessments();
    inputs.confirmedClassSessions = store.confirmedClassSessions();
    inputs.courseIntelligence = store.courseIntelligence();
    inputs.configuredLanguage = stringValue(store.config(), "language");
    inputs.sessionWording = std::move(wording);
    return expandedCourseTexts(course.data, inputs, clock);
}

void toggleCourseExpansion(WhistleStore& store, const QString& courseCode)
{
    store.setExpanded(toggledExpansion(store.expanded(), courseCode));
}

void hideCourse(WhistleStore& store, const CourseItem& course)
{
    store.saveCourseVisibility(course.data, true);
}

void restoreCourse(WhistleStore& store, const CourseItem& course)
{
    store.saveCourseVisibility(course.data, false);
}

SettingsState settingsState(const WhistleStore& store)
{
    SettingsState state;
    state.config = store.config();
    state.writesEnabled = store.dailyWritesEnabled();
    state.busy = store.busy();
    state.error = store.syncError();
    state.automaticEnabled = store.automaticEnabled();
    state.scheduleBusy = store.scheduleBusy();
    state.backgroundSyncReason = store.backgroundSyncReason();
    state.courses = store.courses();
    state.tasks = store.tasks();
    state.isCourseHidden = hiddenTest(store);
    state.project = store.project();
    return state;
}

InternalSettingsState internalSettingsState(const WhistleStore& store)
{
    InternalSettingsState state;
    state.settings = settingsState(store);
    // Only the presence of a usage store is passed on, not the store itself.
    state.hasUsageStore = store.usage() != nullptr;
    state.hasConfirmedSchedule = hasConfirmedSchedule(store.personalSchedule());
    state.gradeCourses = store.gradeCourses();
    state.coverageNote = store.coverageNote();
    return state;
}

RequirementRefreshState requirementRefreshState(const WhistleStore& store)
{
    // The three values are matched by position, so their order must follow that of
    // RequirementRefreshState.
    return RequirementRefreshState{store.requirementRefreshRunning(), store.requirementRefreshMessage(),
                                   store.connectionReadAllowed()};
}

} // namespace fw
