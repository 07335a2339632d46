// Every page and sheet as a screen reader presents it, in both languages:
// no button without a name, no name said twice ("返回检查 返回检查"), every
// disclosure telling whether it is open, no description that contradicts
// its name (a sync's tick under a warning), each course's hide button
// naming its course, and scroll bars reporting how far their view is
// scrolled. The pages and sheets are those the screenshot walk opens, opened
// the same way (page_and_sheet_walk.h).
#include "support/page_and_sheet_walk.h"

#include <QAccessible>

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

class AccessibilityWalk : public PageAndSheetWalkTest, public ::testing::WithParamInterface<UILanguage> {
protected:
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

    // Courses with every card open: upcoming classes, grades, disclosures;
    // then the page's scroll bar.
    void readCoursesOpen()
    {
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
    }

    QStringList problems;
};

TEST_P(AccessibilityWalk, EveryPageAndSheetReadsRightToAScreenReader)
{
    walkEveryPageAndSheet(GetParam(), {.shown = [&](const WalkStop& stop) {
        switch (stop.kind) {
        case WalkStop::Kind::Page:
            if (stop.name == QStringLiteral("courses"))
                readCoursesOpen();
            else
                read(QStringLiteral("page ") + stop.name);
            break;
        case WalkStop::Kind::ChangedPage: read(QStringLiteral("page ") + stop.name); break;
        case WalkStop::Kind::Sheet: read(QStringLiteral("sheet ") + stop.name); break;
        case WalkStop::Kind::Window: read(QStringLiteral("window ") + stop.name, stop.window); break;
        }
    }});

    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, AccessibilityWalk,
                         ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
