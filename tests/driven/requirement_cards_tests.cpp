// The cards of the requirement section in the real window, over whole
// fixture documents: the candidate card's and the related group card's
// evidence, the course rule contexts, the saved source associations, the
// saved reviews with their course source chapters and the saved schedule.
// Each disclosure and link is operated by the mouse, by the keyboard and by
// a screen reader's press; the section's texts stay Chinese in both
// languages. A hostile document loads without a warning, shows its markup
// as text and offers no link. Long lists, of cards and inside one card,
// show a page at a time. Cards without an id of their own keep their own
// state, and the wording follows the fake clock across midnight.
#include "support/driven_window.h"

#include "core/store/store_services.h"
#include "support/failing_browser_launcher.h"
#include "support/test_paths.h"

#include <QAccessibleActionInterface>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QFile>
#include <QQmlProperty>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSet>
#include <iostream>

namespace fw::test {
namespace {

Json fixture(const QString& name)
{
    QFile file(testDataPath(QStringLiteral("requirements/views/") + name + QStringLiteral(".json")));
    if (!file.open(QIODevice::ReadOnly))
        return Json::object();
    return parseJsonValue(file.readAll()).value_or(Json::object());
}

// Builds the same requirement document at every load, as a bound
// candidate profile whose saved root does not change.
class FixedRequirementBuilder final : public RequirementDocumentBuilder {
public:
    explicit FixedRequirementBuilder(Json document) : m_document(std::move(document)) {}
    std::optional<QString> bindRequirementCandidateProfile(const Json&, const QString& project,
                                                           const QStringList&) override
    {
        return project;
    }
    Json buildIsolatedRequirementDocument(const QString&, const QDateTime&, bool candidatesOn) override
    {
        return candidatesOn ? m_document : requirementsOffDocument();
    }
    Json applyReadRefreshDisplayTransaction(const QString&, const Json& document, const QDateTime&) override
    {
        return document;
    }

private:
    const Json m_document;
};

const ControlInput kInputs[] = {ControlInput::Mouse, ControlInput::Space, ControlInput::ScreenReaderPress};

class RequirementCards : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    void SetUp() override
    {
        DrivenWindowTest::SetUp();
        studentFacing = false;
    }

    // Turns candidates on and publishes the document, as a load does, then
    // opens the Courses page.
    void openCoursesWith(const QString& name)
    {
        const Json document = fixture(name);
        ASSERT_FALSE(document.empty()) << name.toStdString();
        openCoursesWithDocument(document);
    }
    // `saved` keeps candidates on in the project's configuration too, for
    // the loads that read it again.
    void openCoursesWithDocument(const Json& document, bool saved = false)
    {
        beforeWindow = [this, document, saved](WhistleStore& opened) {
            Json config = opened.config();
            config["requirement_candidates_enabled"] = true;
            if (saved)
                project.writeConfig(config);
            opened.setConfig(config);
            opened.setIsolatedRequirements(document);
        };
        openSyncedWindow(GetParam());
        window->resize(1000, 800);
        click(QStringLiteral("sidebarRow-courses"));
        waitUntil([&] { return isShown(QStringLiteral("requirement-candidates")); }, QStringLiteral("the section"));
    }

