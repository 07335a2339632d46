// The requirement section on the Courses page, over a published requirement
// document: the entry button that brings the section's heading to the top,
// the student build's wording and placement, and the frames the ordinary
// refresh check records. Both languages: the section's texts stay Chinese.
#include "support/driven_window.h"

#include "../core/temp_bundle.h"
#include "support/standin_run.h"
#include "support/test_paths.h"
#include "requirements/documents/requirement_document_builder.h"
#include "ui/requirements/refresh_frame_registry.h"

#include <QAccessibleActionInterface>
#include <QFile>
#include <QQmlProperty>

namespace fw::test {
namespace {

// The id is written under both "id" and "candidate_id", and every candidate belongs to course 101
// with the same state, so candidates differ only in id and name.
Json candidate(const std::string& id, const std::string& name)
{
    return Json{{"id", id}, {"candidate_id", id}, {"course_id", "101"}, {"name", name},
                {"kind_candidate", "COURSE_ACTION"}, {"verification_state", "NEEDS_CONFIRMATION"}};
}


// A document with three candidates and the coverage of two courses: one
// with a plain https address, one whose address may not become a link.
Json fixtureDocument()
{
    // The expected texts below are derived from this content. Three items give the "3 份说明" of the
    // entry title, and one CHECKED and one PARTIAL course give "1 门已查（保存来源） · 1 门部分覆盖" in the
    // disclosure's name. A change to the number of items or to a state needs the same change in
    // those texts.
    return Json{{"contract", "isolated-requirement-app-1"},
                {"display_timezone", "Asia/Shanghai"},
                {"items", Json::array({candidate("cand-1", "Lab report 2"), candidate("cand-2", "Reading quiz"),
                                       candidate("cand-3", "Project proposal")})},
                {"gaps", Json::array()},
                {"course_coverage",
                 Json::array({Json{{"course_id", "101"}, {"course_code", "STA 101"}, {"state", "CHECKED"},
                                   {"summary", "<b>Syllabus</b> read"},
                                   {"source_url", "https://www.example.edu/courses/sta101"}},
                              Json{{"course_id", "102"}, {"course_code", "CSC 209"}, {"state", "PARTIAL"},
                                   {"source_url", "javascript:alert(1)"}}})}};
}

// GoogleTest appends this to each test's name, so it may hold only letters, digits and underscores
// and must differ between the parameters. Any value other than Chinese is named English, so a
// third language would need its own case here.
std::string languageTestName(const ::testing::TestParamInfo<UILanguage>& info)
{
    return info.param == UILanguage::Chinese ? "Chinese" : "English";
}

// Setup only prepares the inputs and opens no window. A test can therefore still replace
// beforeWindow or studentFacing, as long as it does so before calling openCourses.
class RequirementSection : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    void SetUp() override
    {
        // The base setup goes first, so the two settings below stand whatever it leaves behind.
        DrivenWindowTest::SetUp();
        studentFacing = false;
        // The document is built when the hook runs, not here. The lambda captures nothing and can
        // still call publish because that is a static member.
        beforeWindow = [](WhistleStore& opened) { publish(opened, fixtureDocument()); };
    }

    void TearDown() override
    {
        // The frame registry is reached through static functions, so its state would outlive this
        // fixture and leak into the next test of the same process. It is cleared after the base
        // teardown, which also drops anything reported during that teardown.
        DrivenWindowTest::TearDown();
        RequirementRefreshFrames::clearEnabledOverrideForTesting();
        RequirementRefreshFrames::clearForTesting();
    }

    // Turns candidates on and publishes the document, as a load does.
    static void publish(WhistleStore& opened, const Json& document)
    {
        // The whole configuration is read, one key is changed and the whole is written back, which
        // keeps the other settings as they were.
        Json config = opened.config();
        config["requirement_candidates_enabled"] = true;
        opened.setConfig(config);
        opened.setIsolatedRequirements(document);
    }

    void openCourses()
    {
        // The window gets a fixed size because the scroll checks depend on it: the height decides
        // whether enough content follows the heading for it to reach the top.
        openSyncedWindow(GetParam());
        window->resize(1000, 700);
        click(QStringLiteral("sidebarRow-courses"));
        waitUntil([&] { return isShown(QStringLiteral("coursesPage")); }, QStringLiteral("the Courses page"));
    }

