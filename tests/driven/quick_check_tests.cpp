// Ctrl+R runs the quick Canvas check wherever the header shows its button:
// one fast sync by the stand-in engine, after which the window shows its
// documents. The student Today header has no such button, and there the
// shortcut does nothing.
#include "support/driven_window.h"

#include <QFile>

namespace fw::test {
namespace {

class QuickCheck : public DrivenWindowTest {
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
};

TEST_F(QuickCheck, CtrlRRunsOneFastSync)
{
    useStoreScenario();
    openSyncedWindow(UILanguage::English);
    const std::size_t before = scans().size();
    ASSERT_GE(before, 1u);
    pressKey(Qt::Key_R, Qt::ControlModifier);
    settle();
    EXPECT_FALSE(store->busy());
    EXPECT_EQ(scans().size(), before) << "Ctrl+R ran a sync on the student Today page";

    click("sidebarRow-courses");

    pressKey(Qt::Key_R, Qt::ControlModifier);
    waitUntil([&] { return scans().size() == before + 1; }, "the quick check's sync");
    waitUntil([&] { return !store->busy() && !store->loading(); }, "the sync and its reload to end");
    settle();
    const Json scan = scans().back();
    EXPECT_EQ(stringValue(scan, "run_source"), "app");
    EXPECT_EQ(stringValue(scan, "sync_mode"), "fast");
    EXPECT_TRUE(boolValue(scan, "success"));
    EXPECT_FALSE(store->error().has_value());
    EXPECT_TRUE(isShown("coursesPage"));
}

} // namespace
} // namespace fw::test