    // Brings the item into the page's visible area, as a student scrolls.
    void scrollTo(QQuickItem* item)
    {
        auto* flick = QQmlProperty::read(find(QStringLiteral("coursesPage")), QStringLiteral("contentItem"))
                          .value<QQuickItem*>();
        ASSERT_TRUE(flick);
        const double top = item->mapToItem(flick->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y();
        const double end = std::max(0.0, flick->property("contentHeight").toDouble() - flick->height());
        flick->setProperty("contentY", std::clamp(top - 40, 0.0, end));
        settle();
    }

    QString accessibleValue(const QString& id) const { return accessible(find(id))->text(QAccessible::Value); }

    // Opens and closes the disclosure by every input, checking what it
    // shows and what a screen reader hears.
    void expectDisclosureOperates(const QString& id, const QString& accessibleName, const QString& inside)
    {
        QQuickItem* toggle = find(id);
        scrollTo(toggle);
        QAccessibleInterface* face = accessible(toggle);
        ASSERT_TRUE(face);
        EXPECT_EQ(face->text(QAccessible::Name), accessibleName);
        EXPECT_EQ(face->text(QAccessible::Description), QStringLiteral("聚焦后按空格键展开或收起来源内容"));
        for (const ControlInput input : kInputs) {
            SCOPED_TRACE(inputName(input));
            const bool wasOpen = face->text(QAccessible::Value) == QStringLiteral("已展开");
            EXPECT_EQ(isShown(inside), wasOpen);
            operate(find(id), input);
            waitUntil([&] { return isShown(inside) != wasOpen; }, QStringLiteral("the disclosure to toggle"));
            EXPECT_EQ(face->text(QAccessible::Value), wasOpen ? QStringLiteral("已收起") : QStringLiteral("已展开"));
        }
    }

    // Operates the first shown link with the name by every input; each
    // reaches the URL opener with exactly the address.
    void expectLinkOpens(const QString& objectName, const QString& title, const QUrl& address)
    {
        const QList<QQuickItem*> links = findShownWithPrefix(objectName);
        QQuickItem* link = nullptr;
        for (QQuickItem* candidate : links)
            if (candidate->objectName() == objectName && visibleText(candidate) == title)
                link = candidate;
        ASSERT_TRUE(link) << "no link " << title.toStdString();
        scrollTo(link);
        for (const ControlInput input : kInputs) {
            SCOPED_TRACE(inputName(input));
            urlOpener.opened.clear();
            operate(link, input);
            waitUntil([&] { return !urlOpener.opened.isEmpty(); }, QStringLiteral("the URL opener"));
            EXPECT_EQ(urlOpener.opened, QList<QUrl>{address});
        }
    }

    int shownCount(const QString& objectName) const
    {
        int count = 0;
        for (QQuickItem* item : findShownWithPrefix(objectName))
            count += item->objectName() == objectName;
        return count;
    }
};

TEST_P(RequirementCards, TheCandidateCardOpensItsBasisAndItsOfficialLink)
{
    openCoursesWith(QStringLiteral("grouped_candidates"));
    QQuickItem* card = find(QStringLiteral("candidate-cand-3"));
    EXPECT_TRUE(visibleText(card).contains(QStringLiteral("个人平台原文记录：已注册。该状态仅关联此对象")))
        << visibleText(card).toStdString();
    const QString action = visibleText(findIn(card, QStringLiteral("requirement-action-line")));
    expectDisclosureOperates(QStringLiteral("requirement-evidence-cand-3"), QStringLiteral("查看依据 · ") + action,
                             QStringLiteral("requirement-explanation"));
    // Left open; Tab from the control before it, then Space closes and
    // opens it again.
    QQuickItem* toggle = find(QStringLiteral("requirement-evidence-cand-3"));
    ASSERT_TRUE(isShown(QStringLiteral("requirement-explanation")));
    toggle->forceActiveFocus(Qt::TabFocusReason);
    pressKey(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_FALSE(toggle->hasActiveFocus());
    pressKey(Qt::Key_Tab);
    waitUntil([&] { return toggle->hasActiveFocus(); }, QStringLiteral("the focus on the evidence disclosure"));
    pressKey(Qt::Key_Space);
    waitUntil([&] { return !isShown(QStringLiteral("requirement-explanation")); }, QStringLiteral("the basis to close"));
    pressKey(Qt::Key_Space);
    waitUntil([&] { return isShown(QStringLiteral("requirement-explanation")); }, QStringLiteral("the basis"));
    EXPECT_TRUE(visibleText(card).contains(QStringLiteral("submit the problem set reflection before Friday's lecture")));
    expectLinkOpens(QStringLiteral("requirement-source-note-link"), QStringLiteral("Week 3 announcement"),
                    QUrl(QStringLiteral("https://www.example.edu/sta101/announcements/3")));
    EXPECT_TRUE(visibleText(card).contains(QStringLiteral("题目与分值（points）")));
    saveScreenshot(QStringLiteral("requirement-candidate-card"));
}

TEST_P(RequirementCards, TheRelatedGroupCardKeepsItsMembersApart)
{
    openCoursesWith(QStringLiteral("grouped_candidates"));
    QQuickItem* card = find(QStringLiteral("candidate-A"));
    EXPECT_EQ(visibleText(findIn(card, QStringLiteral("requirement-group-title"))), QStringLiteral("Lab report · 2 份相关说明"));
    EXPECT_TRUE(visibleText(card).contains(QStringLiteral("不能按份数计算待办")));
    EXPECT_EQ(shownCount(QStringLiteral("requirement-evidence-A")), 0);
    expectDisclosureOperates(QStringLiteral("requirement-group-evidence-A"),
                             QStringLiteral("查看各份说明与依据 · Lab report"), QStringLiteral("requirement-evidence-B"));
    // Open, a member's own card opens inside the group on its own.
    EXPECT_EQ(accessibleValue(QStringLiteral("requirement-group-evidence-A")), QStringLiteral("已展开"));
    QQuickItem* member = find(QStringLiteral("requirement-evidence-A"));
    operate(member, ControlInput::Mouse);
    waitUntil([&] { return accessible(member)->text(QAccessible::Value) == QStringLiteral("已展开"); },
              QStringLiteral("the member's basis"));
    EXPECT_EQ(accessible(find(QStringLiteral("requirement-evidence-B")))->text(QAccessible::Value), QStringLiteral("已收起"));
}

TEST_P(RequirementCards, RuleContextsAndAssociationsOpenOnDemand)
{
    openCoursesWith(QStringLiteral("grouped_candidates"));
    expectDisclosureOperates(QStringLiteral("rule-context-0"), QStringLiteral("STA 101 统计 · Late work policy"),
                             QStringLiteral("assessment-metadata-source-panel"));
    const QString outer = QStringLiteral("provisional-source-association-disclosure");
    expectDisclosureOperates(outer, QStringLiteral("相关原文 · 待核对（2 条来源关联）"),
                             QStringLiteral("provisional-source-association-0"));
    EXPECT_EQ(accessibleValue(outer), QStringLiteral("已展开"));
    EXPECT_TRUE(visibleText(find(outer)->parentItem()).contains(QStringLiteral("Lab 5 ↔ 实验五：名称关联未确认，各自字段保留。")));
    click(QStringLiteral("provisional-source-association-0"));
    waitUntil([&] { return shownCount(QStringLiteral("association-evidence-link")) > 0; }, QStringLiteral("the members"));
    // The http address of the second member is no link.
    EXPECT_EQ(shownCount(QStringLiteral("association-evidence-link")), 1);
    expectLinkOpens(QStringLiteral("association-evidence-link"), QStringLiteral("这份记录的来源原文"),
                    QUrl(QStringLiteral("https://www.example.edu/sta101/quiz2")));
}

TEST_P(RequirementCards, SavedReviewsShowTheirChaptersAndOfficialLinks)
{
    openCoursesWith(QStringLiteral("saved_reviews_chapters"));
    EXPECT_EQ(visibleText(QStringLiteral("course-source-context")), QStringLiteral("课程政策与来源说明"));
    EXPECT_TRUE(isShown(QStringLiteral("course-source-block-r1")));
    EXPECT_TRUE(isShown(QStringLiteral("course-source-block-r3")));
    EXPECT_TRUE(visibleText(find(QStringLiteral("course-source-block-r1"))).contains(QStringLiteral("来源版本：v2")));
    EXPECT_EQ(visibleText(QStringLiteral("saved-source-reviews")), QStringLiteral("官方来源与平台记录"));
    QQuickItem* submitted = find(QStringLiteral("saved-review-p1"));
    EXPECT_EQ(visibleText(findIn(submitted, QStringLiteral("saved-review-status"))), QStringLiteral("平台保存记录：已提交"));
    // The snapshot's http address is no link; the chapters' https one is,
    // once in each of the three blocks.
    EXPECT_EQ(shownCount(QStringLiteral("saved-review-link")), 3);
    expectLinkOpens(QStringLiteral("saved-review-link"), QStringLiteral("查看官方来源"),
                    QUrl(QStringLiteral("https://www.example.edu/sta101/syllabus")));
}

// A browser launcher that starts but ends in failure (xdg-open's status 3)
// opened nothing: under the very link that was pressed the card then says
// so and offers the address, which its button copies. Each card's link is
// pressed another way.
TEST_P(RequirementCards, AnOfficialLinkNoBrowserOpenedOffersItsAddress)
{
    struct Case {
        const char* fixture;
        const char* link;
        const char* title;
        const char* address;
        ControlInput press;
        ControlInput copy;
    };
    const Case cases[] = {
        {"saved_reviews_chapters", "saved-review-link", "查看官方来源", "https://www.example.edu/sta101/syllabus",
         ControlInput::Mouse, ControlInput::ScreenReaderPress},
        {"coverage_schedule_observations", "saved-schedule-link", "查看官方来源",
         "https://www.example.edu/sta101/schedule", ControlInput::Space, ControlInput::Mouse},
        {"coverage_schedule_observations", "source-observation-link", "查看平台来源",
         "https://canvas.example.edu/courses/1", ControlInput::ScreenReaderPress, ControlInput::Space},
    };
    const QString note = GetParam() == UILanguage::Chinese
                             ? QStringLiteral("没有打开浏览器。可以复制下面的地址，在浏览器中打开。")
                             : QStringLiteral("No browser opened. Copy the address below and open it in a browser.");
    QString shownFixture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        if (shownFixture != QLatin1String(c.fixture)) {
            if (window)
                closeWindow();
            shownFixture = QString::fromLatin1(c.fixture);
            openCoursesWith(shownFixture);
            EXPECT_EQ(shownCount(QStringLiteral("unopened-link-note")), 0);
        }
        QQuickItem* link = nullptr;
        for (QQuickItem* candidate : findShownWithPrefix(QString::fromLatin1(c.link)))
            if (!link && candidate->objectName() == QLatin1String(c.link))
                link = candidate;
        ASSERT_TRUE(link);
        EXPECT_EQ(visibleText(link), QString::fromUtf8(c.title));
        scrollTo(link);

        FailingBrowserLauncher launcher(urlOpener);
        operate(link, c.press);
        // A press hands the link on and takes back any earlier offer at once;
        // the note comes when the launcher has ended.
        waitUntil([&] { return isShown(QStringLiteral("unopened-link-note")); }, QStringLiteral("the note"));
        QQuickItem* line = link->parentItem();
        EXPECT_EQ(shownCount(QStringLiteral("unopened-link-note")), 1) << "only where the link was pressed";
        EXPECT_EQ(visibleText(findIn(line, QStringLiteral("unopened-link-note"))), note);
        EXPECT_EQ(visibleText(findIn(line, QStringLiteral("unopened-link-address"))), QString::fromLatin1(c.address));
        QQuickItem* copy = findIn(line, QStringLiteral("unopened-link-copy"));
        EXPECT_EQ(visibleText(copy), GetParam() == UILanguage::Chinese ? QStringLiteral("复制地址")
                                                                      : QStringLiteral("Copy address"));
        QGuiApplication::clipboard()->clear();
        scrollTo(copy);
        operate(copy, c.copy);
        waitUntil([&] { return !QGuiApplication::clipboard()->text().isEmpty(); }, QStringLiteral("the clipboard"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromLatin1(c.address));
    }
}

TEST_P(RequirementCards, TheStudentBuildWordsReadTimes)
{
    studentFacing = true;
    beforeWindow = nullptr;
    const Json document = fixture(QStringLiteral("saved_reviews_chapters"));
    beforeWindow = [document](WhistleStore& opened) {
        Json config = opened.config();
        config["requirement_candidates_enabled"] = true;
        opened.setConfig(config);
        opened.setIsolatedRequirements(document);
    };
    openSyncedWindow(GetParam());
    window->resize(1000, 800);
    click(QStringLiteral("sidebarRow-courses"));
    QQuickItem* group = find(QStringLiteral("courseSourcesGroup"));
    click(findIn(group, QStringLiteral("disclosureToggle")));
    waitUntil([&] { return isShown(QStringLiteral("saved-review-p1")); }, QStringLiteral("the saved reviews"));
    const QString unverified =
        GetParam() == UILanguage::Chinese ? QStringLiteral("读取时间尚待确认") : QStringLiteral("Read time unverified");
    EXPECT_EQ(visibleText(findIn(find(QStringLiteral("saved-review-p2")), QStringLiteral("saved-review-read-line"))),
              unverified);
    const QString fresh = visibleText(findIn(find(QStringLiteral("course-source-block-r1")),
                                             QStringLiteral("saved-review-read-line")));
    EXPECT_TRUE(fresh.startsWith(GetParam() == UILanguage::Chinese ? QStringLiteral("上次读取 ") : QStringLiteral("Last read ")))
        << fresh.toStdString();
    EXPECT_FALSE(visibleText(find(QStringLiteral("course-source-block-r1"))).contains(QStringLiteral("来源版本：v2")))
        << "no diagnostics in the student build";
}

TEST_P(RequirementCards, TheSavedScheduleKeepsRowsAsWrittenWithTheirLink)
{
    openCoursesWith(QStringLiteral("coverage_schedule_observations"));
    EXPECT_EQ(visibleText(QStringLiteral("saved-schedule-title")), QStringLiteral("保存来源日程 · 独立展示"));
    EXPECT_TRUE(windowText().contains(QStringLiteral("2026年3月6日 23:59 · ET")));
    EXPECT_EQ(shownCount(QStringLiteral("saved-schedule-link")), 1);
    expectLinkOpens(QStringLiteral("saved-schedule-link"), QStringLiteral("查看官方来源"),
                    QUrl(QStringLiteral("https://www.example.edu/sta101/schedule")));
    expectLinkOpens(QStringLiteral("source-observation-link"), QStringLiteral("查看平台来源"),
                    QUrl(QStringLiteral("https://canvas.example.edu/courses/1")));
}

TEST_P(RequirementCards, ASavedRelationDisplayShowsItsLanesAndMemberCards)
{
    openCoursesWith(QStringLiteral("relation_display"));
    const QString text = windowText();
    EXPECT_TRUE(text.contains(QStringLiteral("课程补充说明")));
    EXPECT_TRUE(text.contains(QStringLiteral("课程共同规则与来源复核 · 原文全部保留")));
    EXPECT_TRUE(text.contains(QStringLiteral("Lab report · 2 份关联来源")));
    EXPECT_TRUE(text.contains(QStringLiteral("课程共同规则 · 不是额外的单次待办")));
    // The display replaces the group cards: the single member's card stands
    // once, in its lane.
    EXPECT_EQ(shownCount(QStringLiteral("requirement-evidence-cand-3")), 1);
    expectDisclosureOperates(QStringLiteral("saved-relation-member-disclosure-A"),
                             QStringLiteral("查看每份原文、适用条件与依据 · Lab report"),
                             QStringLiteral("requirement-evidence-B"));
    expectLinkOpens(QStringLiteral("grading-aspect-link"), QStringLiteral("来源原文"),
                    QUrl(QStringLiteral("https://www.example.edu/sta101/grading")));
    expectDisclosureOperates(QStringLiteral("saved-aspect-navigation"),
                             QStringLiteral("原有对象说明与评分来源 · 各自归属保留"),
                             QStringLiteral("aspect-navigation-link"));
    // Left open; only the side with an official address is a link.
    EXPECT_EQ(shownCount(QStringLiteral("aspect-navigation-link")), 1);
    expectLinkOpens(QStringLiteral("aspect-navigation-link"), QStringLiteral("该记录的来源原文"),
                    QUrl(QStringLiteral("https://www.example.edu/sta101/labs")));
    // The conditional options of the single member, each behind its own
    // disclosure; only the official address is a link.
    expectDisclosureOperates(QStringLiteral("conditional-option-opt-a"), QStringLiteral("Option A: oral exam"),
                             QStringLiteral("conditional-option-link"));
    click(QStringLiteral("conditional-option-opt-b"));
    settle();
    EXPECT_EQ(shownCount(QStringLiteral("conditional-option-link")), 1);
    expectLinkOpens(QStringLiteral("conditional-option-link"), QStringLiteral("本选项的来源原文"),
                    QUrl(QStringLiteral("https://www.example.edu/sta101/options")));
}

// Conditional options without an id share their disclosure's identity, but
// each opens and closes on its own.
TEST_P(RequirementCards, ConditionalOptionsWithoutAnIdOpenOneAtATime)
{
    Json document = fixture(QStringLiteral("relation_display"));
    Json& options = document["validated_relation_display"]["display_groups"][1]["conditional_source_options"];
    for (Json& member : options[0]["members"])
        member.erase("id");
    openCoursesWithDocument(document);

    const QString identity = QStringLiteral("conditional-option-");
    const auto toggles = [&] {
        QList<QQuickItem*> shown;
        for (QQuickItem* item : findShownWithPrefix(identity))
            if (item->objectName() == identity)
                shown << item;
        return shown;
    };
    const auto value = [&](int index) { return accessible(toggles().value(index))->text(QAccessible::Value); };
    ASSERT_EQ(toggles().size(), 2);
    ASSERT_EQ(value(0), QStringLiteral("已收起"));
    ASSERT_EQ(value(1), QStringLiteral("已收起"));

    for (const ControlInput input : kInputs) {
        SCOPED_TRACE(inputName(input));
        const QString before = value(0);
        scrollTo(toggles().value(0));
        operate(toggles().value(0), input);
        waitUntil([&] { return value(0) != before; }, QStringLiteral("the first option to toggle"));
        EXPECT_EQ(value(1), QStringLiteral("已收起"));
    }
    // Left open: its quoted period shows, the other option's content not.
    EXPECT_EQ(value(0), QStringLiteral("已展开"));
    EXPECT_TRUE(windowText().contains(QStringLiteral("by week 10")));
    EXPECT_EQ(shownCount(QStringLiteral("conditional-option-link")), 1);

    scrollTo(toggles().value(1));
    operate(toggles().value(1), ControlInput::Mouse);
    waitUntil([&] { return value(1) == QStringLiteral("已展开"); }, QStringLiteral("the second option to open"));
    operate(toggles().value(0), ControlInput::Mouse);
    waitUntil([&] { return value(0) == QStringLiteral("已收起"); }, QStringLiteral("the first option to close"));
    EXPECT_EQ(value(1), QStringLiteral("已展开"));
}

TEST_P(RequirementCards, SourceAspectPanelsKeepTheirMembersBehindOneDisclosure)
{
    openCoursesWith(QStringLiteral("relation_display"));
    EXPECT_EQ(shownCount(QStringLiteral("occurrence-source-aspect-panel")), 2) << "the group's panel and the event's";
    QStringList titles;
    for (QQuickItem* title : findShownWithPrefix(QStringLiteral("source-aspect-panel-title")))
        titles << visibleText(title);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("相关对象说明与评分来源"), QStringLiteral("来源事件 · 作业关联待核对")}));
    const QString text = windowText();
    EXPECT_TRUE(text.contains(QStringLiteral("来源与上方对象直接关联；以下字段归各自原文，不是另一个待办任务。个人适用情况仍待核对。")));
    EXPECT_TRUE(text.contains(QStringLiteral("是否对应作业或个人任务尚未证实；来源事件和原字段仍保留。")));
    // The unresolved event has no card of its own.
    EXPECT_EQ(shownCount(QStringLiteral("requirement-evidence-guest-talk")), 0);
    EXPECT_EQ(shownCount(QStringLiteral("source-panel-scope-note")), 0) << "closed at first";