    // How far the heading stands below the top of the page's visible area.
    double headingOffset() const
    {
        QQuickItem* page = find(QStringLiteral("coursesPage"));
        auto* flick = QQmlProperty::read(page, QStringLiteral("contentItem")).value<QQuickItem*>();
        // The heading's origin is mapped into the scrolling item itself, not into its content, so
        // the result changes with the scroll position. A heading 400 down the content gives 400 at
        // contentY 0, 0 at contentY 400 and a negative value once it is scrolled past.
        return find(QStringLiteral("requirement-candidates"))->mapToItem(flick, QPointF(0, 0)).y();
    }

    QQuickItem* pageFlickable() const
    {
        return QQmlProperty::read(find(QStringLiteral("coursesPage")), QStringLiteral("contentItem")).value<QQuickItem*>();
    }

    // The heading stands at the top of the visible page, or, where too
    // little follows it for that, the page is scrolled to its end with the
    // heading in view.
    bool headingAtTop() const
    {
        // The entry button scrolls with an animation whose last frames move
        // less than a point; a click aimed while it still runs can press a
        // control and release beside it.
        auto* scrolling = find(QStringLiteral("coursesPage"))->findChild<QObject*>(QStringLiteral("requirement-scroll"));
        // Returning false here would look like "not there yet" to the polling caller, so a missing
        // animation throws and names the real cause.
        if (!scrolling)
            throw DrivenFailure("no scroll animation on the Courses page");
        if (scrolling->property("running").toBool())
            return false;
        QQuickItem* flick = pageFlickable();
        const double offset = headingOffset();
        // Positions can be fractional, so less than one point off counts as being at the top.
        if (std::abs(offset) < 1)
            return true;
        // The largest contentY the page can reach. With a content height of 1500 and a visible
        // height of 600 the end is 900; a heading at 1100 then stands at 200, which lies between 0
        // and 600 and is accepted. A heading above the visible area gives a negative offset and
        // fails.
        const double end = flick->property("contentHeight").toDouble() - flick->height();
        return std::abs(flick->property("contentY").toDouble() - end) < 1 && offset > 0 && offset < flick->height();
    }

