// The main window's page list, header wording and sync status sentence.
#include "ui/main/header_wording.h"
#include "ui/main/main_pages.h"
#include "wording_fixture.h"

#include <gmock/gmock.h>

using namespace fw;
using namespace fw::test;

namespace {

// Checks the functions that decide what the main window says and shows: page names, column width,
// notices, course platforms, usage recording, the sync sentence and the header. They are called
// with plain values and their results compared exactly, with no store or model behind them.
// Wording follows the interface language, which a LanguageScope sets for the block it lives in, so
// a case that checks both languages gives each its own scope. Sentences about age are written
// relative to fixedNow(), and the calendar ones assume that this is 14 September 2026 in Shanghai.
class MainWindowWording : public WordingTest {};

TEST_F(MainWindowWording, PagesFollowTheirRawValuesAndTitles)
{
    // A raw value is the page's stored Chinese word, not its title. The English title is refused,
    // and so is "今天", although the Today page shows exactly that word as its header.
    EXPECT_EQ(pageFromRawValue(QStringLiteral("课表")), Page::Schedule);
    EXPECT_EQ(pageFromRawValue(QStringLiteral("Schedule")), std::nullopt);
    EXPECT_EQ(pageFromRawValue(QStringLiteral("今天")), std::nullopt);
    // The order is part of the check, and Settings is not in this group.
    EXPECT_EQ(sidebarPageGroup(), (QList<Page>{Page::Today, Page::Courses, Page::Schedule, Page::Activity}));
    // The flag changes the symbol of the Today row: a sun when it is true, a grid when it is
    // false.
    EXPECT_EQ(sidebarRowSymbol(Page::Today, true), QStringLiteral("sun.max"));
    EXPECT_EQ(sidebarRowSymbol(Page::Today, false), QStringLiteral("square.grid.2x2"));
    EXPECT_EQ(sidebarRowSymbol(Page::Settings, true), QStringLiteral("gearshape"));
    {
        LanguageScope language(UILanguage::Chinese);
        EXPECT_EQ(pageDisplayTitle(Page::Activity), QStringLiteral("动态"));
    }
    LanguageScope language(UILanguage::English);
    EXPECT_EQ(pageDisplayTitle(Page::Activity), QStringLiteral("Activity"));
}

TEST_F(MainWindowWording, PageColumnNarrowsBy56PointsUntilItsLimit)
{
    // 500 - 56 = 444, still below the limit of 820. At 2000 the remaining 1944 is cut to the
    // page's limit: 820 for Courses, 1100 for Schedule.
    EXPECT_EQ(pageColumnWidth(500, Page::Courses, false), 444);
    EXPECT_EQ(pageColumnWidth(2000, Page::Courses, false), 820);
    EXPECT_EQ(pageColumnWidth(2000, Page::Schedule, false), 1100);
    // The flag raises Today's limit from 820 to 1160.
    EXPECT_EQ(pageColumnWidth(2000, Page::Today, true), 1160);
    EXPECT_EQ(pageColumnWidth(2000, Page::Today, false), 820);
    // 30 - 56 would be negative, so the width stops at 0.
    EXPECT_EQ(pageColumnWidth(30, Page::Today, false), 0);
}

TEST_F(MainWindowWording, NoticesAboveThePages)
{
    LanguageScope language(UILanguage::English);
    // Either of the first two flags alone removes the notice. With both off, the third one chooses
    // between the saved-records sentence and the read-only sentence.
    EXPECT_EQ(readOnlyNoticeText(true, false, false), std::nullopt);
    EXPECT_EQ(readOnlyNoticeText(false, true, false), std::nullopt);
    EXPECT_EQ(readOnlyNoticeText(false, false, true),
              QStringLiteral("Showing saved records. Check that the sources are current."));
    EXPECT_EQ(readOnlyNoticeText(false, false, false),
              QStringLiteral("Read-only browsing · saved records only; sync, background checks, and personal "
                             "edits are disabled."));
    // The first message wins when both are present; the second is only a fallback.
    EXPECT_EQ(errorLabelText(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("a"));
    EXPECT_EQ(errorLabelText(std::nullopt, QStringLiteral("b")), QStringLiteral("b"));
    EXPECT_EQ(errorLabelText(std::nullopt, std::nullopt), std::nullopt);
    EXPECT_TRUE(showsRequirementBlockAbovePage(Page::Courses, true, false));
    // With the last flag on, the block leaves the top of the Courses page, and for the same
    // arguments the course sources group appears instead. The two do not show together for these
    // inputs.
    EXPECT_FALSE(showsRequirementBlockAbovePage(Page::Courses, true, true));
    EXPECT_FALSE(showsRequirementBlockAbovePage(Page::Courses, false, false));
    EXPECT_TRUE(showsCourseSourcesGroup(Page::Courses, true, true));
    EXPECT_FALSE(showsCourseSourcesGroup(Page::Today, true, true));
}

TEST_F(MainWindowWording, RequiredPlatformsNeedAnIntegerCourseOnBothSides)
{
    // Each entry sets a trap for a loose match: the id as text, no id at all, the right integer,
    // and an integer id whose platforms are not a list. The text "7" comes first, so a lookup that
    // converted it would return "wrong".
    const JsonList intelligence{
        Json{{"course_identity", {{"course_id", "7"}}}, {"required_platforms", Json::array({{{"id", "wrong"}}})}},
        Json{{"course_identity", Json::object()}, {"required_platforms", Json::array({{{"id", "none"}}})}},
        Json{{"course_identity", {{"course_id", 7}}}, {"required_platforms", Json::array({{{"id", "gradescope"}}})}},
        Json{{"course_identity", {{"course_id", 8}}}, {"required_platforms", "gradescope"}},
    };
    EXPECT_EQ(requiredPlatformsForCourse(intelligence, 7), (JsonList{Json{{"id", "gradescope"}}}));
    // Course 8 is found, but its platforms are a bare string, so the result is empty rather than a
    // list made from it.
    EXPECT_TRUE(requiredPlatformsForCourse(intelligence, 8).empty());
    EXPECT_TRUE(requiredPlatformsForCourse(intelligence, 9).empty());
    // A missing course must not match the entry that has no course id, or the result would be
    // "none".
    EXPECT_TRUE(requiredPlatformsForCourse(intelligence, std::nullopt).empty());
    EXPECT_EQ(sessionCourseID(Json{{"course_id", 7}}), 7);
    EXPECT_EQ(sessionCourseID(Json{{"course_id", "7"}}), std::nullopt);
    // JSON true is not an integer here, although a C++ conversion would turn it into 1.
    EXPECT_EQ(sessionCourseID(Json{{"course_id", true}}), std::nullopt);
}

TEST_F(MainWindowWording, PageUsageIsRecordedOnlyForALoadedActiveWindow)
{
    // The one state in which usage is recorded. The checks below start again from it and spoil a
    // single field, so a failure points to the condition that was lost.
    const PageUsageState ready{true, QStringLiteral("g1"), false, false, true};
    EXPECT_TRUE(recordsPageUsage(ready));
    PageUsageState state = ready;
    state.applicationActive = false;
    EXPECT_FALSE(recordsPageUsage(state));
    state = ready;
    // An empty generation counts as no loaded data, whatever the other fields say.
    state.generation.clear();
    EXPECT_FALSE(recordsPageUsage(state));
    state = ready;
    state.hasDataError = true;
    EXPECT_FALSE(recordsPageUsage(state));
    state = ready;
    state.setupNeeded = true;
    EXPECT_FALSE(recordsPageUsage(state));
    state = ready;
    state.hasUsageStore = false;
    EXPECT_FALSE(recordsPageUsage(state));
    EXPECT_TRUE(selectPageStartsBackgroundCheck(Page::Courses));
    EXPECT_TRUE(selectPageStartsBackgroundCheck(Page::Today));
    EXPECT_FALSE(selectPageStartsBackgroundCheck(Page::Schedule));
}

// One row of the table: a name for the failure message, the input, and the expected sentence in
// each language.
struct SyncCase {
    const char* name;
    SyncStatusState state;
    const char* chinese;
    const char* english;
};

TEST_F(MainWindowWording, SyncStatusSentenceTakesTheFirstRuleThatApplies)
{
    const QDateTime now = fixedNow();
    // The first three rows fill in the error and both times, so only the order of the rules can
    // decide: a running sync beats an error, and an error beats the times. The ages test the
    // edges: 59 s is "just synced" and 60 s is "1 min", while 3599 s is 59 whole minutes, rounded
    // down. A sync 600 s in the future counts as just synced instead of giving a negative age.
    // English shows today's time as 08:05 but earlier days with AM or PM.
    const std::vector<SyncCase> cases{
        {"full sync", {true, true, QStringLiteral("x"), now, now}, "完整同步中…", "Running full sync…"},
        {"quick check", {true, false, QStringLiteral("x"), now, now}, "正在快速检查…", "Running a quick check…"},
        {"error", {false, false, QStringLiteral("x"), now, now}, "⚠ 同步失败", "⚠ Sync failed"},
        {"just synced", {false, false, {}, now.addSecs(-59), std::nullopt}, "✓ 刚刚同步", "✓ Just synced"},
        {"just synced too old, no last sync", {false, false, {}, now.addSecs(-60), std::nullopt}, "尚未同步",
         "Not synced yet"},
        {"last sync in the future", {false, false, {}, {}, now.addSecs(600)}, "✓ 刚刚同步", "✓ Just synced"},
        {"last sync 59 s", {false, false, {}, {}, now.addSecs(-59)}, "✓ 刚刚同步", "✓ Just synced"},
        {"last sync 60 s", {false, false, {}, {}, now.addSecs(-60)}, "同步于 1 分钟前", "Synced 1 min ago"},
        {"last sync 3599 s", {false, false, {}, {}, now.addSecs(-3599)}, "同步于 59 分钟前", "Synced 59 min ago"},
        {"last sync earlier today", {false, false, {}, {}, shanghai(2026, 9, 14, 8, 5)}, "同步于 08:05",
         "Synced at 08:05"},
        {"last sync yesterday", {false, false, {}, {}, shanghai(2026, 9, 13, 14, 5)}, "同步于 昨天 14:05",
         "Synced at Yesterday 2:05 PM"},
        {"last sync two days ago", {false, false, {}, {}, shanghai(2026, 9, 12, 14, 5)}, "同步于 9月12日 14:05",
         "Synced at Sep 12, 2:05 PM"},
        {"nothing", {}, "尚未同步", "Not synced yet"},
    };
    for (const UILanguage language : allUILanguages) {
        LanguageScope scope(language);
        for (const SyncCase& c : cases) {
            // The same table runs once per language, so the trace names both the row and the
            // language of a failure.
            SCOPED_TRACE(std::string(c.name) + " / " + languageName(language));
            EXPECT_EQ(syncStatusText(c.state).toStdString(),
                      language == UILanguage::Chinese ? c.chinese : c.english);
        }
    }
}

TEST_F(MainWindowWording, HeaderTitlesFollowThePageAndTheSelectedDay)
{
    const QDateTime today = shanghai(2026, 9, 14);
    const QDateTime tomorrow = shanghai(2026, 9, 15);
    {
        LanguageScope language(UILanguage::Chinese);
        // The product name "X" is in none of the titles except where Settings is asked for, so the
        // other pages ignore that argument.
        EXPECT_EQ(pageHeaderTitle(Page::Today, today, QStringLiteral("X")), QStringLiteral("今天"));
        EXPECT_EQ(pageHeaderTitle(Page::Today, tomorrow, QStringLiteral("X")), QStringLiteral("按日查看"));
        // The configured name is used while the flag is false. In the English half below the flag
        // is true, and the product's own name replaces it although a name is configured.
        EXPECT_EQ(pageHeaderTitle(Page::Settings, today, headerProductName(false, QStringLiteral("Campus"))),
                  QStringLiteral("Campus 设置"));
        // A configuration without a product name: the product's own name.
        EXPECT_EQ(pageHeaderTitle(Page::Settings, today, headerProductName(false, QString())),
                  QStringLiteral("Fernwhistle 设置"));
        EXPECT_EQ(pageSubtitle(Page::Today, {tomorrow, 0, false, Json::object()}),
                  QStringLiteral("2026年9月15日 星期二"));
    }
    LanguageScope language(UILanguage::English);
    EXPECT_EQ(pageHeaderTitle(Page::Today, tomorrow, QStringLiteral("X")), QStringLiteral("View by day"));
    EXPECT_EQ(pageHeaderTitle(Page::Settings, today, headerProductName(true, QStringLiteral("Campus"))),
              QStringLiteral("Fernwhistle Settings"));
    EXPECT_EQ(pageHeaderTitle(Page::Courses, today, QStringLiteral("X")), QStringLiteral("Courses"));
    EXPECT_EQ(pageSubtitle(Page::Today, {tomorrow, 0, false, Json::object()}),
              QStringLiteral("Tuesday, September 15, 2026"));
    // The student header needs three things together: the Today page, the current day and the
    // flag. The next two lines take away the day and then the flag.
    EXPECT_TRUE(usesStudentTodayHeader(Page::Today, today, true));
    EXPECT_FALSE(usesStudentTodayHeader(Page::Today, tomorrow, true));
    EXPECT_FALSE(usesStudentTodayHeader(Page::Today, today, false));
}

TEST_F(MainWindowWording, CoursesSubtitleCountsCoverageOnlyWhenCandidatesAreOn)
{
    LanguageScope language(UILanguage::English);
    // The entries are empty objects because only their number matters for the subtitle. The list
    // of numbers below has the same length but does not count as coverage.
    const Json covered{{"course_coverage", Json::array({Json::object(), Json::object()})}};
    const Json empty{{"course_coverage", Json::array()}};
    const Json notObjects{{"course_coverage", Json::array({1, 2})}};
    EXPECT_EQ(pageSubtitle(Page::Courses, {fixedNow(), 5, true, covered}),
              QStringLiteral("2 course sources · latest changes unverified"));
    EXPECT_EQ(pageSubtitle(Page::Courses, {fixedNow(), 5, false, covered}),
              QStringLiteral("5 current courses · review upcoming arrangements"));
    // An empty coverage list falls back to the course count, 5, instead of announcing 0 sources.
    EXPECT_EQ(pageSubtitle(Page::Courses, {fixedNow(), 5, true, empty}),
              QStringLiteral("5 current courses · review upcoming arrangements"));
    EXPECT_EQ(pageSubtitle(Page::Courses, {fixedNow(), 5, true, notObjects}),
              QStringLiteral("5 current courses · review upcoming arrangements"));
    // One of either is counted in the singular; Chinese has no plural.
    const Json one{{"course_coverage", Json::array({Json::object()})}};
    EXPECT_EQ(pageSubtitle(Page::Courses, {fixedNow(), 5, true, one}),
              QStringLiteral("1 course source · latest changes unverified"));
    // The flag is off, so the 1 here is the number of courses and not the single coverage entry.
    // Zero, checked next, takes the plural in English.
    EXPECT_EQ(pageSubtitle(Page::Courses, {fixedNow(), 1, false, one}),
              QStringLiteral("1 current course · review upcoming arrangements"));
    EXPECT_EQ(pageSubtitle(Page::Courses, {fixedNow(), 0, false, one}),
              QStringLiteral("0 current courses · review upcoming arrangements"));
    // The coverage count is a Courses-page subtitle only.
    EXPECT_EQ(pageSubtitle(Page::Activity, {fixedNow(), 5, true, covered}),
              QStringLiteral("Important changes in one place"));
    {
        LanguageScope chinese(UILanguage::Chinese);
        EXPECT_EQ(pageSubtitle(Page::Courses, {fixedNow(), 5, true, one}), QStringLiteral("1 门课程来源 · 最新变更尚未核对"));
        EXPECT_EQ(pageSubtitle(Page::Courses, {fixedNow(), 1, false, one}),
                  QStringLiteral("1 门当前课程 · 查看接下来的安排"));
    }
}

TEST_F(MainWindowWording, QuickCheckIsInertWhileBusy)
{
    // The argument says whether the store is busy, so true disables the check.
    EXPECT_FALSE(quickCheckEnabled(true));
    EXPECT_TRUE(quickCheckEnabled(false));
    LanguageScope language(UILanguage::Chinese);
    // The tooltip names the shortcut, while the accessibility label is a plain "refresh" without
    // it.
    EXPECT_EQ(quickCheckTooltip(), QStringLiteral("快速检查 Canvas（Ctrl+R）"));
    EXPECT_EQ(quickCheckAccessibilityLabel(), QStringLiteral("刷新"));
}

} // namespace
