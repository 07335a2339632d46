/*
 * Chooses the texts of the main window's header from the current page, the selected date and the
 * sync state. Functions that depend on the day or the time take a Clock, so that "today" and the
 * age of a sync are judged against the moment it gives. The sync sentence and the page subtitle go
 * through their cases in order and return at the first that fits, which makes the order of the
 * checks part of the behavior. The remaining functions hold fixed labels in both languages.
 */
#include "header_wording.h"

#include "core/academic_calendar.h"
#include "core/bilingual_text.h"
#include "core/date_texts.h"
#include "main_pages.h"
#include "sources/coverage_texts.h"

namespace fw {

QString syncStatusText(const SyncStatusState& state, const Clock& clock)
{
    // Must come before the plain busy check, which would otherwise word a full sync as a quick
    // one. fullSyncRunning has no effect unless busy is set too.
    if (state.busy && state.fullSyncRunning)
        return bilingualText(QStringLiteral("完整同步中…"), QStringLiteral("Running full sync…"));
    if (state.busy)
        return bilingualText(QStringLiteral("正在快速检查…"), QStringLiteral("Running a quick check…"));
    // A failure hides the time of an earlier success, since it is tested before both timestamps.
    if (state.error)
        return bilingualText(QStringLiteral("⚠ 同步失败"), QStringLiteral("⚠ Sync failed"));
    // Read once, so that the age checks and the day check below use the same moment.
    const QDateTime now = clock.now();
    const QString justSynced = bilingualText(QStringLiteral("✓ 刚刚同步"), QStringLiteral("✓ Just synced"));
    // After a minute this falls through to lastSync, so the age shown later comes from the loaded
    // documents, not from this timestamp.
    if (state.justSynced && state.justSynced->secsTo(now) < 60)
        return justSynced;
    if (state.lastSync) {
        // A last sync stamped in the future (a clock moved back) counts as
        // just now rather than as a negative age.
        const qint64 elapsed = state.lastSync->secsTo(now);
        if (elapsed < 60)
            return justSynced;
        // Whole minutes, rounded down: 60 seconds read as 1 minute and 3599 as 59. From 3600 on, a
        // time of day is shown instead.
        if (elapsed < 3600) {
            const QString minutes = QString::number(elapsed / 60);
            return bilingualText(QStringLiteral("同步于 ") + minutes + QStringLiteral(" 分钟前"),
                                 QStringLiteral("Synced ") + minutes + QStringLiteral(" min ago"));
        }
        const AcademicCalendar calendar = AcademicCalendar::forClock(clock);
        // A sync earlier today needs just the time, such as 09:05; one from another day goes to
        // relativeDayTimeText, as a bare time would be ambiguous.
        const QString when = calendar.isToday(*state.lastSync, now)
            ? formatDate(*state.lastSync, QStringLiteral("HH:mm"), QString(), UILanguagePreference::shared(), clock)
            : relativeDayTimeText(*state.lastSync, UILanguagePreference::shared(), clock);
        return bilingualText(QStringLiteral("同步于 "), QStringLiteral("Synced at ")) + when;
    }
    return bilingualText(QStringLiteral("尚未同步"), QStringLiteral("Not synced yet"));
}

// All three conditions are needed: selecting another day on the Today page brings back the
// standard header, even in the student build.
bool usesStudentTodayHeader(Page page, const QDateTime& selectedDate, bool studentBuild, const Clock& clock)
{
    return studentBuild && page == Page::Today && AcademicCalendar::forClock(clock).isToday(selectedDate, clock.now());
}

QString headerProductName(bool studentBuild, const QString& configuredProductName)
{
    // A configuration without a name still shows the product's own.
    return studentBuild || configuredProductName.isEmpty() ? QStringLiteral("Fernwhistle") : configuredProductName;
}

// The Today page is named after the day it shows, "Today" for the current day and "View by day"
// for others. Settings carries the product name passed in, and the remaining pages use their
// ordinary display title.
QString pageHeaderTitle(Page page, const QDateTime& selectedDate, const QString& productName, const Clock& clock)
{
    switch (page) {
    case Page::Today:
        if (AcademicCalendar::forClock(clock).isToday(selectedDate, clock.now()))
            return bilingualText(QStringLiteral("今天"), QStringLiteral("Today"));
        return bilingualText(QStringLiteral("按日查看"), QStringLiteral("View by day"));
    case Page::Settings:
        return productName + bilingualText(QStringLiteral(" 设置"), QStringLiteral(" Settings"));
    default:
        return pageDisplayTitle(page);
    }
}

QString pageSubtitle(Page page, const PageSubtitleState& state, const Clock& clock)
{
    // Requirement coverage replaces the usual Courses subtitle only when it lists at least one
    // entry. A missing, unreadable or empty list falls through to the course count below, so the
    // page does not announce zero sources.
    if (page == Page::Courses && state.requirementCandidatesEnabled) {
        const Json* coverage = member(state.isolatedRequirements, "course_coverage");
        const auto entries = coverage ? lenientDocumentList(*coverage) : std::nullopt;
        if (entries && !entries->empty()) {
            // Counts coverage entries, not state.courseCount: with 3 entries and 5 courses the
            // line speaks of 3.
            const auto count = static_cast<qint64>(entries->size());
            return bilingualText(QString::number(count) + QStringLiteral(" 门课程来源 · 最新变更尚未核对"),
                                 countPhrase(count, QStringLiteral("course source · latest changes unverified"),
                                             QStringLiteral("course sources · latest changes unverified")));
        }
    }
    // There is no default case, so compilers that warn about unhandled enumerators can point out a
    // newly added page; the empty return after the switch covers such a value at run time.
    switch (page) {
    case Page::Today:
        return formatDate(state.selectedDate, QStringLiteral("yyyy年M月d日 EEEE"), QString(),
                          UILanguagePreference::shared(), clock);
    case Page::Courses:
        return bilingualText(QString::number(state.courseCount) + QStringLiteral(" 门当前课程 · 查看接下来的安排"),
                             countPhrase(state.courseCount, QStringLiteral("current course · review upcoming arrangements"),
                                         QStringLiteral("current courses · review upcoming arrangements")));
    case Page::Schedule:
        return bilingualText(QStringLiteral("你的课程、时间和地点 · 仅保存在本机"),
                             QStringLiteral("Your courses, times, and locations · saved on this computer"));
    case Page::Activity:
        return bilingualText(QStringLiteral("重要变化，集中查看"), QStringLiteral("Important changes in one place"));
    case Page::Settings:
        return bilingualText(QStringLiteral("连接、同步与运行状态"), QStringLiteral("Connections, sync, and status"));
    }
    return {};
}

QString studentTodayTitle()
{
    return bilingualText(QStringLiteral("今天"), QStringLiteral("Today"));
}

// Uses the same date pattern as the Today subtitle in pageSubtitle, so a change to one should be
// made to the other to keep both headers alike.
QString studentTodayDateText(const QDateTime& selectedDate, const Clock& clock)
{
    return formatDate(selectedDate, QStringLiteral("yyyy年M月d日 EEEE"), QString(), UILanguagePreference::shared(),
                      clock);
}

bool quickCheckEnabled(bool busy)
{
    return !busy;
}

QString quickCheckTooltip()
{
    // The shortcut as this platform writes it.
    return bilingualText(QStringLiteral("快速检查 Canvas（Ctrl+R）"), QStringLiteral("Quick Canvas check (Ctrl+R)"));
}

QString quickCheckAccessibilityLabel()
{
    return bilingualText(QStringLiteral("刷新"), QStringLiteral("Refresh"));
}

QString customizeLayoutLabel()
{
    return bilingualText(QStringLiteral("调整布局"), QStringLiteral("Customize layout"));
}

QString announcementsButtonLabel()
{
    return bilingualText(QStringLiteral("公告与更新"), QStringLiteral("Announcements and updates"));
}

// Taken from the button's label so that the window is named exactly like the control.
QString announcementsWindowTitle()
{
    return announcementsButtonLabel();
}

QString helpButtonLabel()
{
    return bilingualText(QStringLiteral("帮助"), QStringLiteral("Help"));
}

// Names the guide in full, since the visible "Help" alone says little when read aloud without its
// surroundings.
QString helpButtonAccessibilityLabel()
{
    return bilingualText(QStringLiteral("Fernwhistle 使用手册"), QStringLiteral("Fernwhistle guide"));
}

} // namespace fw
