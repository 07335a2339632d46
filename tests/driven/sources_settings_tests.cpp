// Sources and sync in Settings, as a student uses them: the sync summary
// lines above the shared status label, the background sync toggle (refused
// in a read-only project), and the academic source map opened from "View
// sources and connections": a course's sources expand and an evidence link
// opens through the URL opener. Both languages.
#include "support/driven_window.h"

#include "core/store/sync_presentation.h"
#include "support/failing_browser_launcher.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <atomic>
#include <mutex>

namespace fw::test {
namespace {

class SourcesSettings : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    bool chinese() const { return GetParam() == UILanguage::Chinese; }
    QString text(const char* zh, const char* en) const { return QString::fromUtf8(chinese() ? zh : en); }

    void openSettings()
    {
        openSyncedWindow(GetParam());
        click("sidebarRow-settings");
        waitUntil([&] { return isShown("settingsPage"); }, "the Settings page");
    }
};

TEST_P(SourcesSettings, SyncSummaryLinesAboveTheSharedStatusLabel)
{
    openSettings();
    QStringList lines;
    for (QQuickItem* line : findAll(QStringLiteral("syncSettingsLine")))
        lines.append(visibleText(line));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], text("Canvas：已连接", "Canvas：Connected"));
    EXPECT_EQ(lines[1], text("核心数据：正常", "Core data: Current"));
    EXPECT_TRUE(lines[2].startsWith(text("最近快速同步：", "Last quick sync: "))) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith(text("最近完整同步：", "Last full sync: "))) << lines[3].toStdString();
    // The stand-in's sync ran just now; the other kind never did.
    const QString joined = lines.join('\n');
    EXPECT_TRUE(joined.contains(text("刚刚", "Just now"))) << joined.toStdString();
    EXPECT_TRUE(joined.contains(text("尚未完成", "Not completed yet"))) << joined.toStdString();
    // The demo's expired platform sign-in, in the label the header shares.
    EXPECT_TRUE(visibleText("settingsSyncStatusLabel").endsWith(text("1 个来源需要重新连接", "1 source needs reconnection")))
        << visibleText("settingsSyncStatusLabel").toStdString();
}

