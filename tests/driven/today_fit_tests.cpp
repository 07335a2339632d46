// The internal build's Today page at the smallest window, in both
// languages: the header shows the page title and the date whole, and
// everything the page shows lies inside the window from side to side, on
// today and on another day, so nothing is cut and nothing scrolls sideways.
#include "support/driven_window.h"

#include <QtQuickTest/quicktest.h>

namespace fw::test {
namespace {

class TodayFit : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    // "<type> <name>: <left>..<right>" for every shown item under the scope
    // whose box reaches beyond the window's left or right edge.
    QStringList outsideTheWindow(QQuickItem* scope) const
    {
        QStringList outside;
        QList<QQuickItem*> items{scope};
        for (qsizetype i = 0; i < items.size(); ++i) {
            QQuickItem* item = items.at(i);
            if (!item->isVisible() || item->opacity() <= 0.0)
                continue;
            const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            if (box.width() > 0 && (box.left() < -0.5 || box.right() > window->width() + 0.5)) {
                outside.append(QStringLiteral("%1 %2: %3..%4")
                                   .arg(QString::fromLatin1(item->metaObject()->className()), item->objectName())
                                   .arg(box.left())
                                   .arg(box.right()));
            }
            items.append(item->childItems());
        }
        return outside;
    }

    void expectEverythingInside(const QString& screenshot)
    {
        settle();
        ASSERT_TRUE(QQuickTest::qWaitForPolish(window));
        for (const char* name : {"mainHeader", "todayPage"}) {
            SCOPED_TRACE(name);
            const QStringList outside = outsideTheWindow(find(QString::fromLatin1(name)));
            EXPECT_TRUE(outside.isEmpty()) << outside.join(QLatin1Char('\n')).toStdString();
        }
        for (const char* name : {"headerTitle", "headerSubtitle"}) {
            QQuickItem* text = find(QString::fromLatin1(name));
            EXPECT_GE(text->width() + 0.5, text->property("implicitWidth").toReal()) << name << " is cut";
        }
        saveScreenshot(screenshot);
    }
};

TEST_P(TodayFit, TheInternalTodayPageFitsTheSmallestWindow)
{
    // 09:30 in Shanghai with the timetable confirmed: a primary action,
    // today's classes and the day's tasks.
    studentFacing = false;
    clock.setNow(QDateTime(QDate(2026, 9, 14), QTime(1, 30), QTimeZone::utc()));
    openSyncedWindow(GetParam(), Json{{"timetable", true}, {"now", clock.now().toUTC().toString(Qt::ISODate).toStdString()}});
    window->resize(700, 500);
    waitUntil([&] { return isShown(QStringLiteral("firstValuePrimary")); }, QStringLiteral("the primary action"));
    click(findIn(find(QStringLiteral("firstValueWeek")), QStringLiteral("disclosureToggle")));
    expectEverythingInside(QStringLiteral("today-internal-700x500"));

    click(QStringLiteral("weekStripDay-2"));
    waitUntil([&] { return isShown(QStringLiteral("dayCoverage")); }, QStringLiteral("Wednesday's day view"));
    expectEverythingInside(QStringLiteral("day-internal-700x500"));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TodayFit, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return std::string(info.param == UILanguage::Chinese ? "zh" : "en"); });

} // namespace
} // namespace fw::test