    expectDisclosureOperates(QStringLiteral("source-aspect-evidence-lab-notes"),
                             QStringLiteral("查看这 2 份来源的字段与条件 · Lab report notes"),
                             QStringLiteral("source-panel-lab-notes"));
    // Left open: both members, each with the scope note; only the official
    // address is a link, and markup in an excerpt is shown as written.
    EXPECT_TRUE(isShown(QStringLiteral("source-panel-lab-rubric")));
    EXPECT_EQ(shownCount(QStringLiteral("source-panel-scope-note")), 2);
    const QString member = visibleText(find(QStringLiteral("source-panel-lab-notes")));
    EXPECT_TRUE(member.contains(QStringLiteral("：Thursday 11:59 pm"))) << member.toStdString();
    EXPECT_TRUE(member.contains(QStringLiteral("<b>Mirror</b> of the lab notes")));
    EXPECT_EQ(shownCount(QStringLiteral("source-panel-link")), 1);
    expectLinkOpens(QStringLiteral("source-panel-link"), QStringLiteral("这份来源的原文"),
                    QUrl(QStringLiteral("https://www.example.edu/sta101/lab-notes")));

    // The panel's own aspect navigation, closed at first.
    const int navigationLinks = shownCount(QStringLiteral("aspect-navigation-link"));
    expectDisclosureOperates(QStringLiteral("source-aspect-navigation"),
                             QStringLiteral("原有对象说明与评分来源 · 各自归属保留"), QStringLiteral("aspect-navigation-link"));
    EXPECT_EQ(shownCount(QStringLiteral("aspect-navigation-link")), navigationLinks + 1) << "the http side is no link";
    expectLinkOpens(QStringLiteral("aspect-navigation-link"), QStringLiteral("该记录的来源原文"),
                    QUrl(QStringLiteral("https://www.example.edu/sta101/handout")));

