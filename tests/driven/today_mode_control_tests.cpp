// The Simple / Detailed control of the student Today page: its chosen
// segment stays chosen (and the mode unchanged) when it is clicked, pressed
// with Space or pressed by a screen reader, in the page header and in the
// layout editor alike; the other segment switches the mode. Both languages.
#include "support/driven_window.h"

#include "ui/main/views/main_view.h"

#include <QAccessibleActionInterface>

namespace fw::test {
namespace {

constexpr ControlInput kInputs[] = {ControlInput::Mouse, ControlInput::Space, ControlInput::ScreenReaderPress};

class TodayModeControl : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    TodayPageModel& today() { return *parts.mainView->todayPage(); }
    bool detailed() { return today().editor().isDetailed; }

    void operate(QQuickItem* control, ControlInput input)
    {
        DrivenWindowTest::operate(control, input);
        settle();
    }

    // Operates the chosen segment of a Simple / Detailed control every way,
    // then picks the other mode with the mouse.
    void checkModeControl(QQuickItem* control, const std::string& where)
    {
        QQuickItem* simple = findIn(control, QStringLiteral("fusion-today-mode-simple"));
        QQuickItem* full = findIn(control, QStringLiteral("fusion-today-mode-detailed"));
        for (const bool startDetailed : {false, true}) {
            QQuickItem* chosen = startDetailed ? full : simple;
            QQuickItem* other = startDetailed ? simple : full;
            ASSERT_EQ(detailed(), startDetailed) << where;
            for (ControlInput way : kInputs) {
                operate(chosen, way);
                EXPECT_EQ(detailed(), startDetailed) << where << ", the chosen mode " << inputName(way);
                EXPECT_TRUE(chosen->property("checked").toBool()) << where << ", the chosen mode " << inputName(way);
                EXPECT_FALSE(other->property("checked").toBool()) << where << ", the chosen mode " << inputName(way);
            }
            click(other);
            waitUntil([&] { return detailed() != startDetailed; }, "the other mode");
            settle();
            EXPECT_TRUE(other->property("checked").toBool()) << where;
            EXPECT_FALSE(chosen->property("checked").toBool()) << where;
        }
        // Back in Simple for the next place.
        click(simple);
        waitUntil([&] { return !detailed(); }, "the Simple mode");
    }
};

TEST_P(TodayModeControl, TheChosenModeStaysChosen)
{
    openSyncedWindow(GetParam());
    window->resize(900, 700);
    waitUntil([&] { return isShown(QStringLiteral("fusion-today-mode")); }, "the header's mode control");
    ASSERT_FALSE(detailed());
    checkModeControl(find(QStringLiteral("fusion-today-mode")), "in the header");

    click(QStringLiteral("fusion-customize-layout"));
    waitUntil([&] { return isShown(QStringLiteral("fusion-layout-editor")); }, "the layout editor");
    checkModeControl(findIn(find(QStringLiteral("fusion-layout-editor")), QStringLiteral("fusion-today-mode")),
                     "in the layout editor");
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TodayModeControl, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