    void expectEntryBringsHeadingToTop()
    {
        waitUntil([&] { return isShown(QStringLiteral("requirement-entry-open")); }, QStringLiteral("the entry button"));
        // Starting from the top makes the click do the scrolling. The check that follows proves
        // the heading is not already in place, since the final wait could otherwise pass without
        // the button having any effect.
        pageFlickable()->setProperty("contentY", 0);
        EXPECT_GT(headingOffset(), 20) << "the heading starts below the summary card";
        click(QStringLiteral("requirement-entry-open"));
        waitUntil([&] { return headingAtTop(); }, QStringLiteral("the heading at the top of the page"));
    }
};

TEST_P(RequirementSection, TheEntryButtonBringsTheHeadingToTheTop)
{
    openCourses();
    EXPECT_EQ(visibleText(QStringLiteral("requirement-entry-title")), QStringLiteral("可能的课程要求 · 3 份说明"));
    EXPECT_EQ(visibleText(QStringLiteral("requirement-refresh-state")), QStringLiteral("保存数据 · 尚未执行单公告刷新"));
    EXPECT_FALSE(isShown(QStringLiteral("requirement-empty-state")));
    // The course sources group is where the student build puts this section, so it must be absent
    // while studentFacing is false.
    EXPECT_FALSE(isShown(QStringLiteral("courseSourcesGroup"))) << "the internal build shows the block above the courses";
    expectEntryBringsHeadingToTop();
    saveScreenshot(QStringLiteral("requirement-section"));
}

TEST_P(RequirementSection, AnEmptyDocumentOffersNoEntry)
{
    // The only item is a number instead of an object and must not be counted, hence the 0 in the
    // title. The status has spaces around it and must still be read as OFF. Since publish turns
    // candidates on in the configuration, the "not enabled" text has to come from the document's
    // status.
    beforeWindow = [](WhistleStore& opened) { publish(opened, Json{{"items", Json::array({1})}, {"status", " OFF "}}); };
    openCourses();
    waitUntil([&] { return isShown(QStringLiteral("requirement-empty-state")); }, QStringLiteral("the empty state"));
    EXPECT_EQ(visibleText(QStringLiteral("requirement-empty-state")), QStringLiteral("此功能尚未开启。"));
    EXPECT_EQ(visibleText(QStringLiteral("requirement-entry-title")), QStringLiteral("可能的课程要求 · 0 份说明"));
    EXPECT_FALSE(isShown(QStringLiteral("requirement-entry-open")));
}

TEST_P(RequirementSection, TheStudentBuildShowsItInsideTheCourseSources)
{
    // This has to be set before openCourses, which opens the window.
    studentFacing = true;
    openCourses();
    EXPECT_FALSE(isShown(QStringLiteral("requirement-candidates"))) << "the group starts collapsed";
    QQuickItem* group = find(QStringLiteral("courseSourcesGroup"));
    // The toggle is looked up inside the group, so a control of the same name elsewhere in the
    // window cannot be clicked by mistake.
    click(findIn(group, QStringLiteral("disclosureToggle")));
    waitUntil([&] { return isShown(QStringLiteral("requirement-entry-title")); }, QStringLiteral("the requirement section"));
    EXPECT_EQ(visibleText(QStringLiteral("requirement-entry-title")), QStringLiteral("课程说明"));
    EXPECT_FALSE(isShown(QStringLiteral("requirement-refresh-state")));
    EXPECT_FALSE(isShown(QStringLiteral("requirement-source-refresh")));
    // This note follows the interface language, unlike the title above, which is expected in
    // Chinese for both parameters.
    EXPECT_TRUE(visibleText(group).contains(GetParam() == UILanguage::Chinese
                                                ? QStringLiteral("保存的来源与技术状态按原文显示；课程原文不自动翻译。")
                                                : QStringLiteral("Saved sources and technical states are shown in their original text.")))
        << visibleText(group).toStdString();
    // The same scroll check as in the internal build, now with the section nested in the group. It
    // needs the group to be open, because it waits for the entry button to show.
    expectEntryBringsHeadingToTop();
}

TEST_P(RequirementSection, ASourceDisclosureOpensByMouseAndBySpace)
{
    openCourses();
    const QString id = QStringLiteral("course-source-coverage-disclosure");
    QQuickItem* toggle = find(id);
    QAccessibleInterface* face = accessible(toggle);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->role(), QAccessible::Button);
    // The counts come from the fixture's coverage list: one course CHECKED and one PARTIAL.
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("查看课程覆盖与缺口 · 1 门已查（保存来源） · 1 门部分覆盖"));
    EXPECT_EQ(face->text(QAccessible::Description), QStringLiteral("聚焦后按空格键展开或收起来源内容"));
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("已收起"));
    // Establishes the closed state first, so that the wait after the click proves the click opened
    // the cards.
    EXPECT_FALSE(isShown(QStringLiteral("course-coverage-101")));

    click(toggle);
    waitUntil([&] { return isShown(QStringLiteral("course-coverage-101")); }, QStringLiteral("the course cards"));
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("已展开"));
    // Markup in a document text shows as written.
    EXPECT_TRUE(visibleText(QStringLiteral("course-coverage-101")).contains(QStringLiteral("<b>Syllabus</b> read")));

    // Tab brings the focus to the button, Space closes it again.
    toggle->forceActiveFocus(Qt::TabFocusReason);
    // The focus is moved away and brought back with real key presses, which also tests that the
    // button is reachable in the tab order. If it kept the focus here, the later wait for focus
    // would pass at once and prove nothing, hence the assertion.
    pressKey(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_FALSE(toggle->hasActiveFocus());
    pressKey(Qt::Key_Tab);
    waitUntil([&] { return toggle->hasActiveFocus(); }, QStringLiteral("the keyboard focus on the disclosure"));
    // Qt Quick Controls sets visualFocus only when the focus arrived by keyboard, so a focus
    // gained by a mouse click would not pass here.
    EXPECT_TRUE(QQmlProperty::read(toggle, QStringLiteral("visualFocus")).toBool()) << "the focus ring shows";
    pressKey(Qt::Key_Space);
    waitUntil([&] { return !isShown(QStringLiteral("course-coverage-101")); }, QStringLiteral("the course cards to close"));
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("已收起"));

    // A screen reader's press opens it as well.
    accessibleAction(toggle, QAccessibleActionInterface::pressAction());
    // Space closed the cards just before, so seeing them again can only result from the
    // accessibility action, which involves no mouse or key event.
    waitUntil([&] { return isShown(QStringLiteral("course-coverage-101")); }, QStringLiteral("the course cards again"));
}

