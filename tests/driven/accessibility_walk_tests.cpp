// Every page and sheet as a screen reader presents it, in both languages:
// no button without a name, no name said twice ("返回检查 返回检查"), every
// disclosure telling whether it is open, no description that contradicts
// its name (a sync's tick under a warning), each course's hide button
// naming its course, and scroll bars reporting how far their view is
// scrolled. The pages and sheets are opened as the screenshot walk opens
// them.
#include "support/driven_window.h"

#include "ui/main/views/main_view.h"
#include "ui/main/views/today_page_model.h"

#include "app/help/fernwhistle_help.h"
#include "app/product/fernwhistle_beta_summary.h"

#include <QAccessible>
#include <QTest>

namespace fw::test {
namespace {

// The toggles that open and close a part of a view.
const QStringList kDisclosureToggles = {
    QStringLiteral("disclosureToggle"),        QStringLiteral("courseToggle"),
    QStringLiteral("coverageDetailToggle"),    QStringLiteral("coverageCourseToggle"),
    QStringLiteral("gradeCategoryToggle"),     QStringLiteral("gradeExplanationToggle"),
    QStringLiteral("fusion-critical-risks"),   QStringLiteral("setupOriginalMessageDisclosure"),
};

QObject* attachedAccessible(const QObject* item)
{
    for (QObject* child : item->children()) {
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    }
    return nullptr;
}

bool isControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Link:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::ComboBox:
        return true;
    default:
        return false;
    }
}

// "X X": the same words twice.
bool doubled(const QString& name)
{
    const QString words = name.simplified();
    const qsizetype half = words.size() / 2;
    return words.size() >= 3 && words.size() % 2 == 1 && words.at(half) == u' '
        && words.left(half) == words.mid(half + 1);
}

bool saysAllIsWell(const QString& text) { return text.contains(u'✓'); }

