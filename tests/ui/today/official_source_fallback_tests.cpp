// The official fallback page of a source row: which rows offer a page and
// under which label, and which opens count in the usage record.

#include "core/academic_calendar.h"
#include "core/store/store_services.h"
#include "support/recording_url_opener.h"
#include "ui/main/wording_fixture.h"
#include "ui/today/header/official_source_fallback.h"

#include <gtest/gtest.h>

namespace fw::test {
namespace {

using OfficialSourceFallbackTest = WordingTest;

// Takes the place of the usage store and keeps what it is told in memory. A call adds one entry to
// kinds and one to dates, but the tests clear kinds alone, so after a clear the two lists no
// longer match index by index.
class CountingUsage final : public BetaUsageStore {
public:
    // Ignored, so a call to it leaves no trace that these tests could see.
    void markFirstValueStart(bool, bool, const QDateTime&) override {}
    void recordUsageEvent(int kind, const QDateTime& date, const AcademicCalendar&) override
    {
        kinds.append(kind);
        dates.append(date);
    }
    QList<int> kinds;
    QList<QDateTime> dates;
};

TEST_F(OfficialSourceFallbackTest, OnlyAnHttpsPageIsOfferedUnderItsLabelOrTheStandardOne)
{
    // An empty url means that no page is offered, and the label then says so instead of naming
    // one. A label given by the source is shown unchanged in both languages, while a missing or
    // empty one gives way to the standard wording, which is translated.
    const struct {
        const char* name;
        Json source;
        const char* url;
        const char* english;
        const char* chinese;
    } cases[] = {
        {"labelled https page",
         {{"safe_fallback", {{"url", "https://www.mathmatize.com/courses/1"}, {"label", "Mathmatize 课程页面"}}},
          {"task_state", "session_expired"}},
         "https://www.mathmatize.com/courses/1", "Mathmatize 课程页面", "Mathmatize 课程页面"},
        {"no label", {{"safe_fallback", {{"url", "https://www.gradescope.com/courses/2"}}}},
         "https://www.gradescope.com/courses/2", "Open official page", "打开官方页面"},
        {"empty label", {{"safe_fallback", {{"url", "https://www.gradescope.com/courses/2"}, {"label", ""}}}},
         "https://www.gradescope.com/courses/2", "Open official page", "打开官方页面"},
        {"plain http", {{"safe_fallback", {{"url", "http://www.gradescope.com/courses/2"}, {"label", "Page"}}}}, "",
         "Official entry unverified", "官方入口尚未确认"},
        {"scheme in capitals", {{"safe_fallback", {{"url", "HTTPS://www.gradescope.com/"}}}}, "",
         "Official entry unverified", "官方入口尚未确认"},
        {"unparsable", {{"safe_fallback", {{"url", "https://exa mple.com/%zz"}}}}, "", "Official entry unverified",
         "官方入口尚未确认"},
        {"url not a text", {{"safe_fallback", {{"url", 7}}}}, "", "Official entry unverified", "官方入口尚未确认"},
        {"fallback not a document", {{"safe_fallback", "https://www.gradescope.com/"}}, "", "Official entry unverified",
         "官方入口尚未确认"},
        {"no fallback", Json::object(), "", "Official entry unverified", "官方入口尚未确认"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const UILanguage language : {UILanguage::English, UILanguage::Chinese}) {
            // The label is worded inside officialSourceFallback, so the language has to be set
            // before the call. The scope ends with each pass and the next pass sets its own.
            LanguageScope scope(language);
            const OfficialSourceFallback fallback = officialSourceFallback(c.source);
            EXPECT_EQ(fallback.url, QString::fromUtf8(c.url));
            // The first character of an empty C string is its terminator, so this asks that
            // hasPage() be true exactly when the table expects a url.
            EXPECT_EQ(fallback.hasPage(), *c.url != '\0');
            EXPECT_EQ(fallback.label, QString::fromUtf8(language == UILanguage::English ? c.english : c.chinese));
        }
    }
    // The row's task state travels with the page, because the opening step needs it to decide
    // whether to count.
    EXPECT_EQ(officialSourceFallback(cases[0].source).taskState, "session_expired");
}

TEST_F(OfficialSourceFallbackTest, OpeningCountsAFallbackOpenUnlessTheSourceIsCovered)
{
    // The opener below goes through UrlOpener::current(), yet the test reads the result here, so
    // this recorder has to exist before the first open and stay alive until the last check.
    RecordingUrlOpener opener;
    CountingUsage usage;
    const OpenPage toBrowser = [](const QUrl& page, LinkSchemes schemes) {
        return UrlOpener::current().openExternalUrl(page, schemes);
    };
    // Fixes the browser callback and the fixture's clock, so that the calls below differ in url,
    // task state and store alone.
    const auto open = [&](const QString& url, const char* taskState, BetaUsageStore* into) {
        return openOfficialFallback(toBrowser, url, QString::fromUtf8(taskState), into, clock);
    };
    const QString page = QStringLiteral("https://www.mathmatize.com/courses/1");
    const struct {
        const char* taskState;
        bool counted;
    } cases[] = {
        {"authentication_required", true}, {"", true}, {"session_expired", true},
        {"covered", false}, {"covered_by_fallback", false}, {"covered_by_generic_reader", false},
    };
    // The three states that begin with "covered" still open the page but add no event. An empty
    // state counts like a source that needs attention.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taskState);
        // Without this the second counted case would find {3, 3} and the exact comparison would
        // fail.
        usage.kinds.clear();
        EXPECT_TRUE(open(page, c.taskState, &usage));
        EXPECT_EQ(opener.opened.last(), QUrl(page));
        EXPECT_EQ(usage.kinds, c.counted ? QList<int>{3} : QList<int>{});
    }
    // dates was not cleared in the loop, and its last entry comes from "session_expired", the last
    // counted case. The stamp must be the time of the clock passed in.
    EXPECT_EQ(usage.dates.last(), clock.now());

    // Nothing opened, nothing counted: a page that is not https, or no usage
    // record at all (the page still opens).
    usage.kinds.clear();
    // The six openings of the loop are still in the recorder, so the checks below compare against
    // this size and not against zero.
    const qsizetype opened = opener.opened.size();
    EXPECT_FALSE(open(QStringLiteral("http://www.mathmatize.com/"), "", &usage));
    EXPECT_FALSE(open(QStringLiteral("javascript:alert(1)"), "", &usage));
    EXPECT_EQ(opener.opened.size(), opened);
    EXPECT_TRUE(usage.kinds.isEmpty());
    // A null store is a valid argument: it switches counting off and must not stop the page from
    // opening.
    EXPECT_TRUE(open(page, "", nullptr));
    EXPECT_EQ(opener.opened.size(), opened + 1);
}

} // namespace
} // namespace fw::test