    // The event's panel opens by Tab, then Space, on its own.
    QQuickItem* event = find(QStringLiteral("source-aspect-evidence-guest-talk"));
    scrollTo(event);
    EXPECT_EQ(accessible(event)->text(QAccessible::Name), QStringLiteral("查看这 1 份来源的字段与条件 · Guest talk (week 6)"));
    EXPECT_EQ(accessibleValue(QStringLiteral("source-aspect-evidence-guest-talk")), QStringLiteral("已收起"));
    event->forceActiveFocus(Qt::TabFocusReason);
    pressKey(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_FALSE(event->hasActiveFocus());
    pressKey(Qt::Key_Tab);
    waitUntil([&] { return event->hasActiveFocus(); }, QStringLiteral("the focus on the event's disclosure"));
    pressKey(Qt::Key_Space);
    waitUntil([&] { return isShown(QStringLiteral("source-panel-guest-talk")); }, QStringLiteral("the event's member"));
    EXPECT_EQ(accessibleValue(QStringLiteral("source-aspect-evidence-guest-talk")), QStringLiteral("已展开"));
    EXPECT_TRUE(isShown(QStringLiteral("source-panel-lab-notes"))) << "the other panel stays open";
    expectLinkOpens(QStringLiteral("source-panel-link"), QStringLiteral("这份来源的原文"),
                    QUrl(QStringLiteral("https://www.example.edu/sta101/events")));
    saveScreenshot(QStringLiteral("requirement-source-panels"));
}

// Thousands of candidates: the page lays out a page of cards, and each
// press of the more control, by any input, adds the next page.
TEST_P(RequirementCards, ThousandsOfCardsLayOutOnlyTheRowsAskedFor)
{
    constexpr int kCards = 3000;
    Json items = Json::array();
    for (int index = 0; index < kCards; ++index)
        items.push_back(Json{{"id", "bulk-" + std::to_string(index)},
                             {"name", "Reading response " + std::to_string(index)},
                             {"kind_candidate", "COURSE_ACTION"},
                             {"course_name", "STA 101 统计"}});
    QElapsedTimer opening;
    opening.start();
    openCoursesWithDocument(Json{{"items", items}, {"display_timezone", "Asia/Shanghai"},
                                 {"display_reference_time", "2026-03-02T01:00:00Z"}});
    waitUntil([&] { return isShown(QStringLiteral("candidate-bulk-0")); }, QStringLiteral("the first card"));
    const qint64 openedIn = opening.elapsed();
    const auto cardsLaidOut = [&] { return int(findShownWithPrefix(QStringLiteral("candidate-bulk-")).size()); };
    EXPECT_EQ(cardsLaidOut(), 20);
    EXPECT_FALSE(isShown(QStringLiteral("candidate-bulk-20")));
    QQuickItem* more = find(QStringLiteral("cards-show-more"));
    EXPECT_EQ(visibleText(more), QStringLiteral("查看更多（2980）"));
    EXPECT_EQ(accessible(more)->text(QAccessible::Name), QStringLiteral("查看更多（2980）"));
    int expected = 20;
    for (const ControlInput input : kInputs) {
        SCOPED_TRACE(inputName(input));
        scrollTo(more);
        QElapsedTimer pressing;
        pressing.start();
        operate(more, input);
        expected += 20;
        waitUntil([&] { return cardsLaidOut() == expected; }, QStringLiteral("the next page of cards"));
        RecordProperty(("show_more_ms_" + std::to_string(expected)).c_str(), int(pressing.elapsed()));
        EXPECT_TRUE(isShown(QStringLiteral("candidate-bulk-") + QString::number(expected - 1)));
        EXPECT_EQ(visibleText(more), QStringLiteral("查看更多（%1）").arg(kCards - expected));
    }
    // Still answering: the student leaves the page and comes back to it.
    click(QStringLiteral("sidebarRow-today"));
    waitUntil([&] { return !isShown(QStringLiteral("requirement-candidates")); }, QStringLiteral("another page"));
    click(QStringLiteral("sidebarRow-courses"));
    waitUntil([&] { return isShown(QStringLiteral("candidate-bulk-0")); }, QStringLiteral("the cards again"));
    EXPECT_EQ(cardsLaidOut(), expected) << "the rows asked for stay";
    RecordProperty("open_ms", int(openedIn));
    std::cout << "opened with " << kCards << " candidates in " << openedIn << " ms" << std::endl;
}

// A panel of many members lays out a page of member blocks, and its own
// more control adds the next page by any input.
TEST_P(RequirementCards, APanelOfManyMembersShowsThemAPageAtATime)
{
    Json members = Json::array();
    for (int index = 0; index < 65; ++index)
        members.push_back(Json{{"id", "m-" + std::to_string(index)}, {"name", "Week " + std::to_string(index) + " quiz"}});
    const Json group{{"lane", "PRIMARY"}, {"members", Json::array({members[0]})},
                     {"source_panels", Json::array({Json{{"members", members}}})}};
    openCoursesWithDocument(Json{{"items", Json::array({members[0]})},
                                 {"validated_relation_display",
                                  {{"contract", "validated-saved-requirement-relation-display-1"},
                                   {"formal_task_permission", false},
                                   {"display_groups", Json::array({group})}}}});
    click(QStringLiteral("source-aspect-evidence-m-0"));
    waitUntil([&] { return isShown(QStringLiteral("source-panel-m-0")); }, QStringLiteral("the panel's members"));
    const auto blocks = [&] { return int(findShownWithPrefix(QStringLiteral("source-panel-m-")).size()); };
    EXPECT_EQ(blocks(), 20);
    const QString moreName = QStringLiteral("PRIMARY/0/source-panel-0/members-show-more");
    EXPECT_EQ(visibleText(moreName), QStringLiteral("查看更多（45）"));
    int expected = 20;
    for (const ControlInput input : kInputs) {
        SCOPED_TRACE(inputName(input));
        QQuickItem* more = find(moreName);
        scrollTo(more);
        operate(more, input);
        expected = std::min(expected + 20, 65);
        waitUntil([&] { return blocks() == expected; }, QStringLiteral("the next member blocks"));
    }
    EXPECT_TRUE(isShown(QStringLiteral("source-panel-m-64")));
    EXPECT_FALSE(isShown(moreName)) << "every member is shown";
    EXPECT_EQ(accessibleValue(QStringLiteral("source-aspect-evidence-m-0")), QStringLiteral("已展开"));
}

// A candidate with many dated rows lays out a page of them inside its card;
// the card's own more control adds the next page by the mouse, by the
// keyboard (reached by Tab, pressed by Space) and by a screen reader's
// press, and the student sees the rows in the source's order.
TEST_P(RequirementCards, ACardsDatedRowsShowAPageAtATime)
{
    constexpr int kRows = 65;
    Json evidence = Json::array();
    for (int index = 0; index < kRows; ++index)
        evidence.push_back(Json{{"relation_type", "DIRECT"}, {"field", "recommended_date"},
                                {"excerpt", "Week " + std::to_string(index) + " reading"}});
    openCoursesWithDocument(Json{{"items", Json::array({Json{{"id", "big"},
                                                             {"name", "Weekly reading"},
                                                             {"course_name", "STA 101 统计"},
                                                             {"evidence", evidence}}})},
                                 {"display_timezone", "Asia/Shanghai"},
                                 {"display_reference_time", "2026-03-02T01:00:00Z"}});
    waitUntil([&] { return isShown(QStringLiteral("candidate-big")); }, QStringLiteral("the card"));
    // The weeks the card shows, in the order it shows them.
    const auto weeksShown = [&] {
        QList<int> weeks;
        const QRegularExpression week(QStringLiteral("Week (\\d+) reading"));
        for (auto match = week.globalMatch(visibleText(QStringLiteral("candidate-big"))); match.hasNext();)
            weeks << match.next().captured(1).toInt();
        return weeks;
    };
    const auto firstWeeks = [](int count) {
        QList<int> weeks;
        for (int index = 0; index < count; ++index)
            weeks << index;
        return weeks;
    };
    EXPECT_EQ(weeksShown(), firstWeeks(20));
    const QString moreName = QStringLiteral("candidate-big/dated-rows-show-more");
    EXPECT_EQ(visibleText(moreName), QStringLiteral("查看更多（45）"));
    EXPECT_EQ(accessible(find(moreName))->text(QAccessible::Name), QStringLiteral("查看更多（45）"));

    const ControlInput inputs[] = {ControlInput::Mouse, ControlInput::Space, ControlInput::ScreenReaderPress};
    int expected = 20;
    for (const ControlInput input : inputs) {
        SCOPED_TRACE(inputName(input));
        // The section is rebuilt at each press: the control is found again.
        QQuickItem* more = find(moreName);
        scrollTo(more);
        if (expected == 20)
            saveScreenshot(QStringLiteral("requirement-card-dated-rows-more"));
        if (input == ControlInput::Space) {
            // Reached by the keyboard: Tab away and back lands on it again.
            more->forceActiveFocus(Qt::TabFocusReason);
            pressKey(Qt::Key_Tab);
            ASSERT_NE(window->activeFocusItem(), more);
            pressKey(Qt::Key_Backtab);
            ASSERT_EQ(window->activeFocusItem(), more) << "the more control is in the Tab order";
            pressKey(Qt::Key_Space);
        } else {
            operate(more, input);
        }
        expected = std::min(expected + 20, kRows);
        waitUntil([&] { return weeksShown().size() == expected; }, QStringLiteral("the next dated rows"));
        EXPECT_EQ(weeksShown(), firstWeeks(expected));
        if (expected < kRows) {
            EXPECT_EQ(visibleText(moreName), QStringLiteral("查看更多（%1）").arg(kRows - expected));
        }
    }
    EXPECT_FALSE(isShown(moreName)) << "every row is shown";
    saveScreenshot(QStringLiteral("requirement-card-dated-rows"));
}

// A document whose reference time the views refuse (it carries
// milliseconds) is worded against the present: a verified deadline reads as
// past once midnight has gone by in the display zone, without another sync.
TEST_P(RequirementCards, AVerifiedDeadlineTurnsHistoricalAtMidnight)
{
    // 23:50 in Shanghai on the deadline's day.
    clock.setNow(QDateTime(QDate(2026, 9, 14), QTime(15, 50), QTimeZone::utc()));
    const Json deadline{{"id", "lab-due"},
                        {"name", "Lab report"},
                        {"course_name", "STA 101 统计"},
                        {"field_verification",
                         {{"date", {{"state", "ACCEPTED"}, {"value", "2026-09-14"}}},
                          {"date_type", {{"state", "ACCEPTED"}, {"value", "DEADLINE"}}}}}};
    // Every load of the store (one each ten seconds of the clock) builds it
    // again unchanged, as a bound candidate profile does, with candidates
    // on in the project's configuration.
    const Json document{{"items", Json::array({deadline})},
                        {"display_timezone", "Asia/Shanghai"},
                        {"display_reference_time", "2026-09-14T15:50:00.250Z"}};
    requirements = std::make_shared<FixedRequirementBuilder>(document);
    openCoursesWithDocument(document, true);
    const auto stateLine = [&] {
        return visibleText(findIn(find(QStringLiteral("candidate-lab-due")), QStringLiteral("requirement-state-line")));
    };
    const QString past = QStringLiteral("历史要求 · 已过期");
    const QString before = stateLine();
    EXPECT_NE(before, past);

    clock.advance(std::chrono::minutes(9));
    settle();
    EXPECT_EQ(stateLine(), before) << "still the deadline's day at 23:59";

    clock.advance(std::chrono::minutes(2));
    waitUntil([&] { return stateLine() == past; }, QStringLiteral("the deadline to read as past after midnight"));
}

// Cards whose items have no id of their own (none, or the literal
// UNKNOWN) share the disclosure's identifier, but each keeps its own open
// state and its own count of rows shown.
TEST_P(RequirementCards, CardsWithoutAnIdKeepTheirOwnState)
{
    constexpr int kRows = 25;
    const auto item = [](const std::string& name) {
        Json evidence = Json::array();
        for (int index = 0; index < kRows; ++index)
            evidence.push_back(Json{{"relation_type", "DIRECT"}, {"field", "recommended_date"},
                                    {"excerpt", name + " week " + std::to_string(index)}});
        return Json{{"name", name}, {"course_name", "STA 101 统计"}, {"evidence", evidence}};
    };
    Json unknown = item("Lab notes");
    unknown["id"] = "UNKNOWN";
    openCoursesWithDocument(Json{{"items", Json::array({item("Reading"), unknown})},
                                 {"display_timezone", "Asia/Shanghai"},
                                 {"display_reference_time", "2026-03-02T01:00:00Z"}});
    // Found again at each use: showing more rows rebuilds the section.
    const auto first = [&] { return find(QStringLiteral("candidate-unkeyed-0")); };
    const auto second = [&] { return find(QStringLiteral("candidate-unkeyed-1")); };
    const QString identifier = QStringLiteral("requirement-evidence-unkeyed");
    const auto value = [&](QQuickItem* card) { return accessible(findIn(card, identifier))->text(QAccessible::Value); };
    // The weeks a card shows, each counted once (an open card quotes them
    // again in its basis).
    const auto weeksShown = [&](QQuickItem* card, const QString& name) {
        QSet<QString> weeks;
        const QRegularExpression week(name + QStringLiteral(" week (\\d+)"));
        for (auto match = week.globalMatch(visibleText(card)); match.hasNext();)
            weeks.insert(match.next().captured(1));
        return int(weeks.size());
    };
    // The more control under a card's dated rows, whatever the card's key.
    const auto moreIn = [](QQuickItem* card) -> QQuickItem* {
        QList<QQuickItem*> pending{card};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            if (item->isVisible() && item->objectName().endsWith(QStringLiteral("/dated-rows-show-more")))
                return item;
            pending << item->childItems();
        }
        return nullptr;
    };
    ASSERT_EQ(value(first()), QStringLiteral("已收起"));
    ASSERT_EQ(value(second()), QStringLiteral("已收起"));

