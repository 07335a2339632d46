// Task source coverage, source map labels, the sync settings lines, and the external platform connection texts, in both languages.
#include "core/store/sync_presentation.h"
#include "ui/main/sources/coverage_texts.h"
#include "ui/main/sources/external_platform_texts.h"
#include "ui/main/sources/sync_settings_texts.h"
#include "wording_fixture.h"

using namespace fw;
using namespace fw::test;

namespace {

// These tests pin the exact wording and the decision rules of the text helpers against a fixed
// clock taken from the fixture. Small JSON builders below supply source and course records, and
// each test passes altered copies of them to one group of helpers. Expected strings depend on the
// active language, so a LanguageScope has to be alive while a localized text is built. Boundary
// cases also rely on every timestamp being derived from the same clock reading.
class SourcesTexts : public WordingTest {};

// Builds one source with a fixed name, so tests vary only its state and whether it counts as
// task-relevant. Relevance defaults to true because most callers need a source that takes part in
// the completeness decision.
Json source(const char* state, bool relevant = true)
{
    return Json{{"task_state", state}, {"task_relevant", relevant}, {"source", "Piazza"}};
}

// Two relevant sources are covered, and a third with state "unknown" is marked irrelevant. The
// third is there on purpose: the record counts as complete only if irrelevant sources are ignored,
// so a relevance filter that broke would show up in several tests.
Json completeRecord()
{
    return Json{{"course_id", 7},
                {"course_code", "MATH 101"},
                {"task_coverage_confidence", "COMPLETE"},
                {"academic_sources", Json::array({source("covered"), source("covered_by_generic_reader"),
                                                  source("unknown", false)})}};
}

// A presentation whose last success is now and whose engine health is READY.
std::unique_ptr<SyncPresentation> readySync(Clock& clock, const Json& details = Json::object())
{
    // The presentation is given the clock's address, so the clock must outlive the returned
    // object. Callers pass the fixture's clock, which outlasts any local in a test body.
    auto sync = std::make_unique<SyncPresentation>(TaskCoverageSources{}, &clock);
    sync->setLastSuccess(clock.now());
    sync->setHealth(QStringLiteral("READY"));
    sync->setDetails(details);
    return sync;
}

} // namespace

TEST_F(SourcesTexts, CountPhrase)
{
    EXPECT_EQ(countPhrase(1, "a", "as"), "1 a");
    // Only exactly 1 takes the singular form. Zero and negative counts use the plural, and the
    // number is printed with its sign rather than clamped.
    EXPECT_EQ(countPhrase(0, "a", "as"), "0 as");
    EXPECT_EQ(countPhrase(-1, "a", "as"), "-1 as");
    EXPECT_EQ(countPhrase(2, "a", "as"), "2 as");
}

TEST_F(SourcesTexts, TaskCoverageCompleteness)
{
    const Json complete = completeRecord();
    // The last argument is a minimum number of relevant sources. The record holds three sources
    // but only two relevant ones, so 2 passes and 3 fails on the next line.
    EXPECT_TRUE(isTaskCoverageComplete(complete, true, 2));
    EXPECT_FALSE(isTaskCoverageComplete(complete, true, 3));
    // A false second argument rules out completeness by itself, even though the record is complete
    // and the minimum is 0. A missing record is likewise never complete.
    EXPECT_FALSE(isTaskCoverageComplete(complete, false, 0));
    EXPECT_FALSE(isTaskCoverageComplete(std::nullopt, true, 0));
    Json lower = complete;
    // The confidence value is compared case-sensitively, so "Complete" does not stand in for
    // "COMPLETE".
    lower["task_coverage_confidence"] = "Complete";
    EXPECT_FALSE(isTaskCoverageComplete(lower, true, 0));
    Json none = complete;
    // With no relevant source left, the result is false even at a minimum of 0: an empty set of
    // relevant sources does not count as complete.
    none["academic_sources"] = Json::array({source("covered", false)});
    EXPECT_FALSE(isTaskCoverageComplete(none, true, 0));
    Json pending = complete;
    // An empty state on a relevant source is treated as not covered, and that one source outweighs
    // the two covered ones.
    pending["academic_sources"].push_back(source(""));
    EXPECT_FALSE(isTaskCoverageComplete(pending, true, 0));
    // "task_relevant" must be a JSON true.
    Json stringly = complete;
    // The second source carries the string "true", so it is skipped as irrelevant and its
    // uncovered state "x" does no harm. The one covered source that remains is enough for the
    // minimum of 0.
    stringly["academic_sources"] = Json::array({source("covered"), Json{{"task_relevant", "true"}, {"task_state", "x"}}});
    EXPECT_TRUE(isTaskCoverageComplete(stringly, true, 0));
}

