// A meeting added by hand to a confirmed timetable: the review sheet opens
// on the timetable's meetings with the new, empty one scrolled into view
// and the keyboard in its first field, ready to type; "Add an entry" in the
// sheet does the same. Both languages, at the smallest window.
#include "support/driven_window.h"

namespace fw::test {
namespace {

class ManualEntry : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    // The list builds only the cards near its view, so the new entry is
    // found by its row, not by counting cards.
    QQuickItem* draftCardAt(int row) const
    {
        for (QQuickItem* card : findShownWithPrefix(QStringLiteral("draftCard")))
            if (card->property("index").toInt() == row)
                return card;
        return nullptr;
    }

    // The last card shows inside the sheet's scrolling area and its first
    // field holds the keyboard focus.
    void expectNewEntryReady(int cardsBefore)
    {
        QQuickItem* list = find(QStringLiteral("draftList"));
        ASSERT_NE(list, nullptr);
        waitUntil([&] { return list->property("count").toInt() == cardsBefore + 1; }, QStringLiteral("the new entry"));
        QQuickItem* card = nullptr;
        waitUntil([&] { return (card = draftCardAt(cardsBefore)) != nullptr; }, QStringLiteral("the new entry's card"));
        QQuickItem* first = findIn(card, QStringLiteral("draftCoursePickerBox"));
        waitUntil([&] { return first->hasActiveFocus(); }, QStringLiteral("the keyboard in the new entry's first field"));
        settle();
        QQuickItem* viewport = card->parentItem();
        while (viewport && !viewport->inherits("QQuickFlickable"))
            viewport = viewport->parentItem();
        ASSERT_NE(viewport, nullptr);
        const QRectF shown = viewport->mapRectToScene(QRectF(0, 0, viewport->width(), viewport->height()));
        const QRectF field = first->mapRectToScene(QRectF(0, 0, first->width(), first->height()));
        EXPECT_TRUE(shown.contains(field)) << "the new entry's first field lies outside the sheet's view";
    }
};

TEST_P(ManualEntry, TheNewEntryShowsWithTheKeyboardInItsFirstField)
{
    openSyncedWindow(GetParam(), Json{{"timetable", true}});
    window->resize(700, 500);
    useStoreScenario();
    click("sidebarRow-schedule");
    waitUntil([&] { return isShown(QStringLiteral("scheduleAddManuallyButton")); }, QStringLiteral("the Schedule page"));
    const int meetings = static_cast<int>(dictionaryArrayValue(store->personalSchedule(), "meetings").size());
    ASSERT_GT(meetings, 3) << "the demo timetable fills more than the sheet shows";

    click("scheduleAddManuallyButton");
    expectNewEntryReady(meetings);

    click("reviewAddEntryButton");
    expectNewEntryReady(meetings + 1);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ManualEntry, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
