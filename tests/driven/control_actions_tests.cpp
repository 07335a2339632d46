// Switches and check boxes as a student operates them: by the mouse, by
// Space, and by a screen reader's toggle or press. Every way changes what
// the program does (statistics collection, background sync, diagnostics in
// the feedback bundle, the task's mark), not only what the control shows,
// and a control the model changes does not act again by itself. A disabled
// one does nothing, whichever way it is operated. Both languages.
#include "support/driven_window.h"
#include "support/loopback_deployment.h"
#include "support/loopback_http_server.h"

#include "app/product/fernwhistle_feedback.h"
#include "product/feedback_receiver.h"
#include "product/services/telemetry/product_telemetry_client.h"
#include "ui/main/views/main_view.h"

#include <QAccessibleActionInterface>
#include <QGuiApplication>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <atomic>
#include <mutex>

namespace fw::test {
namespace {

constexpr ControlInput kInputs[] = {ControlInput::Mouse, ControlInput::Space, ControlInput::ScreenReaderToggle,
                                     ControlInput::ScreenReaderPress};

class ControlActions : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    void TearDown() override
    {
        DrivenWindowTest::TearDown();
        ProductTelemetryClient::setCurrent(nullptr);
        FeedbackReceiver::setCurrent(nullptr);
        client.reset();
    }

    // Every way at a disabled control: the mouse at its centre, Space with
    // the focus on it, and both screen reader actions.
    void operateDisabled(QQuickItem* control)
    {
        ASSERT_FALSE(control->isEnabled());
        QQuickWindow* target = control->window();
        scrollIntoView(control);
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier,
                          control->mapToScene(QPointF(control->width() / 2, control->height() / 2)).toPoint());
        control->forceActiveFocus(Qt::TabFocusReason);
        pressKey(Qt::Key_Space, Qt::NoModifier, target);
        accessibleAction(control, QAccessibleActionInterface::toggleAction());
        accessibleAction(control, QAccessibleActionInterface::pressAction());
        settle();
    }

    void openSettings()
    {
        openSyncedWindow(GetParam());
        click("sidebarRow-settings");
        waitUntil([&] { return isShown("settingsPage"); }, "the Settings page");
    }

    const TodayFocusValue& focusValues() { return parts.mainView->todayPage()->page().focus; }

    LoopbackHttpServer server;
    std::unique_ptr<ProductTelemetryClient> client;
};

TEST_P(ControlActions, TheUsageStatisticsSwitchTurnsCollectionOnAndOff)
{
    // The receiver holds every upload back; only the switch matters here.
    server.setHandler([](const HttpRequest&) { return HttpAnswer::of(503, QByteArray()); });
    client = std::make_unique<ProductTelemetryClient>(project.filePath(QStringLiteral("data/product_telemetry")),
                                                      loopbackDeployment(server.url()), QStringLiteral("1.0.0"),
                                                      QStringLiteral("1"), true, clock, [](const QString& t) { return t; });
    ProductTelemetryClient::setCurrent(client.get());
    client->acknowledgeNotice(true);
    openSettings();
    QQuickItem* toggle = find("telemetryToggle");
    ASSERT_TRUE(client->status().enabled);
    bool on = true;
    for (ControlInput way : kInputs) {
        operate(toggle, way);
        on = !on;
        waitUntil([&] { return client->status().enabled == on; },
                  QString::fromStdString("collection switched " + inputName(way)));
        settle();
        EXPECT_EQ(toggle->property("checked").toBool(), on) << inputName(way);
        EXPECT_EQ(isShown("telemetryStopButton"), on) << inputName(way);
    }
}

TEST_P(ControlActions, TheBackgroundSyncSwitchInstallsAndRemovesTheAgents)
{
    std::mutex guard;
    std::vector<bool> installs;
    agentInstaller = [&](bool enabled, const QString&) {
        std::lock_guard lock(guard);
        installs.push_back(enabled);
    };
    auto installed = [&] {
        std::lock_guard lock(guard);
        return installs;
    };
    openSettings();
    QQuickItem* toggle = find("backgroundSyncToggle");
    std::size_t operated = 0;
    for (ControlInput way : kInputs) {
        waitUntil([&] { return toggle->isEnabled(); }, "the switch enabled");
        // The switch asks for the opposite of what it shows, then shows
        // what the service manager reports (here: no job ever loads).
        const bool shown = toggle->property("checked").toBool();
        ASSERT_EQ(shown, store->automaticEnabled()) << inputName(way);
        operate(toggle, way);
        ++operated;
        waitUntil([&] { return installed().size() >= operated && !store->scheduleBusy(); },
                  QString::fromStdString("the agents switched " + inputName(way)));
        settle();
        EXPECT_EQ(installed().back(), !shown) << inputName(way);
        EXPECT_EQ(toggle->property("checked").toBool(), store->automaticEnabled()) << inputName(way);
    }
    // The switch following the store's answer never asked again.
    EXPECT_EQ(installed().size(), operated);
}