TEST_F(SourcesTexts, CoverageFreshnessEdge)
{
    const QDateTime now = clock.now();
    // The limit is inclusive: coverage valid until exactly now is still fresh, and one second
    // earlier is expired. Later tests depend on this by using now itself as the valid_until value.
    EXPECT_TRUE(isCoverageFresh(Json{{"valid_until", isoText(now)}}, now));
    EXPECT_FALSE(isCoverageFresh(Json{{"valid_until", isoText(now.addSecs(-1))}}, now));
    // Unparsable text and a missing valid_until both count as expired, so bad data never extends a
    // verification.
    EXPECT_FALSE(isCoverageFresh(Json{{"valid_until", "soon"}}, now));
    EXPECT_FALSE(isCoverageFresh(Json::object(), now));
}

TEST_F(SourcesTexts, CoverageSummaryTitles)
{
    const QDateTime now = clock.now();
    const std::string valid = isoText(now.addSecs(3600));
    struct Case {
        const char* name;
        Json details;
        std::optional<std::int64_t> course;
        qsizetype attention;
        const char* chinese;
        const char* english;
    };
    Json unverified = completeRecord();
    // The record keeps its COMPLETE confidence but now has one relevant source in state
    // "not_connected". The title must therefore come from the source states, giving 1 unverified,
    // and not from the confidence field.
    unverified["academic_sources"] = Json::array({source("not_connected")});
    // This record has no course_id and no source list, only a count of unknown sources. In the
    // "one unknown" case the same count also appears at the top level, and the expected title says
    // 1, so the two are not added together.
    Json unknownOnly = Json{{"course_code", "HIST 2"}, {"unknown_source_count", 1}};
    // Without a course the titles end in a "view" hint and describe all courses; with course 7 or
    // 8 they are shorter and describe that course alone. Course 8 matches no record, so it falls
    // back to awaiting verification even though the data present is complete.
    const std::vector<Case> cases = {
        {"no coverage", Json::object(), std::nullopt, 0, "任务来源等待核验 · 查看", "Task sources await verification · view"},
        {"one important", Json::object(), std::nullopt, 1, "1 个重要来源需要确认 · 查看",
         "1 important source needs review · view"},
        {"two important", Json::object(), std::nullopt, 2, "2 个重要来源需要确认 · 查看",
         "2 important sources need review · view"},
        {"one unverified",
         Json{{"task_source_coverage", {{"valid_until", valid}, {"courses", Json::array({unverified})}}}},
         std::nullopt, 0, "还有 1 个任务来源待核验 · 查看", "1 task source remains unverified · view"},
        {"one unknown",
         Json{{"task_source_coverage", {{"valid_until", valid}, {"unknown_source_count", 1}, {"courses", Json::array({unknownOnly})}}}},
         std::nullopt, 0, "1 个来源用途待识别 · 查看", "1 source purposes unidentified · view"},
        {"course unverified",
         Json{{"task_source_coverage", {{"valid_until", valid}, {"courses", Json::array({unverified})}}}}, 7, 0,
         "1 个来源待核验", "1 source unverified"},
        {"course verified",
         Json{{"task_source_coverage", {{"valid_until", valid}, {"courses", Json::array({completeRecord()})}}}}, 7, 0,
         "任务来源已核验", "Task sources verified"},
        {"course without record",
         Json{{"task_source_coverage", {{"valid_until", valid}, {"courses", Json::array({completeRecord()})}}}}, 8, 0,
         "任务来源等待核验", "Task sources await verification"},
    };
    for (const Case& c : cases) {
        for (UILanguage language : {UILanguage::Chinese, UILanguage::English}) {
            // The scope is opened inside the loop so that each summary is built entirely in the
            // language its expected string belongs to.
            LanguageScope scope(language);
            const TaskCoverageSummary summary = taskCoverageSummary(c.details, c.course, false, true, 0, c.attention, now);
            EXPECT_FALSE(summary.verifiedLine) << c.name;
            EXPECT_EQ(summary.disclosureTitle, QString::fromUtf8(language == UILanguage::Chinese ? c.chinese : c.english))
                << c.name << " " << languageName(language);
            // The tone follows the attention count alone here: any nonzero count gives orange,
            // while unverified or unknown sources keep the secondary tone.
            EXPECT_EQ(summary.disclosureTone, c.attention ? Tone::Orange : Tone::Secondary) << c.name;
        }
    }
}