    for (const ControlInput input : kInputs) {
        SCOPED_TRACE(inputName(input));
        const QString before = value(first());
        QQuickItem* toggle = findIn(first(), identifier);
        scrollTo(toggle);
        operate(toggle, input);
        waitUntil([&] { return value(first()) != before; }, QStringLiteral("the first card's basis to toggle"));
        EXPECT_EQ(value(second()), QStringLiteral("已收起"));
    }
    EXPECT_EQ(value(first()), QStringLiteral("已展开"));
    EXPECT_TRUE(findIn(first(), QStringLiteral("requirement-explanation"))->isVisible());

    EXPECT_EQ(weeksShown(first(), QStringLiteral("Reading")), 20);
    EXPECT_EQ(weeksShown(second(), QStringLiteral("Lab notes")), 20);
    QQuickItem* more = moreIn(first());
    ASSERT_TRUE(more);
    scrollTo(more);
    operate(more, ControlInput::Mouse);
    waitUntil([&] { return weeksShown(first(), QStringLiteral("Reading")) == kRows; },
              QStringLiteral("the first card's rows"));
    EXPECT_EQ(weeksShown(second(), QStringLiteral("Lab notes")), 20);
    QQuickItem* secondMore = moreIn(second());
    ASSERT_TRUE(secondMore);
    EXPECT_EQ(visibleText(secondMore), QStringLiteral("查看更多（5）"));
    EXPECT_EQ(value(second()), QStringLiteral("已收起"));
}

