#pragma once

// The main window's pages as the sidebar and the page area present them:
// titles in the interface language, symbols, the sidebar's order, the width
// of the page column, and the notices above every page.

#include "core/json_document.h"
#include "core/store/page.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace fw {

// Exactly one of the five Chinese raw values ("今日", "课程", "课表", "动态",
// "设置"); any other text is no page.
std::optional<Page> pageFromRawValue(const QString& raw);
// The raw value in Chinese, the English title in English.
QString pageDisplayTitle(Page page);
// The page's system symbol name ("square.grid.2x2", "books.vertical", ...).
QString pageSymbol(Page page);
// The symbol of the page's sidebar row: the student build draws Today as a sun.
QString sidebarRowSymbol(Page page, bool studentBuild);

// The page rows above the sidebar's spacer, in order; Settings sits apart at
// the bottom.
QList<Page> sidebarPageGroup();

// The width of the page column: the offered width less 56 points of margin,
// never more than the page's limit (1100 for the schedule, 1160 for Today in
// the student build, 820 otherwise) and never negative.
double pageColumnWidth(double offeredWidth, Page page, bool studentBuild);

// The orange notice over every page while writes are disabled; none in a
// synthetic-preview build or while writes are enabled.
std::optional<QString> readOnlyNoticeText(bool dailyWritesEnabled, bool syntheticPreview, bool studentBuild);

// The message of the red error label: the store's error first, else its
// data error; none when neither holds a message.
std::optional<QString> errorLabelText(const std::optional<QString>& error, const std::optional<QString>& dataError);

// Whether the requirement block stands above the Courses page content (only
// outside the student build, which shows it in a collapsed group below).
bool showsRequirementBlockAbovePage(Page page, bool requirementCandidatesEnabled, bool studentBuild);
// Whether the student build's collapsed "course information and sources"
// group follows the Courses page.
bool showsCourseSourcesGroup(Page page, bool requirementCandidatesEnabled, bool studentBuild);
QString courseSourcesGroupTitle();
QString courseSourcesNote();

// What decides whether the visible page is recorded in the local usage
// record: only for an active application showing loaded documents without a
// data error, past the first-run screen, with a usage store.
struct PageUsageState {
    bool applicationActive = false;
    QString generation; // empty before the first snapshot has loaded
    bool hasDataError = false;
    bool setupNeeded = false;
    bool hasUsageStore = false;
};
bool recordsPageUsage(const PageUsageState& state);

// Selecting the Today or Courses page (also when it is already selected)
// starts a background check of the saved external connections.
bool selectPageStartsBackgroundCheck(Page page);

// The course id of a selected class session: its "course_id" when that is a
// JSON integer; a text, a boolean or a missing key is no course.
std::optional<std::int64_t> sessionCourseID(const Json& session);

// The required external platforms of one course: the "required_platforms"
// list of the first course intelligence record whose "course_identity"
// object has the integer "course_id"; empty without a course id, without a
// match, or when the list is not a list of objects.
JsonList requiredPlatformsForCourse(const JsonList& courseIntelligence, std::optional<std::int64_t> courseID);

} // namespace fw