TEST_F(SourcesTexts, CoverageSummaryContent)
{
    LanguageScope scope(UILanguage::English);
    const QDateTime now = clock.now();
    // Nothing at all: not fresh, only the expiry notice, the unverified empty title.
    const TaskCoverageSummary bare = taskCoverageSummary(Json::object(), std::nullopt, true, true, 0, 0, now);
    EXPECT_EQ(bare.emptyTitle, QStringLiteral("No required tasks in currently verified sources"));
    EXPECT_TRUE(bare.courses.isEmpty());
    EXPECT_EQ(bare.expiryNotice,
              QStringLiteral("Verification has expired and awaits a fresh sync. Known tasks are retained."));

    // Fresh, complete and ready: the check-mark line and nothing else.
    const Json complete{{"task_source_coverage",
                         {{"valid_until", isoText(now)}, {"task_coverage_confidence", "COMPLETE"},
                          {"courses", Json::array({completeRecord()})}}}};
    const TaskCoverageSummary done = taskCoverageSummary(complete, std::nullopt, true, true, 0, 0, now);
    EXPECT_EQ(done.emptyTitle, QStringLiteral("No currently required tasks today"));
    EXPECT_EQ(done.verifiedLine, QStringLiteral("All currently known task sources verified"));
    EXPECT_TRUE(done.disclosureTitle.isEmpty());
    // Not ready: no claim.
    EXPECT_FALSE(taskCoverageSummary(complete, std::nullopt, false, false, 0, 0, now).verifiedLine);

    // All-courses view lists pending sources only, and a course with only new sources.
    Json mixed = completeRecord();
    // The added source has both a display_name and a short source id; the name shown must be the
    // display_name. State "stale" makes it pending, which turns the first course into one with
    // something to list.
    mixed["academic_sources"].push_back(Json{{"task_relevant", true}, {"task_state", "stale"}, {"display_name", "Gradescope"},
                                             {"source", "gs"}, {"reason", "Needs sign-in"}});
    const Json details{{"task_source_coverage",
                        {{"valid_until", isoText(now)},
                         {"courses", Json::array({mixed, completeRecord(),
                                                  Json{{"course_code", "HIST 2"}, {"unknown_source_count", 2}}})}}}};
    const TaskCoverageSummary all = taskCoverageSummary(details, std::nullopt, false, true, 0, 0, now);
    // Three records go in and two come out: the fully covered MATH 101 record drops out, leaving
    // the mixed one and HIST 2. The size checks are assertions rather than expectations because
    // the lines after them index into the lists.
    ASSERT_EQ(all.courses.size(), 2);
    // Of the four sources in the mixed record, two are covered and one is irrelevant, so only the
    // stale one is listed.
    ASSERT_EQ(all.courses[0].sources.size(), 1);
    EXPECT_EQ(all.courses[0].sources[0].name, QStringLiteral("Gradescope"));
    EXPECT_EQ(all.courses[0].sources[0].reason, QStringLiteral("Needs sign-in"));
    EXPECT_EQ(all.courses[1].courseCode, QStringLiteral("HIST 2"));
    EXPECT_TRUE(all.courses[1].sources.isEmpty());
    EXPECT_EQ(all.courses[1].newSourcesNotice,
              QStringLiteral("New sources need identification. Review academic sources in Settings."));
    EXPECT_FALSE(all.expiryNotice);
    // A course view lists every task-relevant source of its course.
    const TaskCoverageSummary course = taskCoverageSummary(details, 7, false, true, 0, 0, now);
    ASSERT_EQ(course.courses.size(), 2); // both MATH 101 records carry course 7
    // The course view filters by relevance only, so the two covered sources appear beside the
    // stale one, making 3. The irrelevant "unknown" source stays hidden.
    EXPECT_EQ(course.courses[0].sources.size(), 3);
}

