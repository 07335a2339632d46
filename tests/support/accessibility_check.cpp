#include "support/accessibility_check.h"

#include <QAccessible>
#include <QHash>
#include <QRegularExpression>
#include <QQuickItem>

namespace fw::test {
namespace {

// The toggles that open and close a part of a view.
const QStringList kDisclosureToggles = {
    QStringLiteral("disclosureToggle"),        QStringLiteral("courseToggle"),
    QStringLiteral("coverageDetailToggle"),    QStringLiteral("coverageCourseToggle"),
    QStringLiteral("gradeCategoryToggle"),     QStringLiteral("gradeExplanationToggle"),
    QStringLiteral("fusion-critical-risks"),   QStringLiteral("setupOriginalMessageDisclosure"),
};

const QObject* attachedAccessible(const QObject* item)
{
    for (QObject* child : item->children()) {
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    }
    return nullptr;
}

bool isIgnored(const QQuickItem* item)
{
    const QObject* attached = attachedAccessible(item);
    return attached && attached->property("ignored").toBool();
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

// A leaf of the tree whose name stands for what is drawn inside it.
bool speaksForItsContent(QAccessible::Role role)
{
    return isControl(role) || role == QAccessible::EditableText || role == QAccessible::Slider
        || role == QAccessible::SpinBox || role == QAccessible::ScrollBar;
}

// "CHM 135，，周五" or "View source ·  · MATH 221": a part of the name left
// empty, said as a pause with nothing in it.
bool hasEmptyPart(const QString& name)
{
    static const QRegularExpression empty(QStringLiteral("(，\\s*，|,\\s*,|·\\s*·|^\\s*[，,·]|[，,·]\\s*$)"));
    return empty.match(name).hasMatch();
}

// "X X": the same words twice.
bool doubled(const QString& name)
{
    const qsizetype half = name.size() / 2;
    return name.size() >= 3 && name.size() % 2 == 1 && name.at(half) == u' ' && name.left(half) == name.mid(half + 1);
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

QString described(const QQuickItem* item, const QString& name)
{
    return (item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : item->objectName())
        + QStringLiteral(" \"") + name + u'"';
}

// The objectNames from the window down to the item: what tells one
// control's target from another's ("hiddenCourse-MATH 221/restoreCourse").
QString placeOf(const QQuickItem* item)
{
    QStringList names;
    for (const QQuickItem* at = item; at; at = at->parentItem()) {
        if (!at->objectName().isEmpty())
            names.prepend(at->objectName());
    }
    return names.join(u'/');
}

bool isTextItem(const QQuickItem* item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextEdit") || item->inherits("QQuickTextInput");
}

// Every name, description and value the accessibility tree holds below
// the interface, one per line.
void collectSpoken(QAccessibleInterface* face, QString& into, int depth = 0)
{
    if (!face || !face->isValid() || depth > 200)
        return;
    for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value}) {
        const QString said = face->text(kind).simplified();
        if (!said.isEmpty())
            into += said + u'\n';
    }
    for (int index = 0; index < face->childCount(); ++index)
        collectSpoken(face->child(index), into, depth + 1);
}

// What kind of control an item is: its objectName without a trailing
// "-" and id ("fusion-exam-0" and "fusion-exam-1" are one kind).
QString kindOf(const QQuickItem* item)
{
    const QString name = item->objectName();
    const qsizetype dash = name.lastIndexOf(u'-');
    return dash > 0 ? name.left(dash) : name;
}

class Reader {
public:
    void walk(QQuickItem* item, const QQuickItem* speaker, const QQuickItem* layer = nullptr)
    {
        if (!item->isVisible() || qFuzzyIsNull(item->opacity()) || isIgnored(item))
            return;
        if (item->inherits("QQuickPopupItem")) {
            layer = item;
            m_topLayer = item;
        }
        m_layer = layer;
        // Qt Quick gives no interface at all to an item without Accessible
        // properties: such a text is one no screen reader reaches.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
        if (isTextItem(item) && !speaker && (!face || !face->state().invisible))
            m_texts.append(item);
        if (face && !face->state().invisible) {
            check(item, *face);
            if (!speaker && speaksForItsContent(face->role()))
                speaker = item;
        }
        for (QQuickItem* child : item->childItems())
            walk(child, speaker, layer);
    }