TEST_P(ControlActions, TheDiagnosticsBoxDecidesWhatTheBundleHolds)
{
    FeedbackModel* model = FernwhistleFeedback::shared().model();
    model->setIncludeDiagnostics(false);
    openSyncedWindow(GetParam());
    QQuickWindow* feedback = openFeedback();
    QQuickItem* box = find("feedbackIncludeDiagnostics", feedback);
    bool on = false;
    for (ControlInput way : kInputs) {
        operate(box, way);
        on = !on;
        settle();
        EXPECT_EQ(model->includeDiagnostics(), on) << inputName(way);
        EXPECT_EQ(model->feedbackDocument().contains("diagnostics"), on) << inputName(way);
        EXPECT_EQ(box->property("checked").toBool(), on) << inputName(way);
    }
    model->setIncludeDiagnostics(false);
}

TEST_P(ControlActions, MarkCompleteMarksTheNextDeadline)
{
    useStoreScenario();
    openSyncedWindow(GetParam());
    std::size_t operated = 0;
    for (ControlInput way : kInputs) {
        QQuickItem* box = find("fusion-mark-complete");
        waitUntil([&] { return box->isEnabled(); }, "the box enabled");
        ASSERT_FALSE(box->property("checked").toBool());
        const QString taskId = focusValues().taskId;
        const auto task = std::find_if(store->tasks().cbegin(), store->tasks().cend(),
                                       [&](const TaskItem& t) { return t.id() == taskId; });
        ASSERT_NE(task, store->tasks().cend());
        const QString identity = task->completionIdentity();
        operate(box, way);
        ++operated;
        waitUntil([&] { return loggedRequests(QStringLiteral("completion-action")).size() >= operated; },
                  QString::fromStdString("the mark asked for " + inputName(way)));
        waitUntil([&] { return !store->completionSaving().contains(identity) && !store->loading(); }, "the mark saved");
        settle();
        const Json request = loggedRequests(QStringLiteral("completion-action")).back();
        EXPECT_EQ(stringValue(request, "identity"), identity) << inputName(way);
        EXPECT_EQ(stringValue(request, "action"), "complete") << inputName(way);
        // The marked task leaves the header for the next deadline.
        waitUntil([&] { return focusValues().taskId != taskId; },
                  "the next deadline in the header");
        EXPECT_FALSE(isShown("fusion-task-" + taskId)) << inputName(way);
    }
    EXPECT_EQ(loggedRequests(QStringLiteral("completion-action")).size(), operated);
}

// A double click on Today's "mark complete" marks the task the student
// aimed at and no other: once it is marked, the next deadline takes the
// header and its box lies under the pointer, and that box takes no press
// within the double-click interval. The undo bar names the marked task.
TEST_P(ControlActions, ADoubleClickOnMarkCompleteMarksOneTask)
{
    useStoreScenario();
    openSyncedWindow(GetParam());
    window->resize(1400, 1000);
    QQuickItem* box = find("fusion-mark-complete");
    const auto markedNext = [&](const QString& before) {
        waitUntil([&] { return focusValues().taskId != before && !store->loading(); }, "the next deadline in the header");
        waitUntil([&] { return box->isVisible() && box->isEnabled(); }, "the next deadline's box");
        QQuickTest::qWaitForPolish(window);
    };
    // The first deadline marked by a plain click brings "Gradescope Lab 7"
    // to the header, whose successor's box lands where its own was.
    waitUntil([&] { return box->isEnabled(); }, "the box enabled");
    const QString practice = focusValues().taskId;
    click(box);
    markedNext(practice);
    settle();
    const QString aimedAt = focusValues().taskId;
    const QString aimedTitle = focusValues().title;
    QString nextId;
    doubleClick(box, [&](QPointF pointer) {
        markedNext(aimedAt);
        if (!box->contains(box->mapFromScene(pointer)))
            throw DrivenFailure("the next deadline's box did not come under the pointer");
        nextId = focusValues().taskId;
    });
    settle();
    waitUntil([&] { return store->completionSaving().isEmpty() && !store->loading(); }, "the mark saved");
    settle();
    const JsonList requests = loggedRequests(QStringLiteral("completion-action"));
    ASSERT_EQ(requests.size(), 2u) << "a double click marked " << requests.size() - 1 << " tasks";
    EXPECT_EQ(stringValue(requests.back(), "action"), "complete");
    EXPECT_EQ(focusValues().taskId, nextId) << "the next deadline was marked too";
    EXPECT_FALSE(box->property("checked").toBool());
    ASSERT_TRUE(isShown("completionSnackbar"));
    EXPECT_TRUE(visibleText("completionSnackbar").contains(aimedTitle)) << visibleText("completionSnackbar").toStdString();
}

