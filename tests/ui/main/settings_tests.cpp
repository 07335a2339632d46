// The Settings page in both layouts, and the pieces lent to neighbouring views.
#include "core/display_text.h"
#include "core/temp_bundle.h"
#include "core/ui_language_preference.h"
#include "support/recording_url_opener.h"
#include "support/temp_project.h"
#include "ui/main/courses/link_actions.h"
#include "ui/main/settings/internal_settings.h"
#include "ui/main/settings/shared_view_helpers.h"
#include "ui/main/settings/settings_page.h"
#include "wording_fixture.h"

using namespace fw;
using namespace fw::test;

namespace {

// Checks the texts and enabled flags that both layouts of the Settings page derive from a state,
// and small functions shared with nearby views. The tests start from a writable state, change
// single fields and build the texts again, since a result is not updated when its state changes.
// Wording follows the active LanguageScope, while bundle details come either as an argument or
// from a temporary bundle. Link tests go through the current opener, which a recording one
// replaces for the length of a test, so no browser is involved.
SettingsState writableState()
{
    SettingsState state;
    state.config = Json{{"canvas_base_url", "https://canvas.example.edu"}};
    state.writesEnabled = true;
    state.project = QStringLiteral("/home/student/.local/share/Fernwhistle");
    return state;
}

// Both values are texts; a build given as a number is not accepted, as the version label test
// shows.
const Json kInfo{{"CFBundleShortVersionString", "1.2"}, {"CFBundleVersion", "34"}};

class Settings : public WordingTest {};

TEST_F(Settings, StudentLayoutWritable)
{
    LanguageScope language(UILanguage::English);
    SettingsState state = writableState();
    state.automaticEnabled = true;
    // The flag after the state selects sample records; the zone and the bundle information follow.
    const StudentSettingsTexts texts = studentSettingsTexts(state, false, QStringLiteral("Asia/Shanghai"), kInfo);
    EXPECT_EQ(texts.accountText, QStringLiteral("https://canvas.example.edu"));
    EXPECT_TRUE(texts.reconnectEnabled);
    EXPECT_TRUE(texts.fullSyncEnabled);
    // Nothing is running, no error is set and real records are shown, so the status needs no
    // explicit line.
    EXPECT_FALSE(texts.syncStatusExplicit);
    EXPECT_EQ(texts.syncNote, QStringLiteral("Checks for changes while the app is open. Background sync can be disabled "
                                             "below. Records are retained after read failures; review source status."));
    EXPECT_TRUE(texts.backgroundSyncOn);
    EXPECT_TRUE(texts.backgroundSyncEnabled);
    EXPECT_TRUE(texts.sourcesEnabled);
    EXPECT_TRUE(texts.hiddenItemsEnabled);
    // The output folder is the project path with "/data" added.
    EXPECT_EQ(texts.diagnosticsOutput, QStringLiteral("/home/student/.local/share/Fernwhistle/data"));
    EXPECT_EQ(texts.timeZoneRow, (SettingsValueRow{QStringLiteral("location"), QStringLiteral("Time zone"),
                                                   QStringLiteral("Asia/Shanghai"), Tone::Primary}));
    EXPECT_EQ(texts.versionLabel, QStringLiteral("Fernwhistle 1.2 (34) · Beta"));
}

TEST_F(Settings, StudentLayoutStates)
{
    LanguageScope language(UILanguage::English);
    SettingsState state = writableState();
    state.busy = true;
    StudentSettingsTexts texts = studentSettingsTexts(state, true, QString(), kInfo);
    // Sample records take precedence over the Canvas address that is still in the configuration.
    EXPECT_EQ(texts.accountText, QStringLiteral("Sample records; no personal account connected."));
    EXPECT_FALSE(texts.fullSyncEnabled);
    EXPECT_TRUE(texts.syncStatusExplicit);

    state.busy = false;
    // An error makes the status explicit but leaves full sync enabled, so the sync can be started
    // again.
    state.error = QStringLiteral("无法启动同步");
    // A busy schedule blocks the background toggle below, not the full sync.
    state.scheduleBusy = true;
    // Without a base address the account counts as not connected.
    state.config = Json::object();
    texts = studentSettingsTexts(state, false, QString(), kInfo);
    EXPECT_EQ(texts.accountText, QStringLiteral("Canvas is not connected."));
    EXPECT_TRUE(texts.fullSyncEnabled);
    EXPECT_TRUE(texts.syncStatusExplicit);
    EXPECT_FALSE(texts.backgroundSyncEnabled);

    state.scheduleBusy = false;
    // Turning writes off disables every control checked here and also replaces the sync note.
    state.writesEnabled = false;
    texts = studentSettingsTexts(state, false, QString(), kInfo);
    EXPECT_FALSE(texts.reconnectEnabled);
    EXPECT_FALSE(texts.fullSyncEnabled);
    EXPECT_FALSE(texts.backgroundSyncEnabled);
    EXPECT_FALSE(texts.sourcesEnabled);
    EXPECT_FALSE(texts.hiddenItemsEnabled);
    EXPECT_EQ(texts.syncNote, QStringLiteral("Only saved records are shown. Accounts are not connected and personal "
                                             "records are not modified."));
}

TEST_F(Settings, LayoutFollowsTheStudentFlagOfTheBundle)
{
    TempBundle bundle;
    // Without the flag the layout is the internal one.
    EXPECT_EQ(settingsLayout(), SettingsLayout::Internal);
    bundle.setInfo(Json{{"FernwhistleStudentFacing", "true"}});
    EXPECT_EQ(settingsLayout(), SettingsLayout::Internal); // a string never counts
    bundle.setInfo(Json{{"FernwhistleStudentFacing", true}});
    EXPECT_EQ(settingsLayout(), SettingsLayout::Student);
    // The new information has no student flag; the label below takes no argument and reads the
    // version from this bundle.
    bundle.setInfo(Json{{"CFBundleShortVersionString", "1.2"}, {"CFBundleVersion", "34"}});
    LanguageScope language(UILanguage::English);
    EXPECT_EQ(betaVersionLabel(), QStringLiteral("Fernwhistle 1.2 (34) · Beta"));
}

TEST_F(Settings, VersionLabelAndNotices)
{
    // The build is the number 34 instead of a text, so it is left out while its brackets stay.
    const Json noBuild{{"CFBundleShortVersionString", "1.2"}, {"CFBundleVersion", 34}};
    {
        // The inner block ends the Chinese scope before the English one begins.
        LanguageScope language(UILanguage::Chinese);
        // Chinese uses full-width brackets without spaces around them.
        EXPECT_EQ(betaVersionLabel(kInfo), QStringLiteral("Fernwhistle 1.2（34）· Beta"));
        EXPECT_EQ(savedRecordsNotice(false), QStringLiteral("当前显示已保存资料，请核对来源是否最新。"));
    }
    LanguageScope language(UILanguage::English);
    EXPECT_EQ(betaVersionLabel(noBuild), QStringLiteral("Fernwhistle 1.2 () · Beta"));
    EXPECT_EQ(savedRecordsNotice(true), QStringLiteral("Sample records · no personal account connected. Your courses and "
                                                       "tasks will appear after connection is available."));
}

TEST_F(Settings, HiddenItemsList)
{
    LanguageScope language(UILanguage::English);
    // MATH 221 has an integer id. CSC 209 stores its id as text, and STA 247 has an id that is not
    // hidden.
    const QList<CourseItem> courses{
        CourseItem{Json{{"course_code", "MATH 221"}, {"canvas_course_id", 41021}, {"name", "MATH 221: Calculus"}}},
        CourseItem{Json{{"course_code", "CSC 209"}, {"canvas_course_id", "41377"}, {"name", "CSC 209: Systems"}}},
        CourseItem{Json{{"course_code", "STA 247"}, {"canvas_course_id", 41502}}},
    };
    // The predicate would hide 41377 too, so the missing CSC 209 below is due to its text id
    // alone.
    const auto hidden = [](std::optional<std::int64_t> id) { return id == 41021 || id == 41377; };
    const QList<TaskItem> tasks{TaskItem{Json{{"title", "Reading"}, {"completion_state", "ignored"}}},
                                TaskItem{Json{{"title", "Open"}, {"course_code", "X"}, {"completion_state", "pending"}}}};
    const HiddenItemsList list = hiddenItemsList(courses, tasks, hidden, QStringLiteral("notice"));
    ASSERT_EQ(list.courses.size(), 1); // the string id is never matched
    // The course code and colon in front of the name are removed: "MATH 221: Calculus" becomes
    // "Calculus".
    EXPECT_EQ(list.courses[0].title, QStringLiteral("Calculus"));
    EXPECT_EQ(list.courses[0].restoreButton, QStringLiteral("Restore"));
    // Only the ignored task is listed as hidden; a pending one is not.
    ASSERT_EQ(list.tasks.size(), 1);
    // The task has no course code, and the separator stays in front of the title all the same.
    EXPECT_EQ(list.tasks[0].text, QStringLiteral(" · Reading"));
    // The notice is passed through even when nothing is hidden.
    EXPECT_EQ(hiddenItemsList({}, {}, hidden, QStringLiteral("notice")), (HiddenItemsList{{}, {}, QStringLiteral("notice")}));
}

TEST_F(Settings, ReconnectLeavesRecordsAndAsksForANewToken)
{
    // reconnectCanvas accepts this local type, so it needs no more from a store than the two
    // setters. A new call to the store inside it would stop this test from compiling.
    struct FakeStore {
        bool setupNeeded = false;
        // Starts with a value so that the check can tell a cleared token from one that was never
        // set.
        QString setupToken = QStringLiteral("old");
        void setSetupNeeded(bool value) { setupNeeded = value; }
        void setSetupToken(const QString& value) { setupToken = value; }
    } store;
    reconnectCanvas(store);
    EXPECT_TRUE(store.setupNeeded);
    EXPECT_TRUE(store.setupToken.isEmpty());
}

InternalSettingsState internalState()
{
    InternalSettingsState state;
    state.settings = writableState();
    // The token expired one minute before the fixed now, so the token row has to show it as
    // expired.
    state.settings.config = Json{{"auto_run_hours", {9, 15, 21}}, {"language", "zh-Hans"}, {"timezone", "America/New_York"},
                                 {"canvas_token_expires_at", isoText(fixedNow().addSecs(-60))}};
    state.settings.automaticEnabled = true;
    return state;
}

TEST_F(Settings, InternalLayoutRows)
{
    LanguageScope language(UILanguage::Chinese);
    InternalSettingsState state = internalState();
    // The three diagnostics differ in their address: https in small letters, HTTPS in capitals,
    // and http. The second course has no diagnostics at all.
    state.gradeCourses = {Json{{"course_code", "MATH 101"},
                               {"grading_mapping_diagnostics",
                                {{{"title", "Quiz 1"}, {"confidence", "low"}, {"reason", "two groups"}, {"source_url", "https://canvas.example.edu/q"}},
                                 {{"title", "Quiz 2"}, {"source_url", "HTTPS://canvas.example.edu/q"}},
                                 {{"title", "Quiz 3"}, {"source_url", "http://canvas.example.edu/q"}}}}},
                          Json{{"course_code", "CSC 209"}}};
    const InternalSettingsTexts texts = internalSettingsTexts(state, Json::object(), clock);
    EXPECT_FALSE(texts.readOnlyNotice);
    // Hours are padded to two digits, so 9 becomes 09:00, and they keep the order of the list.
    EXPECT_EQ(texts.automaticRow.value, QStringLiteral("开启 · 09:00 / 15:00 / 21:00"));
    EXPECT_EQ(texts.automaticRow.valueTone, Tone::Primary);
    // The date shown is that of the expiry, which is the same day as now because only a minute has
    // passed.
    EXPECT_EQ(texts.tokenRow.value, QStringLiteral("已到期 · 2026年9月14日"));
    EXPECT_EQ(texts.tokenRow.valueTone, Tone::Red);
    EXPECT_EQ(texts.languageRow.value, QStringLiteral("中文"));
    // Only the part after the slash is shown, with its underscore left in place.
    EXPECT_EQ(texts.timeZoneRow.value, QStringLiteral("New_York"));
    // A course without diagnostics still gets an entry, with a count of 0.
    ASSERT_EQ(texts.gradingDiagnostics.size(), 2);
    EXPECT_EQ(texts.gradingDiagnostics[0].title, QStringLiteral("MATH 101 · 3 项待确认"));
    // The fixed code comes first and the confidence of the diagnostic follows it.
    EXPECT_EQ(texts.gradingDiagnostics[0].items[0].state, QStringLiteral("GRADING_MAPPING_UNRESOLVED · low"));
    EXPECT_EQ(texts.gradingDiagnostics[0].items[0].link, QStringLiteral("查看项目"));
    // The scheme is compared by case here, so HTTPS in capitals gets no link, just like http.
    EXPECT_FALSE(texts.gradingDiagnostics[0].items[1].link);
    EXPECT_FALSE(texts.gradingDiagnostics[0].items[2].link);
    EXPECT_EQ(texts.gradingDiagnostics[1].title, QStringLiteral("CSC 209 · 0 项待确认"));
    // No bundle information was passed, so the word development stands in for the version.
    EXPECT_EQ(texts.versionLine, QStringLiteral("Version development · Internal Test"));
    EXPECT_EQ(texts.scheduleButton, QStringLiteral("导入或手动添加"));
}

TEST_F(Settings, InternalLayoutEdgeValues)
{
    struct Case {
        // Replaces the whole configuration of the state, so a key that a row leaves out is really
        // absent.
        Json config;
        bool automatic;
        // One hour that is not a number, as in 9 and "15", drops the whole list, and so does a
        // plain 9 that is no list. The separator after the state remains.
        const char* automaticValue;
        // The code "en" is shown as it is, and a missing language gives an empty value.
        const char* language;
        // A zone without a usable last part, such as "/", is shown as Local, like a missing one.
        const char* zone;
        // 2027-01-31T16:00:00Z is midnight on 1 February in Shanghai, hence "Feb 1, 2027". The
        // configured Paris zone, where it is still 17:00 on 31 January, does not affect the date.
        // A text that is no date counts as not recorded.
        const char* token;
        Tone tokenTone;
    } cases[] = {
        {Json{{"auto_run_hours", {9, "15"}}, {"language", "en"}, {"timezone", "/"}}, false, "关闭 · ", "en", "Local", "未记录有效期", Tone::Secondary},
        {Json{{"auto_run_hours", 9}, {"canvas_token_expires_at", "soon"}}, true, "开启 · ", "", "Local", "未记录有效期", Tone::Secondary},
        {Json{{"canvas_token_expires_at", "2027-01-31T16:00:00Z"}, {"timezone", "Europe/Paris"}}, true, "开启 · ", "", "Paris",
         "有效至 Feb 1, 2027", Tone::Primary},
    };
    // The labels of the internal layout stay Chinese under English; the date inside the token row
    // does follow the language.
    LanguageScope language(UILanguage::English);
    for (const Case& item : cases) {
        InternalSettingsState state = internalState();
        state.settings.config = item.config;
        state.settings.automaticEnabled = item.automatic;
        const InternalSettingsTexts texts = internalSettingsTexts(state, kInfo, clock);
        EXPECT_EQ(texts.automaticRow.value, QString::fromUtf8(item.automaticValue)) << item.config.dump();
        // Automatic runs that are switched off stand out in orange.
        EXPECT_EQ(texts.automaticRow.valueTone, item.automatic ? Tone::Primary : Tone::Orange);
        EXPECT_EQ(texts.languageRow.value, QString::fromUtf8(item.language));
        EXPECT_EQ(texts.timeZoneRow.value, QString::fromUtf8(item.zone));
        EXPECT_EQ(texts.tokenRow.value, QString::fromUtf8(item.token)) << item.config.dump();
        EXPECT_EQ(texts.tokenRow.valueTone, item.tokenTone);
        EXPECT_EQ(texts.versionLine, QStringLiteral("Version 1.2 · Internal Test"));
    }
}

// A configuration listing a million hours made a text of megabytes that
// every reload of Settings wrote out again. Only what the row shows is
// written; one hour that is not a whole number still empties the text.
TEST_F(Settings, AMillionAutomaticRunHoursAreWrittenOnlyAsFarAsTheRowShows)
{
    Json config{{"auto_run_hours", Json::array()}};
    QStringList whole;
    for (int i = 0; i <= 1'000'000; ++i) {
        config["auto_run_hours"].push_back(i % 24);
        // The first 1000 entries, joined by three-character separators, make 7997 characters. The
        // comparison below needs this to exceed kDisplayTextLimit, or the expected text would not
        // be cut.
        if (i < 1000)
            whole.append(QStringLiteral("%1:00").arg(i % 24, 2, 10, QLatin1Char('0')));
    }
    const QString text = automaticRunHoursText(config);
    EXPECT_TRUE(text.startsWith(QStringLiteral("00:00 / 01:00 / 02:00 / "))) << text.left(40).toStdString();
    // The text may run a little past the limit, and it has to: displayText adds its mark only when
    // there is something to cut.
    EXPECT_LE(text.size(), kDisplayTextLimit + 16);
    // Shown as the whole text would be: cut at the same place, marked.
    EXPECT_EQ(displayText(text), displayText(whole.join(QStringLiteral(" / "))));
    EXPECT_TRUE(displayText(text).endsWith(QStringLiteral("…")));

    // The bad entry sits after a million good ones. The check must therefore cover the whole list
    // even though writing stops early.
    config["auto_run_hours"].push_back("21");
    EXPECT_TRUE(automaticRunHoursText(config).isEmpty());
}

TEST_F(Settings, InternalLayoutReadOnly)
{
    LanguageScope language(UILanguage::English);
    InternalSettingsState state = internalState();
    // Everything else in the state would allow the controls, so the disabled flags below come from
    // this line alone.
    state.settings.writesEnabled = false;
    state.coverageNote = QStringLiteral("覆盖说明");
    const InternalSettingsTexts texts = internalSettingsTexts(state, kInfo, clock);
    EXPECT_EQ(texts.readOnlyNotice, QStringLiteral("只读浏览 · 同步、后台检查和个人状态编辑已关闭。"));
    EXPECT_FALSE(texts.fullSyncEnabled);
    EXPECT_FALSE(texts.scheduleEnabled);
    EXPECT_FALSE(texts.sourceMapEnabled);
    EXPECT_FALSE(texts.platformSettingsEnabled);
    // Like every other editing control, the background toggle and the reconnect button.
    EXPECT_FALSE(texts.backgroundScanEnabled);
    EXPECT_FALSE(texts.reconnectEnabled);
    EXPECT_EQ(texts.syncNote, QStringLiteral("刷新仅重新读取保存资料，不连接账号或更新任务。"));
    // The text about background scans changes too, so a disabled toggle does not look like a
    // change to the system's own scheduling.
    EXPECT_EQ(texts.backgroundScanText, QStringLiteral("本 App 不启动后台扫描，也不修改系统中已有的调度。"));
    EXPECT_EQ(texts.coverageNote, QStringLiteral("覆盖说明"));
    EXPECT_FALSE(texts.showUsageSection);

    state.settings.writesEnabled = true;
    // Writes are allowed again, and the busy schedule alone now holds the toggle back.
    state.settings.scheduleBusy = true;
    EXPECT_FALSE(internalSettingsTexts(state, kInfo, clock).backgroundScanEnabled);
    state.settings.scheduleBusy = false;
    EXPECT_TRUE(internalSettingsTexts(state, kInfo, clock).backgroundScanEnabled);
}

TEST(NeighbourPieces, TitleLinkOrText)
{
    // An https address adds the arrow to the title and supplies the link target.
    EXPECT_EQ(titleLinkOrText(Json{{"title", "Notes"}, {"url", "https://a.example/n"}}),
              (TitleLinkOrText{QStringLiteral("Notes ↗"), QUrl(QStringLiteral("https://a.example/n"))}));
    // With an http address both the arrow and the target are left out, and the title is plain
    // text.
    EXPECT_EQ(titleLinkOrText(Json{{"title", "Notes"}, {"url", "http://a.example/n"}}), (TitleLinkOrText{QStringLiteral("Notes"), {}}));
    // A missing title does not prevent the link; the arrow is then all there is to click.
    EXPECT_EQ(titleLinkOrText(Json{{"url", "https://a.example/n"}}).text, QStringLiteral(" ↗"));
    EXPECT_EQ(titleLinkOrText(Json{{"title", "x"}}), (TitleLinkOrText{QStringLiteral("x"), {}}));
}

// The pieces choose the schemes; the view's own opener hands the page on.
const OpenPage toBrowser = [](const QUrl& page, LinkSchemes schemes) {
    // The opener is looked up on each call, not when this constant is built, so the one a test
    // installs later is reached.
    return UrlOpener::current().openExternalUrl(page, schemes);
};

TEST(NeighbourPieces, OpenPageOpensOnlyHttps)
{
    // Constructing the recorder makes it the current opener, so it must stay alive until the last
    // call of the test.
    RecordingUrlOpener opener;
    EXPECT_TRUE(openCapturedPage(toBrowser, QUrl(QStringLiteral("https://www.gradescope.com/courses/1"))));
    EXPECT_FALSE(openCapturedPage(toBrowser, QUrl(QStringLiteral("http://www.gradescope.com/courses/1"))));
    EXPECT_FALSE(openCapturedPage(toBrowser, QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_FALSE(openCapturedPage(toBrowser, QUrl(QStringLiteral("javascript:alert(1)"))));
    // The right scheme is not enough; an address without a host is refused as well.
    EXPECT_FALSE(openCapturedPage(toBrowser, QUrl(QStringLiteral("https:///no-host"))));
    // Pages that were refused never reach the recorder, so it holds the single accepted one.
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl(QStringLiteral("https://www.gradescope.com/courses/1"))});
    // http only where a caller explicitly allows it.
    EXPECT_TRUE(UrlOpener::current().openExternalUrl(QUrl(QStringLiteral("http://canvas.example.edu/")), LinkSchemes::HttpsOrHttp));
}

TEST(NeighbourPieces, CourseLinksOpenThroughTheOpener)
{
    RecordingUrlOpener opener;
    EXPECT_FALSE(openSourceLink(toBrowser, QUrl(QStringLiteral("http://canvas.example.edu/files/1"))));
    EXPECT_TRUE(openSourceLink(toBrowser, QUrl(QStringLiteral("https://canvas.example.edu/files/1"))));
    // Canvas links allow http besides https, while source links above take https only. Other
    // schemes such as ftp fail in both.
    EXPECT_TRUE(openCanvasLink(toBrowser, QUrl(QStringLiteral("http://canvas.example.edu/courses/1"))));
    EXPECT_FALSE(openCanvasLink(toBrowser, QUrl(QStringLiteral("ftp://canvas.example.edu/courses/1"))));
    EXPECT_EQ(opener.opened.size(), 2);
}

TEST(NeighbourPieces, WithoutAnInstalledOpenerNothingOpens)
{
    // No recorder exists in this test, so it relies on those of earlier tests being gone. The page
    // itself would be acceptable, and only the missing opener makes this false.
    EXPECT_FALSE(openCapturedPage(toBrowser, QUrl(QStringLiteral("https://www.gradescope.com/"))));
}

TEST(NeighbourPieces, ListAndPredicatePieces)
{
    EXPECT_EQ(platformConnectAction(Json{{"reader_kind", "generic"}}), PlatformConnectAction::PrepareGeneric);
    // The kind is compared exactly, and anything else, a missing kind included, opens the
    // connection.
    EXPECT_EQ(platformConnectAction(Json{{"reader_kind", "Generic"}}), PlatformConnectAction::OpenConnection);
    EXPECT_EQ(platformConnectAction(Json::object()), PlatformConnectAction::OpenConnection);

    EXPECT_EQ(manualCandidates(Json{{"manual_candidates", {{{"title", "a"}}, {{"title", "b"}}}}}).size(), 2u);
    // A single entry that is not an object empties the whole list; the good entry is not kept.
    EXPECT_TRUE(manualCandidates(Json{{"manual_candidates", {{{"title", "a"}}, "b"}}}).empty());
    EXPECT_TRUE(allowsGradeTotals(Json{{"current_performance", 81.5}}));
    // The performance has to be a number, so the same value as text does not count.
    EXPECT_FALSE(allowsGradeTotals(Json{{"current_performance", "81.5"}}));

    // The empty id is listed on purpose: an item without an id is read as having an empty one.
    const Json category{{"excluded_item_ids", {"q1", ""}}};
    EXPECT_TRUE(isDroppedGradeItem(Json{{"id", "q1"}}, category));
    EXPECT_FALSE(isDroppedGradeItem(Json{{"id", "q2"}}, category));
    EXPECT_TRUE(isDroppedGradeItem(Json::object(), category)); // the empty id is listed
    // A category without a list of excluded ids drops nothing.
    EXPECT_FALSE(isDroppedGradeItem(Json{{"id", "q1"}}, Json::object()));

    ScoreSelections selections;
    // Reading a choice that was never made gives an empty text and stores nothing, which the final
    // size of 1 confirms after reads of both 2 and 1.
    EXPECT_EQ(scoreChoice(selections, 2), QString());
    setScoreChoice(selections, 2, QStringLiteral("8"));
    EXPECT_EQ(scoreChoice(selections, 2), QStringLiteral("8"));
    EXPECT_EQ(scoreChoice(selections, 1), QString());
    EXPECT_EQ(selections.size(), 1);
}

} // namespace
