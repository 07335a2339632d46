// The first-value header's wording and link rules.

#include "ui/main/wording_fixture.h"
#include "ui/today/header/first_value_header.h"

#include <gtest/gtest.h>

namespace fw::test {
namespace {

// Checks the words the header shows and the choices behind them: how old a verification is,
// whether an open main task exists, which Canvas links are offered, and what verdict and buttons
// follow from a snapshot. Every test runs in English against one fixed clock, so ages are exact
// offsets from it. A nested language scope switches the wording where Chinese is expected.
class FirstValueHeaderTest : public WordingTest {
protected:
    LanguageScope english{UILanguage::English};
    QDateTime now = fixedNow();
    // Echoes the requested pattern and the UTC instant instead of formatting a date, so an
    // expectation shows both which pattern was asked for and which time was passed, whatever the
    // machine's locale or zone.
    DateFormatter format = [](const QDateTime& date, const QString& pattern) {
        return pattern + QLatin1Char('@') + date.toUTC().toString(Qt::ISODate);
    };
};

TEST_F(FirstValueHeaderTest, VerificationAge)
{
    // An age of -120 puts the verification two minutes after now, and it still reads as just
    // verified. Minutes are rounded down, so 3599 seconds gives 59 min; at 3600 the text changes
    // from an age to a date.
    struct Case {
        std::optional<qint64> secondsAgo;
        QString text;
    } cases[] = {
        {std::nullopt, QStringLiteral(" · saved evidence")},
        {30, QStringLiteral(" · just verified")},
        {-120, QStringLiteral(" · just verified")},
        {60, QStringLiteral(" · verified 1 min ago")},
        {59 * 60 + 59, QStringLiteral(" · verified 59 min ago")},
        {3600, QStringLiteral(" · M月d日 HH:mm@2026-09-14T08:00:00Z verified")},
    };
    for (const Case& c : cases) {
        const auto verified = c.secondsAgo ? std::optional(now.addSecs(-*c.secondsAgo)) : std::nullopt;
        EXPECT_EQ(verificationAgeText(verified, now, format), c.text);
    }
    LanguageScope chinese(UILanguage::Chinese);
    EXPECT_EQ(verificationAgeText(now.addSecs(-300), now, format), QStringLiteral(" · 5 分钟前核验"));
}

TEST_F(FirstValueHeaderTest, OnlyOpenActionableMainTasksCount)
{
    // Each of these items carries a single field that rules it out. The last check adds an item
    // with only a title, so absent fields must read as open and actionable.
    const TaskItem resolved{{{"completion_state", "user_completed"}}};
    const TaskItem inactive{{{"task_actionable", false}}};
    const TaskItem conflict{{{"due_date_conflict", true}}};
    const TaskItem calendarEvent{{{"type", "calendar_event"}}};
    EXPECT_FALSE(hasOpenMainTask({}));
    EXPECT_FALSE(hasOpenMainTask({resolved, inactive, conflict, calendarEvent}));
    EXPECT_TRUE(hasOpenMainTask({resolved, TaskItem{{{"title", "open"}}}}));
}

TEST_F(FirstValueHeaderTest, CanvasLinksOpenOnlyOnTheSchoolsHost)
{
    const QString host = QStringLiteral("canvas.school.edu");
    EXPECT_TRUE(primaryCanvasLink({{"canvas_url", "https://canvas.school.edu/courses/1/assignments/2"}}, host));
    EXPECT_TRUE(primaryCanvasLink({{"canvas_url", "http://canvas.school.edu/courses/1/assignments/2"}}, host));
    EXPECT_FALSE(primaryCanvasLink({{"canvas_url", "https://evil.example/courses/1/assignments/2"}}, host));
    EXPECT_FALSE(primaryCanvasLink({{"canvas_url", "javascript:alert(1)"}}, host));
    // With no school host known, even an https address gives no link.
    EXPECT_FALSE(primaryCanvasLink({{"canvas_url", "https://canvas.school.edu/x"}}, QString()));
}

TEST_F(FirstValueHeaderTest, VerdictWithoutAPrimaryActionLimitsItsClaim)
{
    FirstValueHeaderInputs inputs;
    inputs.now = now;
    inputs.format = format;
    inputs.snapshot.complete = true;
    FirstValueHeaderValues values = firstValueHeaderValues(inputs);
    EXPECT_EQ(values.verdict, QStringLiteral("No currently required tasks today"));
    EXPECT_EQ(values.verdictNote,
              QStringLiteral("This only covers currently known and recently verified sources."));
    // The same inputs carry on with still no primary action. The open-task flag is set by hand,
    // not derived from the snapshot.
    inputs.snapshot.complete = false;
    inputs.hasOpenMainTask = true;
    values = firstValueHeaderValues(inputs);
    EXPECT_EQ(values.verdict, QStringLiteral("Tasks are recorded; source verification is pending"));
    EXPECT_EQ(values.week.label,
              QStringLiteral("This week · 0 known deadlines · 0 assessments"));

    FocusAction action;
    action.kind = QStringLiteral("task");
    action.item = {{"title", "Lab"}, {"manual_completion_allowed", true}, {"external_verification_required", true},
                   {"completion_identity", "lab"}};
    action.source = QStringLiteral("Canvas");
    action.verifiedAt = now.addSecs(-300);
    action.reason = QStringLiteral("Due today; completion unverified");
    inputs.snapshot.primary = action;
    // This matches the item's completion_identity, so the save is still running: the button keeps
    // its label but is disabled.
    inputs.completionSaving = {QStringLiteral("lab")};
    values = firstValueHeaderValues(inputs);
    EXPECT_EQ(values.source, QStringLiteral("Source: Canvas · verified 5 min ago"));
    EXPECT_EQ(values.status, QStringLiteral("Completion unverified · can be marked locally"));
    EXPECT_EQ(values.secondaryButton, QStringLiteral("Mark complete"));
    EXPECT_FALSE(values.secondaryEnabled);
}

} // namespace
} // namespace fw::test
