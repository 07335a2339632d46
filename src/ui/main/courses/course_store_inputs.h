#pragma once

// The store's published values handed to the Courses page and Settings
// rules, and the two card actions, so a view model binds one call per
// section. Main thread only, like the store's published state.

#include "core/store/whistle_store.h"
#include "ui/main/courses/course_rows.h"
#include "ui/main/courses/expanded_course.h"
#include "ui/main/settings/internal_settings.h"
#include "ui/main/settings/requirement_refresh_controls.h"
#include "ui/main/settings/settings_page.h"

#include <functional>

namespace fw {

using GradeSummaryText = std::function<QString(const Json& gradeCourse)>;

CourseCardInputs courseCardInputs(const WhistleStore& store, GradeSummaryText gradeSummaryText,
                                  const Clock& clock = Clock::current());
CoursesPageTexts coursesPageTexts(const WhistleStore& store, GradeSummaryText gradeSummaryText,
                                  const Clock& clock = Clock::current());
ExpandedCourseTexts expandedCourseTexts(const WhistleStore& store, const CourseItem& course, SessionWording wording,
                                        const Clock& clock = Clock::current());

// A click on a card's header: inserts or removes its course code.
void toggleCourseExpansion(WhistleStore& store, const QString& courseCode);
// The card's hide button; the store refuses in read-only mode.
void hideCourse(WhistleStore& store, const CourseItem& course);
// A hidden course's restore button.
void restoreCourse(WhistleStore& store, const CourseItem& course);

SettingsState settingsState(const WhistleStore& store);
// Includes whether the personal timetable is confirmed with meetings.
InternalSettingsState internalSettingsState(const WhistleStore& store);
RequirementRefreshState requirementRefreshState(const WhistleStore& store);

} // namespace fw
