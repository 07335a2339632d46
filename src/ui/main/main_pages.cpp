/*
 * Holds the main window's decisions as free functions that keep no state: callers pass in the
 * page, the build kind and the current flags, and get back a text, a width or a yes or no.
 * pageTitle gives the fixed identity of a page, which pageFromRawValue matches against, while
 * pageDisplayTitle gives the wording for the interface language. The course lookups at the end
 * read loosely structured JSON and answer with an empty result when a key is absent or has the
 * wrong type.
 */
#include "main_pages.h"

#include "core/bilingual_text.h"

#include <algorithm>

namespace fw {

std::optional<Page> pageFromRawValue(const QString& raw)
{
    // The comparison is with the raw title, not the displayed one, so "Today" from the English
    // interface finds no page.
    for (const Page page : allPages) {
        if (pageTitle(page) == raw)
            return page;
    }
    return std::nullopt;
}

QString pageDisplayTitle(Page page)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point
    // here when a page is added. The return after the switch covers a value outside the
    // enumerators.
    switch (page) {
    case Page::Today:
        return bilingualText(pageTitle(page), QStringLiteral("Today"));
    case Page::Courses:
        return bilingualText(pageTitle(page), QStringLiteral("Courses"));
    case Page::Schedule:
        return bilingualText(pageTitle(page), QStringLiteral("Schedule"));
    case Page::Activity:
        return bilingualText(pageTitle(page), QStringLiteral("Activity"));
    case Page::Settings:
        return bilingualText(pageTitle(page), QStringLiteral("Settings"));
    }
    return pageTitle(page);
}

QString pageSymbol(Page page)
{
    switch (page) {
    case Page::Today:
        return QStringLiteral("square.grid.2x2");
    case Page::Courses:
        return QStringLiteral("books.vertical");
    case Page::Schedule:
        return QStringLiteral("calendar");
    case Page::Activity:
        return QStringLiteral("bell");
    case Page::Settings:
        return QStringLiteral("gearshape");
    }
    return {};
}

QString sidebarRowSymbol(Page page, bool studentBuild)
{
    if (studentBuild && page == Page::Today)
        return QStringLiteral("sun.max");
    return pageSymbol(page);
}

QList<Page> sidebarPageGroup()
{
    return {Page::Today, Page::Courses, Page::Schedule, Page::Activity};
}

double pageColumnWidth(double offeredWidth, Page page, bool studentBuild)
{
    double limit = 820;
    if (page == Page::Schedule)
        limit = 1100;
    else if (page == Page::Today && studentBuild)
        limit = 1160;
    // The margin comes off before the limit applies. An offered 900 leaves 844, which Courses cuts
    // to 820 and Schedule keeps; an offered 40 would leave -16 and becomes 0.
    return std::min(std::max(offeredWidth - 56, 0.0), limit);
}

std::optional<QString> readOnlyNoticeText(bool dailyWritesEnabled, bool syntheticPreview, bool studentBuild)
{
    // Either flag alone suppresses the notice, before the build kind is looked at.
    if (dailyWritesEnabled || syntheticPreview)
        return std::nullopt;
    if (studentBuild)
        return bilingualText(QStringLiteral("当前显示已保存资料，请核对来源是否最新。"),
                             QStringLiteral("Showing saved records. Check that the sources are current."));
    return bilingualText(
        QStringLiteral("只读浏览 · 仅显示保存资料；同步、后台检查和个人状态编辑已关闭。"),
        QStringLiteral(
            "Read-only browsing · saved records only; sync, background checks, and personal edits are disabled."));
}

std::optional<QString> errorLabelText(const std::optional<QString>& error, const std::optional<QString>& dataError)
{
    // Presence decides, not content: an error that is set wins even when a data error is set too.
    if (error)
        return error;
    return dataError;
}

bool showsRequirementBlockAbovePage(Page page, bool requirementCandidatesEnabled, bool studentBuild)
{
    return page == Page::Courses && requirementCandidatesEnabled && !studentBuild;
}

bool showsCourseSourcesGroup(Page page, bool requirementCandidatesEnabled, bool studentBuild)
{
    // Differs from showsRequirementBlockAbovePage only in the build kind, so the two are never
    // true for the same arguments. Keep them opposite, or the Courses page would show the material
    // twice.
    return page == Page::Courses && requirementCandidatesEnabled && studentBuild;
}

QString courseSourcesGroupTitle()
{
    return bilingualText(QStringLiteral("课程说明与来源"), QStringLiteral("Course information and sources"));
}

QString courseSourcesNote()
{
    return bilingualText(QStringLiteral("保存的来源与技术状态按原文显示；课程原文不自动翻译。"),
                         QStringLiteral("Saved sources and technical states are shown in their original text. "
                                        "Course content is not translated automatically."));
}

bool recordsPageUsage(const PageUsageState& state)
{
    return state.applicationActive && !state.generation.isEmpty() && !state.hasDataError && !state.setupNeeded
        && state.hasUsageStore;
}

bool selectPageStartsBackgroundCheck(Page page)
{
    return page == Page::Today || page == Page::Courses;
}

std::optional<std::int64_t> sessionCourseID(const Json& session)
{
    return strictIntValue(member(session, "course_id"));
}

JsonList requiredPlatformsForCourse(const JsonList& courseIntelligence, std::optional<std::int64_t> courseID)
{
    // This guard has to come before the loop. Two empty optionals compare equal, so without it a
    // record lacking an integer "course_id" would match a missing course.
    if (!courseID)
        return {};
    for (const Json& record : courseIntelligence) {
        const Json* identity = member(record, "course_identity");
        if (!identity || !identity->is_object())
            continue;
        if (strictIntValue(member(*identity, "course_id")) == courseID) {
            const Json* platforms = member(record, "required_platforms");
            // The first matching record ends the search even when its list is absent or unusable;
            // a later record with the same id is not consulted.
            return platforms ? lenientDocumentList(*platforms).value_or(JsonList()) : JsonList();
        }
    }
    return {};
}

} // namespace fw