    QStringList problems(QQuickWindow* window)
    {
        // A screen reader in an open sheet reaches the sheet's controls only:
        // those of the page under it are no rivals for a name.
        // Controls of one kind (one objectName, or one before its "-id")
        // in different places act on different things.
        for (auto named = m_controls.cbegin(); named != m_controls.cend(); ++named) {
            // Rows of one list share their path of names, yet each acts on
            // its own row: controls are told apart as items, and a place
            // said twice gets its count.
            QHash<QString, QList<const QQuickItem*>> controlsByKind;
            for (const auto& [control, layer] : named.value()) {
                if (layer == m_topLayer && !controlsByKind[kindOf(control)].contains(control))
                    controlsByKind[kindOf(control)].append(control);
            }
            QStringList places;
            for (const QList<const QQuickItem*>& kind : std::as_const(controlsByKind)) {
                if (kind.size() < 2)
                    continue;
                QHash<QString, int> seen;
                for (const QQuickItem* control : kind) {
                    const QString place = placeOf(control);
                    const int count = ++seen[place];
                    places += count == 1 ? place : place + QStringLiteral(" (#%1)").arg(count);
                }
            }
            if (!places.isEmpty())
                m_problems.append(QStringLiteral("one name for %1 controls that do different things: \"%2\" at %3")
                                      .arg(places.size())
                                      .arg(named.key(), places.join(QStringLiteral(", "))));
        }
        QString spoken;
        collectSpoken(QAccessible::queryAccessibleInterface(window), spoken);
        for (const QQuickItem* text : std::as_const(m_texts)) {
            if (text->property("echoMode").toInt() != 0 && text->inherits("QQuickTextInput"))
                continue;
            // A menu title's "&" marks its Alt letter, not a character.
            QString shown = text->property("text").toString().simplified();
            shown.remove(QRegularExpression(QStringLiteral("&(?=[^&])")));
            if (!shown.isEmpty() && !spoken.contains(shown))
                m_problems.append(QStringLiteral("a text no screen reader reaches: ") + described(text, shown));
        }
        m_problems.removeDuplicates();
        return m_problems;
    }

private:
    void check(QQuickItem* item, QAccessibleInterface& face)
    {
        const QAccessible::Role role = face.role();
        const QAccessible::State state = face.state();
        const QString name = face.text(QAccessible::Name).simplified();
        const QString description = face.text(QAccessible::Description).simplified();
        if (isControl(role) && name.isEmpty())
            m_problems.append(QStringLiteral("unnamed control: ") + described(item, name));
        if (role == QAccessible::Dialog && name.isEmpty())
            m_problems.append(QStringLiteral("a sheet without a name: ") + described(item, name));
        if (doubled(name))
            m_problems.append(QStringLiteral("name said twice: ") + described(item, name));
        if (hasEmptyPart(name))
            m_problems.append(QStringLiteral("a name with an empty part: ") + described(item, name));
        if (isControl(role) && !item->isEnabled() && !state.disabled)
            m_problems.append(QStringLiteral("greyed out but announced as usable: ") + described(item, name));
        if (isControl(role) && item->isEnabled() && !name.isEmpty())
            m_controls[name].append({item, m_layer});
        if (kDisclosureToggles.contains(item->objectName()) && (!state.expandable || state.expanded == state.collapsed))
            m_problems.append(QStringLiteral("disclosure without an expanded state: ") + described(item, name));
        if (!description.isEmpty()
            && ((saysAllIsWell(description) && reportsTrouble(name))
                || (saysAllIsWell(name) && reportsTrouble(description))))
            m_problems.append(QStringLiteral("description \"") + description
                              + QStringLiteral("\" contradicts the name: ") + described(item, name));
    }

    QStringList m_problems;
    // Each control with the sheet or pop-up it is in (null: the window).
    QHash<QString, QList<std::pair<const QQuickItem*, const QQuickItem*>>> m_controls;
    const QQuickItem* m_layer = nullptr;
    const QQuickItem* m_topLayer = nullptr;
    QList<const QQuickItem*> m_texts;
};

} // namespace

QStringList accessibilityProblems(QQuickWindow* window)
{
    // Qt builds interfaces for Quick items only while accessibility is on,
    // as it is when a screen reader listens.
    QAccessible::setActive(true);
    QAccessible::queryAccessibleInterface(window);
    Reader reader;
    reader.walk(window->contentItem(), nullptr);
    return reader.problems(window);
}

void forEachInAccessibilityTree(QAccessibleInterface* root, const std::function<void(QAccessibleInterface*)>& visit)
{
    const std::function<void(QAccessibleInterface*, int)> down = [&](QAccessibleInterface* face, int depth) {
        if (!face || !face->isValid() || depth > 200)
            return;
        for (int index = 0; index < face->childCount(); ++index) {
            QAccessibleInterface* child = face->child(index);
            if (!child || !child->isValid())
                continue;
            visit(child);
            down(child, depth + 1);
        }
    };
    down(root, 0);
}

QAccessibleInterface* reachedInAccessibilityTree(QWindow* window, const QObject* object)
{
    QAccessible::setActive(true);
    QAccessibleInterface* reached = nullptr;
    forEachInAccessibilityTree(QAccessible::queryAccessibleInterface(window), [&](QAccessibleInterface* face) {
        if (!reached && face->object() == object)
            reached = face;
    });
    return reached;
}

bool reportsShowing(const QAccessibleInterface& face)
{
    const QAccessible::State state = face.state();
    return !state.invisible && !state.offscreen;
}

QStringList showingInAccessibilityTree(QWindow* window)
{
    QAccessible::setActive(true);
    QStringList showing;
    forEachInAccessibilityTree(QAccessible::queryAccessibleInterface(window), [&](QAccessibleInterface* face) {
        if (!reportsShowing(*face))
            return;
        const QObject* object = face->object();
        const QString what = !object ? QStringLiteral("?")
            : object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                             : object->objectName();
        showing.append(what + QStringLiteral(" \"") + face->text(QAccessible::Name).simplified() + u'"');
    });
    return showing;
}

} // namespace fw::test