TEST_P(RequirementSection, OnlyAnOfficialAddressBecomesALink)
{
    openCourses();
    click(QStringLiteral("course-source-coverage-disclosure"));
    // The card of course 102 must be visible before the link's absence is checked; in a closed
    // disclosure the link would be hidden whatever its address.
    waitUntil([&] { return isShown(QStringLiteral("course-coverage-102")); }, QStringLiteral("the course cards"));
    EXPECT_FALSE(isShown(QStringLiteral("course-coverage-link-102"))) << "a javascript: address offered as a link";
    // Emptied so that the exact comparison below covers this click alone: one address opened, and
    // unchanged from the document.
    urlOpener.opened.clear();
    click(QStringLiteral("course-coverage-link-101"));
    waitUntil([&] { return !urlOpener.opened.isEmpty(); }, QStringLiteral("the URL opener"));
    EXPECT_EQ(urlOpener.opened, QList<QUrl>{QUrl(QStringLiteral("https://www.example.edu/courses/sta101"))});
}

TEST_P(RequirementSection, ARepublishedDocumentKeepsAnOpenedCardOpen)
{
    openCourses();
    click(QStringLiteral("course-source-coverage-disclosure"));
    waitUntil([&] { return isShown(QStringLiteral("course-coverage-101")); }, QStringLiteral("the course cards"));

    // A fresh copy of the fixture with a fourth item and a new summary for course 101, which is
    // entry 0 of the coverage list.
    Json next = fixtureDocument();
    next["items"].push_back(candidate("cand-4", "Midterm review"));
    next["course_coverage"][0]["summary"] = "Syllabus read again";
    store->setIsolatedRequirements(next);
    // The title going from 3 to 4 is the signal that the new document has reached the page.
    // Without this wait the checks below could still be looking at the old cards, which are open
    // as well.
    waitUntil([&] { return visibleText(QStringLiteral("requirement-entry-title")) == QStringLiteral("可能的课程要求 · 4 份说明"); },
              QStringLiteral("the republished section"));
    EXPECT_TRUE(isShown(QStringLiteral("course-coverage-101")));
    EXPECT_TRUE(visibleText(QStringLiteral("course-coverage-101")).contains(QStringLiteral("Syllabus read again")));
    EXPECT_EQ(accessible(find(QStringLiteral("course-source-coverage-disclosure")))->text(QAccessible::Value),
              QStringLiteral("已展开"));
}

// The demo school's saved requirement root, through the program's own
// load: the stand-in writes it and turns candidates on.
TEST_P(RequirementSection, TheDemoSchoolOpensWithItsRequirements)
{
    beforeWindow = nullptr;
    requirements = makeRequirementDocumentBuilder(); // the program's own, as the desktop run makes it
    openSyncedWindow(GetParam());
    closeWindow();
    EngineInvocation write = standInInvocation(project);
    // Assigning the list replaces any flags the invocation already carried, so this run is given
    // just the one.
    write.flags = {QStringLiteral("--write-demo-requirements")};
    write.environment.insert(QStringLiteral("FERNWHISTLE_STANDIN_TODAY"), QStringLiteral("2026-09-14"));
    // The call blocks until the run has ended, so the files are complete before the next window
    // opens.
    ASSERT_TRUE(runEngineBlocking(write).succeeded());
    openWindow(GetParam());
    window->resize(1000, 700);
    click(QStringLiteral("sidebarRow-courses"));
    waitUntil([&] { return isShown(QStringLiteral("requirement-entry-title")); }, QStringLiteral("the requirement section"));
    // The number of items belongs to the demo data, so only their presence is checked; a failure
    // prints the whole document.
    EXPECT_FALSE(dictionaryArrayValue(store->isolatedRequirements(), "items").empty()) << store->isolatedRequirements().dump();
    EXPECT_TRUE(isShown(QStringLiteral("requirement-entry-open")));
    EXPECT_TRUE(isShown(QStringLiteral("course-source-coverage-disclosure")));
    saveScreenshot(QStringLiteral("requirement-demo"));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, RequirementSection, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         languageTestName);