TEST_F(SourcesTexts, SourceMapLabels)
{
    struct Case {
        const char* value;
        const char* chinese;
        const char* english;
    };
    // "Covered" with a capital shows that states match case-sensitively; it gets the same general
    // "Discovered" label as an empty state. "unknown" is a recognised state with its own label,
    // not the fallback.
    const std::vector<Case> states = {
        {"covered", "已核验", "Verified"},
        {"covered_by_fallback", "已有替代来源", "Covered by an alternative source"},
        {"connected_but_partial", "已连接 · 部分信息待核验", "Connected · some information unverified"},
        {"unknown", "待识别", "Needs identification"},
        {"Covered", "已发现", "Discovered"},
        {"", "已发现", "Discovered"},
    };
    // An empty confidence reads the same as "UNKNOWN", so missing data is presented as unverified
    // and never as partial or complete.
    const std::vector<Case> confidences = {
        {"COMPLETE", "完整（当前已知来源）", "Complete for currently known sources"},
        {"PARTIAL", "部分", "Partial"},
        {"UNKNOWN", "待核验", "Unverified"},
        {"", "待核验", "Unverified"},
    };
    for (UILanguage language : {UILanguage::Chinese, UILanguage::English}) {
        LanguageScope scope(language);
        const bool zh = language == UILanguage::Chinese;
        for (const Case& c : states)
            EXPECT_EQ(sourceStateLabel(c.value), QString::fromUtf8(zh ? c.chinese : c.english)) << c.value;
        for (const Case& c : confidences)
            EXPECT_EQ(confidenceLabel(c.value), QString::fromUtf8(zh ? c.chinese : c.english)) << c.value;
    }
    LanguageScope scope(UILanguage::Chinese);
    // A recognised type is translated, while an unrecognised one such as "LAB" passes through
    // unchanged, and the parts are joined with a middle dot.
    EXPECT_EQ(sourcePurposeText(Json{{"types", {"GRADE_SOURCE", "LAB"}}}), QStringLiteral("成绩 · LAB"));
    EXPECT_EQ(sourcePurposeText(Json::object()), QString());
    // One non-string entry empties the whole text; the valid "GRADE_SOURCE" beside it is not shown
    // on its own.
    EXPECT_EQ(sourcePurposeText(Json{{"types", {"GRADE_SOURCE", 3}}}), QString());
    // Replacement works per element: order and duplicates are kept, and "b", which has no table
    // entry, stays as it is.
    EXPECT_EQ(substituteFromTable({"a", "b", "a"}, {{"a", "x"}}), QStringList({"x", "b", "x"}));
}

TEST_F(SourcesTexts, SyncSettingsLines)
{
    const QDateTime now = clock.now(); // 17:00 in Shanghai
    // Thirty seconds ago falls under "Just now", and three hours before 17:00 gives 2:00 PM on the
    // same day, so the two values cover the relative and the clock-time forms.
    const Json details{{"last_fast_success_at", isoText(now.addSecs(-30))},
                       {"last_full_success_at", isoText(now.addSecs(-3 * 3600))}};
    auto sync = readySync(clock, details);
    {
        LanguageScope scope(UILanguage::English);
        EXPECT_EQ(syncSettingsLines(*sync, clock),
                  QStringList({"Canvas：Connected", "Core data: Current", "Last quick sync: Just now",
                               "Last full sync: Today 2:00 PM"}));
    }
    LanguageScope scope(UILanguage::Chinese);
    // A missing key reads as not yet completed instead of producing an empty or default time.
    EXPECT_EQ(syncTimeText("last_full_success_at", Json::object(), clock), QStringLiteral("尚未完成"));
    // A time two minutes in the future also reads as "just now", so a sync stamp slightly ahead of
    // the local clock gives no odd text.
    EXPECT_EQ(syncTimeText("k", Json{{"k", isoText(now.addSecs(120))}}, clock), QStringLiteral("刚刚"));
    // Exactly one day back is no longer today, so the text switches to month, day and time.
    EXPECT_EQ(syncTimeText("k", Json{{"k", isoText(now.addDays(-1))}}, clock), QStringLiteral("9月13日 17:00"));
    // PARTIAL health keeps both lines positive, whereas ERROR below changes both. Only the first
    // two lines are compared because the time lines do not concern health.
    sync->setHealth(QStringLiteral("PARTIAL"));
    EXPECT_EQ(syncSettingsLines(*sync, clock).mid(0, 2), QStringList({"Canvas：已连接", "核心数据：正常"}));
    sync->setHealth(QStringLiteral("ERROR"));
    EXPECT_EQ(syncSettingsLines(*sync, clock).mid(0, 2), QStringList({"Canvas：同步需要处理", "核心数据：同步需要处理"}));
    // Health is put back to READY before the sync is marked active, so the next check shows the
    // effect of activity alone: the Canvas line changes and the core data line stays normal.
    sync->setHealth(QStringLiteral("READY"));
    sync->setActive(true);
    EXPECT_EQ(syncSettingsLines(*sync, clock).mid(0, 2), QStringList({"Canvas：正在同步…", "核心数据：正常"}));
}