TEST_P(RequirementCards, AHostileDocumentShowsMarkupAsTextAndNoLink)
{
    openCoursesWith(QStringLiteral("hostile"));
    // Open every disclosure of the section, nested ones as they appear.
    for (int round = 0; round < 4; ++round) {
        for (QQuickItem* toggle : findShownWithPrefix(QString())) {
            if (!toggle->inherits("fw::RequirementDisclosureButton"))
                continue;
            if (accessible(toggle)->text(QAccessible::Value) == QStringLiteral("已收起"))
                accessibleAction(toggle, QAccessibleActionInterface::pressAction());
        }
        settle();
    }
    const QString text = windowText();
    EXPECT_TRUE(text.contains(QStringLiteral("<img src=\"https://evil.example/x.png\""))) << "markup shown as written";
    EXPECT_TRUE(text.contains(QStringLiteral("官方来源记录")));
    for (const char* link : {"requirement-source-note-link", "requirement-field-link", "requirement-owned-context-link",
                             "assessment-metadata-link", "association-evidence-link", "saved-schedule-link",
                             "saved-review-link", "source-observation-link", "course-coverage-link-"})
        EXPECT_EQ(findShownWithPrefix(QString::fromLatin1(link)).size(), 0) << link;
    // Every text item lays out a bounded text, and none renders markup.
    for (QQuickItem* item : findShownWithPrefix(QString())) {
        const QVariant shown = item->property("text");
        if (!shown.isValid() || !item->property("textFormat").isValid())
            continue;
        EXPECT_LE(shown.toString().size(), 1300) << item->metaObject()->className();
        if (shown.toString().contains(QStringLiteral("<img"))) {
            EXPECT_EQ(item->property("textFormat").toInt(), 0) << "plain text"; // Text.PlainText / TextEdit.PlainText
        }
    }
    saveScreenshot(QStringLiteral("requirement-hostile"));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, RequirementCards, ::testing::Values(UILanguage::Chinese, UILanguage::English));

} // namespace
} // namespace fw::test
