// The checks that take a short identifier from a file or a receipt accept
// exactly the identifier: the same text with a line feed after it is
// refused, as a record edited by hand or a receipt line cut one character
// late would have it.
#include "product/beta_usage_state.h"
#include "product/beta_usage_summary.h"
#include "product/feedback_document.h"
#include "product/services/telemetry/telemetry_checks.h"

#include "core/academic_calendar.h"
#include "core/uuid_text.h"
#include "core/ui_language_preference.h"

#include <QDir>
#include <QSettings>
#include <gtest/gtest.h>

#include <functional>

namespace fw::test {
namespace {

// A fixed zone keeps the days and the window the same whatever zone the machine runs in.
const QTimeZone kZone("Asia/Shanghai");

QDateTime local(int day, int hour)
{
    return QDateTime(QDate(2026, 9, day), QTime(hour, 0), kZone);
}

// The window opens on 14 September at 15:00. The checks below act on 15 September at 09:00, well
// inside it, so a refusal comes from the identifier and not from the time.
BetaUsageState startedState()
{
    BetaUsageState state = BetaUsageState::fresh(true, QStringLiteral("1.0"), QStringLiteral("1"));
    state.startWindow(local(14, 15), AcademicCalendar(kZone));
    return state;
}

// Acceptance is read from the counter: a fresh state holds 0, and only an accepted identifier
// raises it to 1.
bool operationCounted(const QString& id)
{
    BetaUsageState state = startedState();
    state.recordSyncResult(id, QStringLiteral("fast"), true, secondsSince1970(local(15, 9)));
    return state.syncSuccessCount == 1;
}

bool incidentOpened(const QString& key)
{
    BetaUsageState state = startedState();
    state.recordCoverageIncident(key, QStringLiteral("login_required"), secondsSince1970(local(15, 9)));
    return state.coverageIncidentCount == 1;
}

// Overwrites the identifier that starting the window generated; the summary must show the given
// text unchanged to count as accepting it.
bool participantShown(const QString& id)
{
    BetaUsageState state = startedState();
    state.participantID = id;
    return BetaUsageSummary(state, local(15, 9)).participantText() == id;
}

// The day must touch the page's wording on both sides, so an added line feed that got through
// would still be found here. Either language's phrase counts, because the test runs in both.
bool startDayShown(const QString& day)
{
    BetaUsageState state = startedState();
    state.startDay = day;
    const QString page = betaSummaryHTML(BetaUsageSummary(state, local(15, 9)));
    return page.contains(QStringLiteral("：") + day + QStringLiteral(" 至 "))
        || page.contains(QStringLiteral("Test dates: ") + day + QStringLiteral(" to "));
}

bool courseCodeKept(const QString& code)
{
    const Json source{{"course_code", code.toStdString()}, {"source", "canvas"}, {"source_id", "7"}};
    return feedbackSourceSummary(source, QStringLiteral("salt"))["course"] == code.toStdString();
}

struct Check {
    const char* name;
    std::function<bool(const QString&)> accepts;
    QString valid;
};

// The summary page is written in the shared interface language.
class AnchoredChecks : public ::testing::Test {
protected:
    // Runs once the members exist; the destructor body clears the shared pointer before they are
    // destroyed, so it does not outlive the preference.
    AnchoredChecks() { UILanguagePreference::setSharedForTesting(&preference); }
    ~AnchoredChecks() override { UILanguagePreference::setSharedForTesting(nullptr); }

    QSettings settings{QDir::temp().filePath(QStringLiteral("fw-anchored-checks-lang.ini")), QSettings::IniFormat};
    // Declared after the settings it points to, so it is built after them and destroyed before
    // them.
    UILanguagePreference preference{&settings};
};

TEST_F(AnchoredChecks, AcceptTheIdentifierAndRefuseItWithALineFeedAfter)
{
    const QString uuid = QStringLiteral("6f9619ff-8b86-4011-b42d-00c04fc964ff");
    const Check checks[] = {
        {"version label", [](const QString& t) { return sanitizedVersionLabel(t) == t; }, QStringLiteral("1.4.2")},
        {"UUID", [](const QString& t) { return isUUIDText(t); }, uuid},
        {"random UUID", [](const QString& t) { return isRandomUUIDText(t); }, uuid},
        {"sync operation", operationCounted, uuid},
        {"incident key", incidentOpened, QString(64, QLatin1Char('a'))},
        {"participant id", participantShown, QStringLiteral("FW-BETA-0123456789AB")},
        {"start day", startDayShown, QStringLiteral("2026-09-14")},
        {"course code", courseCodeKept, QStringLiteral("MATH 1010")},
    };
    for (const UILanguage language : {UILanguage::Chinese, UILanguage::English}) {
        preference.select(language);
        for (const Check& check : checks) {
            EXPECT_TRUE(check.accepts(check.valid)) << check.name;
            // In many regular expression dialects a closing $ also matches just before a final
            // line feed, so a pattern anchored that way would accept this text.
            EXPECT_FALSE(check.accepts(check.valid + QLatin1Char('\n'))) << check.name;
            EXPECT_FALSE(check.accepts(QLatin1Char('\n') + check.valid)) << check.name;
        }
    }
}

// ICU reads "\d" as any decimal digit; a day key is ASCII digits only.
TEST_F(AnchoredChecks, AStartDayIsWrittenInASCIIDigits)
{
    EXPECT_TRUE(startDayShown(QStringLiteral("2026-09-14")));
    // The year is 2026 in Arabic-Indic digits; the rest is ASCII, so only the digit class can
    // cause the refusal.
    EXPECT_FALSE(startDayShown(QStringLiteral("٢٠٢٦-09-14")));
}

} // namespace
} // namespace fw::test