TEST_F(SourcesTexts, ExternalPlatformStateTexts)
{
    struct Case {
        Json record;
        const char* summary;
        const char* label;
        const char* notice; // nullptr: none
        const char* button;
        bool fresh;
    };
    // Each row pairs a state with a last_error, because the texts depend on both. "connected"
    // ignores a leftover consent_required error and shows no notice, while "unavailable" gives a
    // notice for mfa_required but none for the unrecognised "odd". The error can also change the
    // button, as in "Continue sign-in" against "Connect / sign in again". An empty record behaves
    // like a platform that is not connected.
    const std::vector<Case> cases = {
        {Json::object(), "Sign in again · recent records retained", "Not connected", nullptr, "Connect / sign in again", false},
        {Json{{"state", "expired"}, {"last_error", "saved_login_locked"}}, "Sign in again · recent records retained",
         "Sign in again", "Automatic sign-in is paused · sign in again yourself", "Continue sign-in", false},
        {Json{{"state", "connected"}, {"last_error", "consent_required"}},
         "✓ Connected · your sign-in is shared across courses", "✓ Connected", nullptr, "Reconnect", false},
        {Json{{"state", "unavailable"}, {"last_error", "odd"}}, "Sign in again · recent records retained",
         "Not connected", nullptr, "Connect / sign in again", false},
        {Json{{"state", "unavailable"}, {"last_error", "mfa_required"}}, "Sign in again · recent records retained",
         "Not connected", "Confirm sign-in yourself", "Continue sign-in", false},
        {Json{{"state", "consent_required"}, {"last_error", "consent_required"}}, "Sign in again · recent records retained",
         "Not connected", "Your confirmation of terms or authorization is required", "Review and confirm", false},
        {Json{{"state", "authorization_required"}, {"last_error", "x"}},
         "Local access permission required · platform sign-in is retained", "Check and allow access on this computer",
         nullptr, "Connect / sign in again", true},
        {Json{{"state", "error"}, {"last_error", "keychain_unavailable"}}, "Unavailable · recent records retained",
         "Unavailable; recent records retained", nullptr, "Connect / sign in again", true},
        {Json{{"state", "authentication_required"}, {"last_error", "untrusted_auth_origin"}},
         "Sign in again · recent records retained", "Sign in again",
         "Confirm the sign-in entry · no sign-in information was filled automatically", "Confirm sign-in entry", false},
        {Json{{"state", "course_access_required"}, {"last_error", "unsafe_assessment_entry"}},
         "Your sign-in is retained · authorization through the official course entry is required",
         "Authorize through this course's official entry", "No verified safe course entry · no assessment was started",
         "View entry details", false},
    };
    LanguageScope scope(UILanguage::English);
    for (const Case& c : cases) {
        // Rows have no name field, so the serialized record identifies the failing one in the test
        // output.
        const std::string dump = c.record.dump();
        EXPECT_EQ(platformConnectionSummaryText(c.record), QString::fromUtf8(c.summary)) << dump;
        EXPECT_EQ(connectionStateLabel(c.record, false), QString::fromUtf8(c.label)) << dump;
        // A null notice is turned into an empty optional, so a row expecting no notice fails if
        // the helper returns an empty string instead.
        EXPECT_EQ(externalLoginNoticeText(c.record), c.notice ? std::optional(QString::fromUtf8(c.notice)) : std::nullopt)
            << dump;
        EXPECT_EQ(connectButtonTitle(c.record), QString::fromUtf8(c.button)) << dump;
        // Among these rows only authorization_required and error expect true; an existing
        // "connected" state expects false.
        EXPECT_EQ(freshConnectionAvailable(c.record), c.fresh) << dump;
    }
    // The second argument replaces "✓ Connected" with the course-matched wording for the same
    // connected state.
    EXPECT_EQ(connectionStateLabel(Json{{"state", "connected"}}, true), QStringLiteral("✓ Course matched"));
    // A context text needs both conditions: without the generic reader kind no text appears, and
    // with it the status still decides, so "course_list" gives none and "AMBIGUOUS" asks for
    // confirmation.
    EXPECT_EQ(genericCourseContextText(Json{{"course_context_status", "UNSAFE"}}), std::nullopt);
    EXPECT_EQ(genericCourseContextText(Json{{"reader_kind", "generic"}, {"course_context_status", "course_list"}}), std::nullopt);
    EXPECT_EQ(genericCourseContextText(Json{{"reader_kind", "generic"}, {"course_context_status", "AMBIGUOUS"}}),
              QStringLiteral("Course confirmation required"));
}