TEST_P(ControlActions, ADisabledSwitchDoesNothingWhicheverWayItIsOperated)
{
    std::atomic<int> installs = 0;
    agentInstaller = [&](bool, const QString&) { ++installs; };
    ASSERT_EQ(runStandIn().exitStatus, 0);
    Json config = project.readJson(QStringLiteral("config.json"));
    config["daily_writes_enabled"] = false;
    project.writeConfig(config);
    openWindow(GetParam());
    click("sidebarRow-settings");
    waitUntil([&] { return isShown("settingsPage"); }, "the Settings page");
    QQuickItem* toggle = find("backgroundSyncToggle");
    const bool before = toggle->property("checked").toBool();
    operateDisabled(toggle);
    EXPECT_EQ(toggle->property("checked").toBool(), before);
    EXPECT_EQ(store->automaticEnabled(), before);
    EXPECT_EQ(installs.load(), 0);
}

TEST_P(ControlActions, ADisabledCheckBoxDoesNothingWhicheverWayItIsOperated)
{
    // A read-only project: the mark is shown but cannot be changed.
    useStoreScenario();
    ASSERT_EQ(runStandIn().exitStatus, 0);
    Json config = project.readJson(QStringLiteral("config.json"));
    config["daily_writes_enabled"] = false;
    project.writeConfig(config);
    openWindow(GetParam());
    QQuickItem* box = find("fusion-mark-complete");
    operateDisabled(box);
    EXPECT_FALSE(box->property("checked").toBool());
    EXPECT_TRUE(loggedRequests(QStringLiteral("completion-action")).empty());
}

// The interface language's segments: every action a screen reader is
// offered on a segment does what its name says. Press and toggle on the
// other language's segment switch the interface to it (a toggle that only
// ticked the segment left the language as it was); on the chosen one they
// leave it chosen; "set focus" only moves the focus.
TEST_P(ControlActions, EveryActionOfferedOnALanguageSegmentDoesWhatItSays)
{
    openSettings();
    const auto segment = [&](int index) { return find(QStringLiteral("languageOption-%1").arg(index)); };
    QAccessibleInterface* face = accessible(segment(0));
    ASSERT_TRUE(face && face->actionInterface());
    const QStringList offered = face->actionInterface()->actionNames();
    ASSERT_FALSE(offered.isEmpty());
    for (const QString& action : offered) {
        SCOPED_TRACE(action.toStdString());
        const UILanguage before = languagePreference().current();
        const int other = segment(0)->property("checked").toBool() ? 1 : 0;
        accessibleAction(segment(other), action);
        settle();
        if (action == QAccessibleActionInterface::setFocusAction()) {
            EXPECT_TRUE(segment(other)->hasActiveFocus());
            EXPECT_EQ(languagePreference().current(), before);
            continue;
        }
        EXPECT_NE(languagePreference().current(), before) << "the language stayed";
        EXPECT_TRUE(segment(other)->property("checked").toBool());
        EXPECT_FALSE(segment(1 - other)->property("checked").toBool());
        // The chosen segment again: nothing changes.
        const UILanguage chosen = languagePreference().current();
        accessibleAction(segment(other), action);
        settle();
        EXPECT_EQ(languagePreference().current(), chosen);
        EXPECT_TRUE(segment(other)->property("checked").toBool());
        EXPECT_FALSE(segment(1 - other)->property("checked").toBool());
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ControlActions, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
