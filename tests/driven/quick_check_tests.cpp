// Ctrl+R runs the quick Canvas check from every page of both builds: one
// fast sync by the stand-in engine, after which the window shows what it
// wrote. On the student Today page, whose header has no refresh button, the
// sync brings the timetable the student confirmed elsewhere into the next
// class card.
#include "support/driven_window.h"

namespace fw::test {
namespace {

class QuickCheck : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    // The engine's sync records, one JSON object a line.
    JsonList scans() const
    {
        JsonList rows;
        for (const QByteArray& line : project.readFile(QStringLiteral("logs/scan_history.jsonl")).split('\n')) {
            if (const auto row = parseJsonObject(line))
                rows.push_back(*row);
        }
        return rows;
    }

    // Presses Ctrl+R and waits for exactly one fast sync from the app to
    // end and its documents to reach the window.
    void pressCtrlRAndExpectOneFastSync()
    {
        const std::size_t before = scans().size();
        ASSERT_GE(before, 1u);
        pressKey(Qt::Key_R, Qt::ControlModifier);
        waitUntil([&] { return scans().size() > before; }, QStringLiteral("the quick check's sync"));
        waitUntil([&] { return !store->busy() && !store->loading(); }, QStringLiteral("the sync and its reload to end"));
        settle();
        ASSERT_EQ(scans().size(), before + 1) << "one key press, one sync";
        const Json scan = scans().back();
        EXPECT_EQ(stringValue(scan, "run_source"), "app");
        EXPECT_EQ(stringValue(scan, "sync_mode"), "fast");
        EXPECT_TRUE(lenientBoolValue(scan, "success"));
        EXPECT_FALSE(store->error().has_value());
    }
};

TEST_P(QuickCheck, CtrlROnTheStudentTodayPageRunsAFastSyncWhoseResultShows)
{
    // 09:30 in Shanghai, before Monday's first class.
    clock.setNow(QDateTime(QDate(2026, 9, 14), QTime(1, 30), QTimeZone::utc()));
    openSyncedWindow(GetParam());
    ASSERT_FALSE(isShown(QStringLiteral("quickCheckButton")));
    // No timetable confirmed yet: the card says so and offers the schedule.
    waitUntil([&] { return isShown(QStringLiteral("fusion-view-schedule")); }, QStringLiteral("the empty next class card"));
    EXPECT_FALSE(isShown(QStringLiteral("fusion-next-class")));

    // Meanwhile the timetable was confirmed; the next sync carries it.
    useStoreScenario(Json{{"timetable", true}});
    pressCtrlRAndExpectOneFastSync();
    waitUntil([&] { return isShown(QStringLiteral("fusion-next-class")); }, QStringLiteral("the next class after the sync"));
    EXPECT_TRUE(visibleText(QStringLiteral("fusion-next-class")).contains(QStringLiteral("MATH 221")));
    EXPECT_FALSE(isShown(QStringLiteral("fusion-view-schedule")));
}

TEST_P(QuickCheck, CtrlRRunsOneSyncOnEveryOtherPageOfBothBuilds)
{
    for (const bool student : {true, false}) {
        SCOPED_TRACE(student ? "student build" : "internal build");
        studentFacing = student;
        useStoreScenario();
        if (student)
            openSyncedWindow(GetParam());
        else
            openWindow(GetParam());
        // The internal Today page, and every page with the header's
        // button: the shortcut and the button are one action, run once.
        const QStringList pages = student ? QStringList{QStringLiteral("courses"), QStringLiteral("settings")}
                                          : QStringList{QStringLiteral("today"), QStringLiteral("schedule")};
        for (const QString& page : pages) {
            SCOPED_TRACE(page.toStdString());
            click(QStringLiteral("sidebarRow-") + page);
            EXPECT_TRUE(isShown(QStringLiteral("quickCheckButton")));
            pressCtrlRAndExpectOneFastSync();
        }
        closeWindow();
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, QuickCheck, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return std::string(info.param == UILanguage::Chinese ? "zh" : "en"); });

} // namespace
} // namespace fw::test