TEST_P(SourcesSettings, SourceMapExpandsACourseAndOpensEvidence)
{
    openSettings();
    EXPECT_FALSE(isShown("sourceMapCourse-0"));
    click(findIn(find("sourcesGroup"), "disclosureToggle"));
    waitUntil([&] { return isShown("sourceMapCourse-0"); }, "the source map");
    EXPECT_TRUE(windowText().contains(text("学业来源", "Academic sources")));
    const QString course = visibleText("sourceMapCourse-0");
    EXPECT_TRUE(course.contains(text(" · 任务覆盖：", " · task coverage: "))) << course.toStdString();
    EXPECT_FALSE(isShown("sourceMapSource-0-0"));

    click(findIn(find("sourceMapCourse-0"), "disclosureToggle"));
    waitUntil([&] { return isShown("sourceMapSource-0-0"); }, "the course's sources");
    EXPECT_TRUE(visibleText("sourceMapCourse-0").contains(text("成绩覆盖：", "Grade coverage: ")));
    EXPECT_EQ(visibleText(findIn(find("sourceMapSource-0-0"), "disclosureToggle")),
              text("canvas · 已核验", "canvas · Verified"));

    click(findIn(find("sourceMapSource-0-0"), "disclosureToggle"));
    waitUntil([&] { return visibleText("sourceMapSource-0-0").contains("Syllabus"); }, "the source's evidence");
    QQuickItem* link = findIn(find("sourceMapSource-0-0"), "evidenceLink-0");
    const QString source = visibleText("sourceMapSource-0-0");
    EXPECT_TRUE(source.contains(text("任务与提交 · 成绩", "Tasks and submission · Grades"))) << source.toStdString();
    EXPECT_TRUE(source.contains(text("最近核验：", "Last verified: "))) << source.toStdString();
    EXPECT_TRUE(source.contains("Assignments and quizzes are posted on Canvas.")) << source.toStdString();
    EXPECT_EQ(visibleText(link), "Syllabus");
    click(link);
    waitUntil([&] { return !urlOpener.opened.isEmpty(); }, "the evidence link to open");
    ASSERT_EQ(urlOpener.opened.size(), 1);
    EXPECT_EQ(urlOpener.opened.front().scheme(), "https");
    EXPECT_TRUE(urlOpener.opened.front().path().endsWith("/assignments/syllabus"));
    // Canvas is no external platform: it offers no official fallback page.
    EXPECT_THROW(findIn(find("sourceMapSource-0-0"), "officialFallbackLink"), DrivenFailure);
    EXPECT_THROW(findIn(find("sourceMapSource-0-0"), "officialFallbackUnverified"), DrivenFailure);

    // The course's external platform offers its official page, as on Today.
    click(findIn(find("sourceMapSource-0-1"), "disclosureToggle"));
    waitUntil([&] { return visibleText("sourceMapSource-0-1").contains(text("打开官方页面", "Open official page")); },
              "the platform's official page");
    scrollIntoView(findIn(find("sourceMapSource-0-1"), "officialFallbackLink"));
    saveScreenshot("settings-source-map");
    click(findIn(find("sourceMapSource-0-1"), "officialFallbackLink"));
    waitUntil([&] { return urlOpener.opened.size() == 2; }, "the official page to open");
    EXPECT_EQ(urlOpener.opened.back(), QUrl("https://webwork.demo-university.example/courses/41021"));

    // A browser launcher that ends in failure opened nothing: the address
    // shows under the link that was pressed, and its button copies it.
    const QList<QUrl> pages = urlOpener.opened;
    FailingBrowserLauncher launcher(urlOpener);
    const struct {
        const char* source;
        const char* link;
        ControlInput press;
        QUrl page;
    } cases[] = {
        {"sourceMapSource-0-0", "evidenceLink-0", ControlInput::Space, pages.front()},
        {"sourceMapSource-0-1", "officialFallbackLink", ControlInput::Mouse, pages.back()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        QQuickItem* source = find(c.source);
        operate(findIn(source, c.link), c.press);
        waitUntil([&] { return isShown("unopened-link-note"); }, "the note");
        EXPECT_EQ(findShownWithPrefix("unopened-link-note").size(), 1) << "only under the pressed link";
        EXPECT_EQ(visibleText(findIn(source, "unopened-link-note")),
                  text("没有打开浏览器。可以复制下面的地址，在浏览器中打开。",
                       "No browser opened. Copy the address below and open it in a browser."));
        EXPECT_EQ(visibleText(findIn(source, "unopened-link-address")), c.page.toString(QUrl::FullyEncoded));
        QGuiApplication::clipboard()->clear();
        click(findIn(source, "unopened-link-copy"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.page.toString(QUrl::FullyEncoded));
    }
}

TEST_P(SourcesSettings, ExternalPlatformRowsAndTheirViewButton)
{
    openSettings();
    click(findIn(find("sourcesGroup"), "disclosureToggle"));
    waitUntil([&] { return isShown("externalPlatform-0"); }, "the external platforms");
    EXPECT_TRUE(windowText().contains(text("外部任务与成绩平台", "External task and grade platforms")));
    // The demo's platforms: each row has its state line and read counts.
    // The list sizes itself to its rows as they are made, which on a busy
    // machine takes a few frames after the first row shows.
    waitUntil([&] {
        const QString all = windowText();
        return all.contains(text("需要重新登录", "Sign in again")) && all.contains(text("已检测 ", "Detected "));
    }, "every demo platform's state line and read counts");
    QList<QQuickItem*> rows = findShownWithPrefix(QStringLiteral("externalConnection-"));
    ASSERT_FALSE(rows.isEmpty());
    // "View" opens the platform page in the browser.
    QQuickItem* view = nullptr;
    for (QQuickItem* button : findShownWithPrefix(QStringLiteral("externalButton-"))) {
        if (!view && visibleText(button) == text("查看", "View"))
            view = button;
    }
    ASSERT_NE(view, nullptr);
    click(view);
    waitUntil([&] { return !urlOpener.opened.isEmpty(); }, "the platform page to open");
    EXPECT_EQ(urlOpener.opened.front().scheme(), "https");
}

// Thousands of recorded connections: the section is a list that scrolls in
// its own bounded height and builds only the rows in sight, so Settings
// opens at once; the last connection is reached by scrolling and its
// "View" opens its own page.
TEST_P(SourcesSettings, ThousandsOfConnectionsScrollInTheirOwnList)
{
    const EngineResult sync = runStandIn();
    ASSERT_EQ(sync.exitStatus, 0) << sync.output.toStdString();
    Json registry = project.readJson(QStringLiteral("data/external_grade_state.json"));
    const Json rows = registry["connections"];
    ASSERT_FALSE(rows.empty());
    Json connections = Json::array();
    constexpr int kConnections = 18'933;
    for (int i = 0; i < kConnections; ++i) {
        Json row = rows[std::size_t(i) % rows.size()];
        row["id"] = row.value("id", std::string()) + "-" + std::to_string(i);
        row["source_platform"] = "WeBWorK";
        row["course_code"] = "COURSE " + std::to_string(i);
        row["source_url"] = "https://webwork.example/courses/" + std::to_string(i);
        connections.push_back(row);
    }
    registry["connections"] = connections;
    // Compact, as the engine writes it: about 20 MB, inside the document's cap.
    project.writeFile(QStringLiteral("data/external_grade_state.json"), QByteArray::fromStdString(registry.dump()));
    openWindow(GetParam());
    click("sidebarRow-settings");
    waitUntil([&] { return isShown("settingsPage"); }, "the Settings page");
    click(findIn(find("sourcesGroup"), "disclosureToggle"));
    waitUntil([&] { return isShown("externalConnection-0-0"); }, "the first connection");

    // Only the rows in sight (and a screenful around them) are built.
    EXPECT_LT(findShownWithPrefix(QStringLiteral("externalConnection-")).size(), 200);
    QQuickItem* list = find("externalPlatformList");
    EXPECT_LE(list->height(), 720.0);

    // Scrolled to its end, the list shows the last connection, whose View
    // button opens that connection's page.
    const QString last = QStringLiteral("externalConnection-0-%1").arg(kConnections - 1);
    waitUntil([&] {
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        return isShown(last);
    }, "the last connection");
    EXPECT_TRUE(visibleText(last).contains(QStringLiteral("COURSE %1").arg(kConnections - 1))) << visibleText(last).toStdString();
    QQuickItem* view = nullptr;
    for (QQuickItem* button : findShownWithPrefix(QStringLiteral("externalButton-"))) {
        if (find(last)->isAncestorOf(button) && visibleText(button) == text("查看", "View"))
            view = button;
    }
    ASSERT_NE(view, nullptr);
    click(view);
    saveScreenshot(QStringLiteral("settings-many-connections"));
    waitUntil([&] { return !urlOpener.opened.isEmpty(); }, "the connection's page to open");
    EXPECT_EQ(urlOpener.opened.back(), QUrl(QStringLiteral("https://webwork.example/courses/%1").arg(kConnections - 1)));
}

TEST_P(SourcesSettings, BackgroundSyncToggleSwitchesTheAgents)
{
    std::mutex guard;
    std::vector<bool> installs;
    agentInstaller = [&](bool enabled, const QString&) {
        std::lock_guard lock(guard);
        installs.push_back(enabled);
    };
    openSettings();
    QQuickItem* toggle = find("backgroundSyncToggle");
    EXPECT_EQ(accessible(toggle)->text(QAccessible::Name), visibleText(toggle));
    const bool before = toggle->property("checked").toBool();
    click(toggle);
    waitUntil([&] { std::lock_guard lock(guard); return !installs.empty(); }, "the background sync installer");
    waitUntil([&] { return !store->scheduleBusy(); }, "the installation to end");
    std::lock_guard lock(guard);
    ASSERT_EQ(installs.size(), 1u);
    EXPECT_EQ(installs.front(), !before);
}

TEST_P(SourcesSettings, ReadOnlyProjectRefusesTheBackgroundSyncToggle)
{
    std::atomic<int> installs = 0;
    agentInstaller = [&](bool, const QString&) { ++installs; };
    const EngineResult sync = runStandIn();
    ASSERT_EQ(sync.exitStatus, 0);
    Json config = project.readJson(QStringLiteral("config.json"));
    config["daily_writes_enabled"] = false;
    project.writeConfig(config);
    openWindow(GetParam());
    click("sidebarRow-settings");
    waitUntil([&] { return isShown("settingsPage"); }, "the Settings page");
    QQuickItem* toggle = find("backgroundSyncToggle");
    EXPECT_FALSE(toggle->isEnabled());
    const bool before = toggle->property("checked").toBool();
    // Neither the mouse nor the keyboard gets through.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2)).toPoint());
    toggle->forceActiveFocus();
    pressKey(Qt::Key_Space);
    settle();
    EXPECT_EQ(toggle->property("checked").toBool(), before);
    EXPECT_EQ(installs.load(), 0);
    // The sync summary still reads.
    EXPECT_EQ(findAll(QStringLiteral("syncSettingsLine")).size(), 4);
}

// With the sources open, Tab goes on from the source rows through the
// platform buttons, the language switch and "Customize Today layout" down
// to feedback, without leaving the page; Shift+Tab comes back the same way.
TEST_P(SourcesSettings, TabWalksFromTheSourcesToTheEndOfThePage)
{
    openSettings();
    click(findIn(find("sourcesGroup"), "disclosureToggle"));
    waitUntil([&] { return isShown("sourceMapCourse-0") && isShown("externalPlatform-0"); }, "the sources and platforms");
    click(findIn(find("sourceMapCourse-0"), "disclosureToggle"));
    waitUntil([&] { return isShown("sourceMapSource-0-0"); }, "the course's sources");
    QQuickItem* page = find("settingsPage");
    QList<QQuickItem*> wanted = findShownWithPrefix(QStringLiteral("externalButton-"));
    ASSERT_FALSE(wanted.isEmpty());
    wanted << find("languageOption-0") << find("languageOption-1") << find("settingsCustomizeLayout")
           << find("settingsFeedbackButton");

    QQuickItem* start = findIn(find("sourceMapCourse-0"), "disclosureToggle");
    start->forceActiveFocus(Qt::TabFocusReason);
    QList<QQuickItem*> forward;
    for (int presses = 0; presses < 200 && !forward.contains(find("settingsFeedbackButton")); ++presses) {
        pressKey(Qt::Key_Tab);
        QQuickItem* now = window->activeFocusItem();
        ASSERT_NE(now, nullptr) << "Tab left the focus nowhere";
        ASSERT_TRUE(page->isAncestorOf(now)) << "Tab left the page at " << now->objectName().toStdString()
                                             << " after " << presses << " presses";
        forward.append(now);
    }
    for (QQuickItem* item : wanted)
        EXPECT_TRUE(forward.contains(item)) << item->objectName().toStdString() << " is never reached forward";

    QList<QQuickItem*> backward;
    for (int presses = 0; presses < 200 && window->activeFocusItem() != start; ++presses) {
        pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_TRUE(page->isAncestorOf(window->activeFocusItem())) << "Shift+Tab left the page";
        backward.prepend(window->activeFocusItem());
    }
    EXPECT_EQ(window->activeFocusItem(), start) << "Shift+Tab does not come back to the sources";
}

// The automatic sync reloads the documents every minute: the source map's
// opened course and source stay open across the reload.
TEST_P(SourcesSettings, OpenSourceRowsStayOpenAcrossAReload)
{
    openSettings();
    click(findIn(find("sourcesGroup"), "disclosureToggle"));
    waitUntil([&] { return isShown("sourceMapCourse-0"); }, "the source map");
    click(findIn(find("sourceMapCourse-0"), "disclosureToggle"));
    waitUntil([&] { return isShown("sourceMapSource-0-0"); }, "the course's sources");
    click(findIn(find("sourceMapSource-0-0"), "disclosureToggle"));
    waitUntil([&] { return isShown("evidenceLink-0"); }, "the source's evidence");

    // What a sync a minute later writes: every source checked again.
    Json status = project.readJson(QStringLiteral("data/sync_status.json"));
    for (Json& course : status["task_source_coverage"]["courses"]) {
        for (Json& source : course["academic_sources"])
            source["last_checked_at"] = "2026-09-14T03:01:00Z";
    }
    project.writeDocument(QStringLiteral("sync_status.json"), status);
    const QString before = visibleText("sourceMapSource-0-0");
    store->refreshTaskSourceCoverage();
    waitUntil([&] { return store->syncPresentation()->details().dump().find("2026-09-14T03:01:00Z") != std::string::npos; },
              "the new sync status");
    settle();
    ASSERT_TRUE(isShown("sourceMapCourse-0"));
    ASSERT_NE(visibleText("sourceMapCourse-0"), QString()) << "the reload left the map empty";
    EXPECT_TRUE(isShown("sourceMapSource-0-0")) << "the course folded on the reload";
    EXPECT_TRUE(isShown("evidenceLink-0")) << "the source folded on the reload";
    EXPECT_NE(visibleText("sourceMapSource-0-0"), before) << "the reload changed nothing: the test proves nothing";
    EXPECT_FALSE(find("sourceMapSource-0-1")->property("expanded").toBool()) << "a closed source opened";
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, SourcesSettings, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return std::string(info.param == UILanguage::Chinese ? "zh" : "en"); });

} // namespace
} // namespace fw::test