// The ordinary refresh check over a project bound to a read refresh, so
// that the refresh controls show in the summary card.
class RequirementRefreshCheck : public RequirementSection {
protected:
    // Builds a chain of digests: the profile in the project holds the hashes of the two base
    // files, and the binding in the bundle holds the hash of that profile. Each file must
    // therefore be written before the one that refers to it, and changing one later without
    // rewriting its followers breaks the match.
    void SetUp() override
    {
        RequirementSection::SetUp();
        const QString resources = buildBundleDir() + QStringLiteral("/Resources");
        bundle = std::make_unique<TempBundle>();
        // Links to the built runtime and engine spare a copy of them. A failed assertion in setup
        // makes GoogleTest skip the test body, while TearDown still runs.
        ASSERT_TRUE(QFile::link(resources + QStringLiteral("/Runtime"), bundle->resourcePath(QStringLiteral("Runtime"))));
        ASSERT_TRUE(QFile::link(resources + QStringLiteral("/engine"), bundle->resourcePath(QStringLiteral("engine"))));
        base.writeJson(QStringLiteral("isolated_requirement_profile.json"),
                       Json{{"contract", "isolated-requirement-app-profile-1"}, {"isolated", true},
                            {"root", base.path().toStdString()}, {"profile_id", "p"}, {"user", "student"},
                            {"courses", {"101"}}, {"sources", {{{"id", "s"}}}}});
        base.writeJson(QStringLiteral("outputs/isolated_requirements.json"), Json{{"status", "READY"}});
        // Both "home" here and "home" in the binding name the project's folder, while "base_root"
        // points to the separate base folder.
        const Json profile{{"home", project.path().toStdString()},
                           {"manual_grant_allowed", true},
                           {"allow_connection_read", false},
                           {"allow_new_model_calls", false},
                           {"permission_read", "grants/read.json"},
                           {"display",
                            {{"base_root", base.path().toStdString()},
                             {"base_profile_sha256", sha256Hex(base.readFile(QStringLiteral("isolated_requirement_profile.json"))).toStdString()},
                             {"base_snapshot_sha256",
                              sha256Hex(base.readFile(QStringLiteral("outputs/isolated_requirements.json"))).toStdString()}}}};
        project.writeJson(QStringLiteral("isolated_read_refresh_profile.json"), profile);
        // The hash is taken from the file as read back, not from the JSON value in memory, because
        // it has to cover the exact bytes on disk, formatting included.
        bundle->writeResource(QStringLiteral("RequirementRefreshBinding.json"),
                              QByteArray::fromStdString(
                                  Json{{"contract", "isolated-refresh-ui-binding-1"},
                                       {"home", project.path().toStdString()},
                                       {"profile_sha256", sha256Hex(project.readFile(QStringLiteral("isolated_read_refresh_profile.json"))).toStdString()}}
                                      .dump()));
    }

    void TearDown() override
    {
        // The inherited teardown runs while the bundle still exists; only then is the bundle
        // released.
        RequirementSection::TearDown();
        bundle.reset();
    }

