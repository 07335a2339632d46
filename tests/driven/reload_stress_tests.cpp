// The window while the store reloads under it, as a student meets it after
// a sync: every course card expanded and collapsed by the mouse, pages and
// the interface language switched, screen readers asking about the toggles,
// while loads replace the documents and a hidden course resets the card
// list. Nothing the view or a screen reader still holds may be used after a
// reload freed it: the test runs a few seconds in the ordinary suite and as
// long as FERNWHISTLE_STRESS_SECONDS says under scripts/sanitize.sh, where
// such a use stops it with both stacks. A platform button whose controller
// answers at once, refreshing the section the press read from, is the
// second case.
#include "support/driven_window.h"

#include "core/json_document.h"
#include "core/store/store_services.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>

namespace fw::test {
namespace {

qint64 stressMilliseconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("FERNWHISTLE_STRESS_SECONDS", &ok);
    return (ok && seconds > 0 ? seconds : 3) * 1000;
}

// Every visible item of the window, depth first.
void collectItems(QQuickItem* item, QList<QPointer<QQuickItem>>& into)
{
    if (!item->isVisible())
        return;
    into.append(item);
    for (QQuickItem* child : item->childItems())
        collectItems(child, into);
}

class ReloadStress : public DrivenWindowTest {
protected:
    // A load as a sync's end starts one: with the signature forgotten,
    // every model takes the documents again.
    void startReload()
    {
        if (!store->loading()) {
            store->clearLoadedSignature();
            store->startLoad();
        }
    }

    // What a screen reader asks of every toggle and disclosure on screen,
    // the interfaces fetched anew each time as an assistive tool does.
    void askScreenReader()
    {
        QList<QPointer<QQuickItem>> items;
        collectItems(window->contentItem(), items);
        for (const QPointer<QQuickItem>& item : items) {
            if (!item)
                continue;
            const QString name = item->objectName();
            if (name != u"courseToggle" && name != u"disclosureToggle"
                && !item->inherits("fw::RequirementDisclosureButton"))
                continue;
            QAccessibleInterface* face = accessible(item);
            if (!face)
                continue;
            (void)face->state();
            (void)face->text(QAccessible::Name);
            (void)face->rect();
        }
    }

    void toggleEveryCard()
    {
        for (int card = 0;; ++card) {
            const QList<QQuickItem*> cards = findShownWithPrefix(QStringLiteral("courseCard-"));
            if (card >= cards.size())
                return;
            // The click's toggle and a load land together.
            clickUnlessRebuilt(findIn(cards.at(card), QStringLiteral("courseToggle")));
            startReload();
            askScreenReader();
            QCoreApplication::processEvents();
            ++presses;
        }
    }

    // A load that lands while the click waits for the layout may rebuild
    // the card under it; the click then goes to the next card instead.
    void clickUnlessRebuilt(QQuickItem* item)
    {
        try {
            click(item);
        } catch (const DrivenFailure& failure) {
            if (!QString::fromUtf8(failure.what()).contains(u"was rebuilt"))
                throw;
        }
    }