TEST_F(SourcesTexts, PlatformMatchAndScores)
{
    const Json pending{{"mapping_state", "needs_confirmation"}};
    {
        LanguageScope scope(UILanguage::Chinese);
        EXPECT_EQ(platformConnectedMatchText(pending), QStringLiteral("平台已连接 · 本课程匹配待确认"));
        EXPECT_EQ(platformConnectedMatchText(Json::object()), QStringLiteral("平台已连接 · 本课程尚未匹配"));
        // A score without points_possible counts as no score; 45 on its own is not shown.
        EXPECT_EQ(platformScoreText(Json{{"external_score", 45}}), QStringLiteral("尚无分数"));
        // The summary and the state label word the same error state differently, so a change to
        // one text must not be carried over to the other.
        EXPECT_EQ(platformConnectionSummaryText(Json{{"state", "error"}}), QStringLiteral("暂不可用 · 最近数据保留"));
        EXPECT_EQ(connectionStateLabel(Json{{"state", "error"}}, false), QStringLiteral("暂不可用，保留最近数据"));
    }
    LanguageScope scope(UILanguage::English);
    EXPECT_EQ(platformConnectedMatchText(pending), QStringLiteral("Platform connected · this course · Match unverified"));
    EXPECT_EQ(platformConnectedMatchText(Json::object()), QStringLiteral("Platform connected · this course · Not matched"));
    EXPECT_EQ(platformScoreText(Json{{"external_score", 45}, {"points_possible", 50}}), QStringLiteral("Platform shows 45 / 50"));
    // A whole number stored as a floating-point value prints without decimals, so 10.0 becomes 10,
    // while 7.5 keeps its fraction.
    EXPECT_EQ(platformScoreText(Json{{"external_score", 7.5}, {"points_possible", 10.0}}), QStringLiteral("Platform shows 7.5 / 10"));
    // Numbers are shown with six significant digits: 1234567 becomes 1.23457e+06, whereas 0.0001
    // is still written without an exponent.
    EXPECT_EQ(platformScoreText(Json{{"external_score", 1234567.0}, {"points_possible", 0.0001}}),
              QStringLiteral("Platform shows 1.23457e+06 / 0.0001"));
    // A numeric string is not converted; "45" is treated as a missing score even though
    // points_possible is valid.
    EXPECT_EQ(platformScoreText(Json{{"external_score", "45"}, {"points_possible", 50}}), QStringLiteral("No score yet"));
    // The separator is written even when the title is missing, so the text starts with " · ". With
    // a title but no score, the no-score wording fills the second part.
    EXPECT_EQ(manualCandidateText(Json{{"external_score", 3}, {"points_possible", 4}}), QStringLiteral(" · Platform shows 3 / 4"));
    EXPECT_EQ(manualCandidateText(Json{{"title", "HW1"}}), QStringLiteral("HW1 · No score yet"));
}