bool reportsTrouble(const QString& text)
{
    static const QStringList marks = {QStringLiteral("⚠"),        QStringLiteral("需要"),
                                      QStringLiteral("失败"),     QStringLiteral("不可用"),
                                      QStringLiteral("重新连接"), QStringLiteral("failed"),
                                      QStringLiteral("needs"),    QStringLiteral("need "),
                                      QStringLiteral("reconnect"), QStringLiteral("unavailable")};
    for (const QString& mark : marks) {
        if (text.contains(mark, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString described(QQuickItem* item, const QString& name)
{
    return (item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : item->objectName())
        + QStringLiteral(" \"") + name + u'"';
}

// What a screen reader would get wrong about one item.
void checkItem(QQuickItem* item, QStringList& problems)
{
    const QObject* attached = attachedAccessible(item);
    if (attached && attached->property("ignored").toBool())
        return;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
    if (!face || face->state().invisible)
        return;
    const QAccessible::Role role = face->role();
    const QString name = face->text(QAccessible::Name).simplified();
    const QString description = face->text(QAccessible::Description).simplified();
    if (isControl(role) && name.isEmpty())
        problems.append(QStringLiteral("unnamed control: ") + described(item, name));
    if (doubled(name))
        problems.append(QStringLiteral("name said twice: ") + described(item, name));
    if (kDisclosureToggles.contains(item->objectName())) {
        const QAccessible::State state = face->state();
        if (!state.expandable || state.expanded == state.collapsed)
            problems.append(QStringLiteral("disclosure without an expanded state: ") + described(item, name));
    }
    if (!description.isEmpty()
        && ((saysAllIsWell(description) && reportsTrouble(name))
            || (saysAllIsWell(name) && reportsTrouble(description))))
        problems.append(QStringLiteral("description \"") + description
                        + QStringLiteral("\" contradicts the name: ") + described(item, name));
}

void walkItems(QQuickItem* item, QStringList& problems)
{
    if (!item->isVisible() || qFuzzyIsNull(item->opacity()))
        return;
    checkItem(item, problems);
    for (QQuickItem* child : item->childItems())
        walkItems(child, problems);
}

void collectScrollBars(QQuickItem* item, QList<QQuickItem*>& into)
{
    if (!item->isVisible())
        return;
    if (item->inherits("QQuickScrollBar"))
        into.append(item);
    for (QQuickItem* child : item->childItems())
        collectScrollBars(child, into);
}

class AccessibilityWalk : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    bool chinese() const { return GetParam() == UILanguage::Chinese; }
    QString text(const char* zh, const char* en) const { return QString::fromUtf8(chinese() ? zh : en); }

    static QQuickWindow* waitForWindow(const std::function<QQuickWindow*()>& get, const QString& what)
    {
        if (!QTest::qWaitFor([&] { return get() && get()->isVisible(); }, 60000))
            throw DrivenFailure("waited a minute in vain for " + what.toStdString());
        return get();
    }

    // Reads the window as a screen reader does and records its problems
    // under the name of what was open.
    void read(const QString& where, QQuickWindow* in = nullptr)
    {
        QQuickWindow* target = in ? in : window;
        accessible(target->contentItem());
        QCoreApplication::processEvents();
        QStringList found;
        walkItems(target->contentItem(), found);
        found.removeDuplicates();
        for (const QString& problem : found)
            problems.append(where + QStringLiteral(": ") + problem);
    }

    void readSheet(QQuickItem* opener, const QString& inside, const QString& name)
    {
        click(opener);
        waitUntil([&] { return isShown(inside); }, name);
        settle();
        read(QStringLiteral("sheet ") + name);
        pressKey(Qt::Key_Escape);
        waitUntil([&] { return !isShown(inside); }, name + QStringLiteral(" closed"));
    }

    QStringList problems;
};

TEST_P(AccessibilityWalk, EveryPageAndSheetReadsRightToAScreenReader)
{
    clock.setNow(QDateTime(QDate(2026, 9, 14), QTime(1, 30), QTimeZone::utc()));
    openSyncedWindow(GetParam(), Json{{"timetable", true}});
    for (const char* page : {"today", "schedule", "activity", "settings"}) {
        click(QStringLiteral("sidebarRow-") + QLatin1String(page));
        settle();
        read(QStringLiteral("page ") + QLatin1String(page));
    }

    // Courses with every card open: upcoming classes, grades, disclosures.
    click(QStringLiteral("sidebarRow-courses"));
    settle();
    const QList<QQuickItem*> cards = findShownWithPrefix(QStringLiteral("courseCard-"));
    ASSERT_FALSE(cards.isEmpty());
    for (int index = 0; index < cards.size(); ++index) {
        QQuickItem* card = findShownWithPrefix(QStringLiteral("courseCard-")).at(index);
        const QString code = card->objectName().mid(QStringLiteral("courseCard-").size());
        // Each hide button names its course: six "隐藏此课程" say not which.
        const QString hideName = accessible(findIn(card, QStringLiteral("hideCourse")))->text(QAccessible::Name);
        if (!hideName.contains(code))
            problems.append(QStringLiteral("page courses: the hide button \"") + hideName
                            + QStringLiteral("\" does not name ") + code);
        click(findIn(card, QStringLiteral("courseToggle")));
        waitUntil([&] { return findShownWithPrefix(QStringLiteral("courseCard-")).at(index)->property("expanded").toBool(); },
                  code + QStringLiteral(" open"));
    }
    settle();
    read(QStringLiteral("page courses, every card open"));

    // The open page's scroll bar says how far down it is, and moves it.
    QList<QQuickItem*> bars;
    collectScrollBars(window->contentItem(), bars);
    QQuickItem* pageBar = nullptr;
    for (QQuickItem* bar : bars) {
        if (!pageBar && bar->property("size").toDouble() < 1 && bar->property("orientation").toInt() == Qt::Vertical)
            pageBar = bar;
    }
    ASSERT_NE(pageBar, nullptr) << "the open cards leave no scroll bar";
    pageBar->setProperty("position", 1 - pageBar->property("size").toDouble());
    QCoreApplication::processEvents();
    QAccessibleInterface* barFace = accessible(pageBar);
    ASSERT_TRUE(barFace && barFace->valueInterface());
    EXPECT_DOUBLE_EQ(barFace->valueInterface()->currentValue().toDouble(),
                     barFace->valueInterface()->maximumValue().toDouble());
    EXPECT_GT(barFace->valueInterface()->maximumValue().toDouble(), 0);
    barFace->valueInterface()->setCurrentValue(barFace->valueInterface()->minimumValue());
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(pageBar->property("position").toDouble(), 0);
    EXPECT_DOUBLE_EQ(barFace->valueInterface()->currentValue().toDouble(), 0);

    click(QStringLiteral("sidebarRow-activity"));
    QQuickItem* row = nullptr;
    for (QQuickItem* candidate : findShownWithPrefix(QStringLiteral("activityRow-"))) {
        if (!row && visibleText(candidate).contains(text("查看任务详情", "View task details")))
            row = candidate;
    }
    ASSERT_NE(row, nullptr) << "no feed row links to a task";
    readSheet(row, QStringLiteral("taskDetailSheet"), QStringLiteral("task detail"));

    click(QStringLiteral("sidebarRow-today"));
    waitUntil([&] { return isShown(QStringLiteral("fusion-next-class")); }, QStringLiteral("the next class"));
    readSheet(find(QStringLiteral("fusion-next-class")), QStringLiteral("classSessionSheet"),
              QStringLiteral("class session"));
    readSheet(find(QStringLiteral("fusion-customize-layout")), QStringLiteral("fusion-layout-editor"),
              QStringLiteral("today layout"));
    parts.mainView->todayPage()->setDetailed(true);
    waitUntil([&] { return isShown(QStringLiteral("fusion-exam-0")); }, QStringLiteral("the first assessment row"));
    read(QStringLiteral("page today, detailed"));
    readSheet(find(QStringLiteral("fusion-exam-0")), QStringLiteral("fusion-assessment-sheet"),
              QStringLiteral("assessment"));

    click(QStringLiteral("sidebarRow-settings"));
    readSheet(find(QStringLiteral("headerSyncStatusLabel")), QStringLiteral("syncDetailsTitle"),
              QStringLiteral("sync details"));
    click(findIn(find(QStringLiteral("sourcesGroup")), QStringLiteral("disclosureToggle")));
    waitUntil([&] { return isShown(QStringLiteral("coverageReportLauncher")); }, QStringLiteral("the report launcher"));
    read(QStringLiteral("page settings, sources open"));
    click(QStringLiteral("coverageReportLauncher"));
    waitUntil([&] { return isShown(QStringLiteral("coverageReportSummary")); }, QStringLiteral("the coverage report"));
    settle();
    read(QStringLiteral("sheet coverage report"));
    pressKey(Qt::Key_Escape);

    click(QStringLiteral("sidebarHelpButton"));
    QQuickWindow* guide = waitForWindow([] { return FernwhistleHelp::shared().window(); }, QStringLiteral("the guide"));
    settle();
    read(QStringLiteral("window guide"), guide);
    click(find(QStringLiteral("helpBetaSummaryButton"), guide));
    QQuickWindow* summary =
        waitForWindow([] { return FernwhistleBetaSummary::shared().window(); }, QStringLiteral("the usage summary"));
    settle();
    read(QStringLiteral("window usage summary"), summary);

    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, AccessibilityWalk,
                         ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