    int presses = 0;
};

TEST_F(ReloadStress, CardsPagesAndLanguageOutliveReloadsUnderThem)
{
    // Monday morning: the cards have upcoming classes, tasks and grades.
    clock.setNow(QDateTime(QDate(2026, 9, 14), QTime(1, 30), QTimeZone::utc()));
    openSyncedWindow(UILanguage::English, Json{{"timetable", true}});
    const QList<CourseItem> courses = store->courses();
    ASSERT_GE(courses.size(), 2);
    const char* elsewhere[] = {"today", "schedule", "activity", "settings"};

    QElapsedTimer timer;
    timer.start();
    int rounds = 0;
    while (rounds < 1 || timer.elapsed() < stressMilliseconds()) {
        click(QStringLiteral("sidebarRow-courses"));
        waitUntil([&] { return isShown(QStringLiteral("coursesPage")); }, QStringLiteral("the Courses page"));
        // Every card opened, then closed again, with loads under the clicks.
        toggleEveryCard();
        QCoreApplication::processEvents();
        toggleEveryCard();
        // A course hidden and shown again resets the card list under the view.
        const Json& course = courses.at(rounds % courses.size()).data;
        store->saveCourseVisibility(course, true);
        askScreenReader();
        languagePreference().select(languagePreference().current() == UILanguage::English ? UILanguage::Chinese
                                                                                          : UILanguage::English);
        askScreenReader();
        startReload();
        click(QStringLiteral("sidebarRow-") + QLatin1String(elsewhere[rounds % 4]));
        store->saveCourseVisibility(course, false);
        QCoreApplication::processEvents();
        ++rounds;
    }
    waitUntil([&] { return !store->loading(); }, QStringLiteral("the last load"));
    settle();

    // Afterwards the page still answers: every course back, and a click on
    // a card's header opens it.
    click(QStringLiteral("sidebarRow-courses"));
    waitUntil([&] { return findShownWithPrefix(QStringLiteral("courseCard-")).size() == courses.size(); },
              QStringLiteral("every course card back"));
    for (QQuickItem* card : findShownWithPrefix(QStringLiteral("courseCard-"))) {
        if (card->property("expanded").toBool())
            click(findIn(card, QStringLiteral("courseToggle")));
    }
    waitUntil([&] { return !isShown(QStringLiteral("expandedCourse")); }, QStringLiteral("every card closed"));
    QQuickItem* first = findShownWithPrefix(QStringLiteral("courseCard-")).constFirst();
    click(findIn(first, QStringLiteral("courseToggle")));
    waitUntil([&] { return isShown(QStringLiteral("expandedCourse")); }, QStringLiteral("the first card open"));
    EXPECT_GE(presses, static_cast<int>(courses.size()));
}

// A controller that answers at once, as one whose answer is already known:
// its message refreshes the platform section before it reads the record it
// was handed, which a press must therefore not take from that section.
class AnsweringController final : public ExternalConnectionController {
public:
    explicit AnsweringController(std::function<void()> answer) : m_answer(std::move(answer)) {}
    void scheduleBackgroundCheckTimer() override {}
    void startBackgroundCheck(const std::optional<QString>&, bool, std::function<void()> completion) override
    {
        if (completion)
            completion();
    }
    bool opensLoginWindows() const override { return true; }
    void openExternalConnection(const Json& connection, bool) override { answer(connection); }
    void disconnectExternalPlatform(const Json& connection) override { answer(connection); }
    void forgetSavedLogin(const Json& connection) override { answer(connection); }
    void prepareGenericPlatform(const QString& id) override { received.append(id); }
    void startFreshExternalConnection(const Json& connection) override { answer(connection); }

    QStringList received;

private:
    void answer(const Json& connection)
    {
        m_answer();
        received.append(stringValue(connection, "id"));
    }
    std::function<void()> m_answer;
};

TEST_F(ReloadStress, APlatformButtonOutlivesTheRefreshItsAnswerCauses)
{
    AnsweringController* controller = nullptr;
    int answers = 0;
    makeController = [&](const ExternalRuntime&) {
        auto made = std::make_unique<AnsweringController>([&] {
            store->setExternalMessage(QStringLiteral("answer %1").arg(++answers));
        });
        controller = made.get();
        return made;
    };
    openSyncedWindow(UILanguage::English);
    openPlatformRows();
    ASSERT_NE(controller, nullptr);
    // Every connection row's buttons that hand the controller a record.
    int pressed = 0;
    for (int rowIndex = 0; rowIndex < findShownWithPrefix(QStringLiteral("externalConnection-")).size(); ++rowIndex) {
        for (const QString& title : {QStringLiteral("Connect"), QStringLiteral("Disconnect"),
                                     QStringLiteral("Reconnect"), QStringLiteral("Forget saved sign-in")}) {
            // Found again each time: the answer's refresh rebuilds the rows.
            const QList<QQuickItem*> rows = findShownWithPrefix(QStringLiteral("externalConnection-"));
            if (rowIndex >= rows.size())
                break;
            QQuickItem* button = nullptr;
            QList<QPointer<QQuickItem>> items;
            collectItems(rows.at(rowIndex), items);
            for (QQuickItem* item : items) {
                if (!button && item->objectName().startsWith(u"externalButton-") && visibleText(item) == title)
                    button = item;
            }
            if (!button)
                continue;
            const int before = static_cast<int>(controller->received.size());
            click(button);
            // A disconnect or a forgotten sign-in asks first.
            if (isShown(QStringLiteral("confirmationAlertConfirm")))
                click(QStringLiteral("confirmationAlertConfirm"));
            waitUntil([&] { return controller->received.size() > before; }, title + QStringLiteral(" answered"));
            ++pressed;
            EXPECT_FALSE(controller->received.constLast().isEmpty()) << title.toStdString();
        }
    }
    EXPECT_GT(pressed, 0) << "no connection row offers a button that hands over its record";
    EXPECT_TRUE(externalMessage().startsWith(QStringLiteral("answer ")));
}

} // namespace
} // namespace fw::test