    // The frame the registry holds for an id, checked against where the
    // control stands in the window now.
    void expectFrameOf(const QString& id)
    {
        // The helper is called for several controls, so the trace adds the control's id to a
        // failure message.
        SCOPED_TRACE(id.toStdString());
        QQuickItem* control = find(id);
        // The registry's frames are compared in the coordinates of the fixture root, so the
        // control's own rectangle is mapped there first.
        const QRectF now = control->mapRectToItem(find(QStringLiteral("requirement-fixture-root")),
                                                  QRectF(0, 0, control->width(), control->height()));
        const auto frames = RequirementRefreshFrames::frames();
        // A failed assertion leaves this helper only; the calling test goes on with its next
        // control.
        ASSERT_TRUE(frames.contains(id)) << "no frame recorded";
        EXPECT_EQ(frames.value(id), now);
        // Two empty rectangles would compare equal, so a control without a width must not pass.
        EXPECT_GT(now.width(), 0);
    }

    // A second project beside the inherited one: this one holds the displayed snapshot and its
    // profile, the inherited one holds the refresh profile.
    TempProject base;
    std::unique_ptr<TempBundle> bundle;
};

TEST_P(RequirementRefreshCheck, WithoutTheOptionNothingIsRecorded)
{
    // The override is set explicitly before the window opens, so the result does not depend on how
    // the test process was started.
    RequirementRefreshFrames::setEnabledForTesting(false);
    openCourses();
    waitUntil([&] { return isShown(QStringLiteral("requirement-source-refresh")); }, QStringLiteral("the refresh button"));
    // The registry is read only after the controls are shown and the window has settled; an empty
    // registry read earlier could just mean that nothing had reported yet.
    settle();
    EXPECT_TRUE(RequirementRefreshFrames::frames().isEmpty());
}

TEST_P(RequirementRefreshCheck, TheRegistryHoldsTheThreeFramesAndTheButtonsStillWork)
{
    RequirementRefreshFrames::setEnabledForTesting(true);
    openCourses();
    waitUntil([&] { return isShown(QStringLiteral("requirement-source-refresh")); }, QStringLiteral("the refresh button"));
    // Recorded and current positions are compared exactly, so the layout must have come to rest
    // first.
    settle();
    expectFrameOf(QStringLiteral("requirement-entry-open"));
    expectFrameOf(QStringLiteral("requirement-source-refresh"));
    expectFrameOf(QStringLiteral("requirement-source-rollback"));

    // Scrolled: the frames follow the controls.
    const QRectF before = RequirementRefreshFrames::frames().value(QStringLiteral("requirement-entry-open"));
    click(QStringLiteral("requirement-entry-open"));
    waitUntil([&] { return headingAtTop(); }, QStringLiteral("the heading at the top of the page"));
    settle();
    // Scrolling down moves the button up: at y 300, a scroll of 250 would leave it at 50. A frame
    // recorded once and not updated would keep its old y and fail.
    EXPECT_LT(RequirementRefreshFrames::frames().value(QStringLiteral("requirement-entry-open")).y(), before.y());

    // The rollback button, under its frame report, still starts a rollback.
    useStoreScenario();
    // The earlier click scrolled the page down, so it goes back to the top, where the summary card
    // with the rollback button stands.
    pageFlickable()->setProperty("contentY", 0);
    click(QStringLiteral("requirement-source-rollback"));
    // A run that ends without its receipt says why in the refresh message.
    const QString receipt = project.filePath(QStringLiteral("requirement_refresh/last_run.json"));
    // Not running is also the state before the run has started, so it ends the wait only together
    // with a message. The assertion below then tells the two outcomes apart and prints that
    // message.
    waitUntil([&] { return QFile::exists(receipt) || (!store->requirementRefreshRunning() && store->requirementRefreshMessage()); },
              QStringLiteral("the rollback run"));
    ASSERT_TRUE(QFile::exists(receipt)) << store->requirementRefreshMessage().value_or(QString()).toStdString();
    // The mode in the receipt shows that this button started a rollback and not the refresh
    // offered by its neighbour.
    EXPECT_EQ(stringValue(project.readJson(QStringLiteral("requirement_refresh/last_run.json")), "mode"), u"rollback");
}

// Parameterized tests run only for a fixture that is instantiated, so the derived fixture needs
// its own line. The tests written for RequirementSection are not repeated under it.
INSTANTIATE_TEST_SUITE_P(BothLanguages, RequirementRefreshCheck, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         languageTestName);

} // namespace
} // namespace fw::test
