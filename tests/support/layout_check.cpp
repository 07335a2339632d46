#include "layout_check.h"

#include <QFont>
#include <algorithm>
#include <QFontMetricsF>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QTest>
#include <QtQuickTest/quicktest.h>

namespace fw::test {
namespace {

// Less than this much of a text over another is antialiasing, not overlap.
constexpr qreal kOverlapTolerance = 2.0;
constexpr qreal kWidthTolerance = 1.0;

struct ShownText {
    QQuickItem* item = nullptr;
    QQuickItem* layer = nullptr;
    QRectF painted; // in scene coordinates, cut to the views that clip it
};

bool shown(const QQuickItem* item)
{
    for (const QQuickItem* at = item; at; at = at->parentItem()) {
        if (!at->isVisible() || at->opacity() <= 0.0)
            return false;
    }
    return true;
}

// The pop-up (sheet, menu, tool tip) an item lies in, or the window's content.
QQuickItem* layerOf(QQuickItem* item, QQuickItem* root)
{
    for (QQuickItem* at = item; at; at = at->parentItem()) {
        if (at->inherits("QQuickPopupItem"))
            return at;
    }
    return root;
}

// Where the glyphs are drawn: the text's content box placed by its
// alignment inside the padding.
QRectF paintedRect(QQuickItem* text)
{
    const qreal left = text->property("leftPadding").toReal();
    const qreal right = text->property("rightPadding").toReal();
    const qreal top = text->property("topPadding").toReal();
    const qreal bottom = text->property("bottomPadding").toReal();
    const qreal contentWidth = std::min(text->property("contentWidth").toReal(), text->width() - left - right);
    const qreal contentHeight = text->property("contentHeight").toReal();
    const int horizontal = text->property("effectiveHorizontalAlignment").toInt();
    const int vertical = text->property("verticalAlignment").toInt();
    const qreal spareWidth = text->width() - left - right - contentWidth;
    const qreal spareHeight = text->height() - top - bottom - contentHeight;
    qreal x = left;
    if (horizontal & Qt::AlignRight)
        x += spareWidth;
    else if (horizontal & Qt::AlignHCenter)
        x += spareWidth / 2;
    qreal y = top;
    if (vertical & Qt::AlignBottom)
        y += spareHeight;
    else if (vertical & Qt::AlignVCenter)
        y += spareHeight / 2;
    return text->mapRectToScene(QRectF(x, y, std::max<qreal>(contentWidth, 0), contentHeight));
}

QString describe(QQuickItem* text)
{
    QString name = text->objectName();
    for (QQuickItem* at = text->parentItem(); name.isEmpty() && at; at = at->parentItem())
        name = at->objectName().isEmpty() ? QString() : QStringLiteral("in ") + at->objectName();
    QString words = text->property("text").toString().simplified();
    if (words.size() > 40)
        words = words.left(39) + u'…';
    return QStringLiteral("\"%1\" (%2)").arg(words, name.isEmpty() ? QStringLiteral("unnamed") : name);
}

bool scrollsSideways(const QQuickItem* view)
{
    if (view->inherits("QQuickFlickable"))
        return view->property("contentWidth").toReal() > view->width() + kWidthTolerance;
    // A view that moves its content by a sideways scroll bar of its own
    // (the week grid), with something to scroll.
    for (const QQuickItem* child : view->childItems()) {
        if (child->inherits("QQuickScrollBar") && child->property("orientation").toInt() == Qt::Horizontal
            && child->property("size").toReal() < 1)
            return true;
    }
    return false;
}

// An ellipsis that leaves fewer letters than this ("23…", "! 1…", "…")
// says nothing: the text is cut, not shortened.
constexpr int kShortestElided = 4;

// What a single-line elided text shows, by the font it is drawn in.
QString elidedShown(QQuickItem* text, qreal room)
{
    const QFontMetricsF metrics(text->property("font").value<QFont>());
    const int mode = text->property("elide").toInt();
    return metrics.elidedText(text->property("text").toString(), static_cast<Qt::TextElideMode>(mode), room);
}

int lettersShown(const QString& shown)
{
    int letters = 0;
    for (const QChar c : shown) {
        if (!c.isSpace() && c != u'…')
            ++letters;
    }
    return letters;
}

// A view the student scrolls brings a text that lies past its edge into
// sight, clipped or not.
bool scrolls(const QQuickItem* view)
{
    return view->inherits("QQuickFlickable");
}

// A list builds the rows just past its edge in the idle moments between
// frames. Until such a row is built it lies at the list's top, not drawn,
// so a check made meanwhile would find it over the first row.
bool rowsStillBuilding(QQuickWindow* window)
{
    QQmlEngine* engine = qmlEngine(window);
    if (!engine)
        engine = qmlEngine(window->contentItem());
    if (!engine) {
        for (QQuickItem* child : window->contentItem()->childItems()) {
            if ((engine = qmlEngine(child)))
                break;
        }
    }
    QQmlIncubationController* controller = engine ? engine->incubationController() : nullptr;
    return controller && controller->incubatingObjectCount() > 0;
}

bool isAncestor(const QQuickItem* ancestor, const QQuickItem* item)
{
    for (const QQuickItem* at = item ? item->parentItem() : nullptr; at; at = at->parentItem()) {
        if (at == ancestor)
            return true;
    }
    return false;
}

} // namespace

QStringList layoutProblems(QQuickWindow* window)
{
    QStringList problems;
    if (rowsStillBuilding(window)) {
        if (!QTest::qWaitFor([&] { return !rowsStillBuilding(window); }, 60000))
            return {QStringLiteral("rows still being built after a minute")};
    }
    // The window as it is next drawn: a layout whose item just appeared
    // places it at its polish, before the frame.
    QQuickTest::qWaitForPolish(window);
    QList<ShownText> texts;
    QQuickItem* root = window->contentItem();
    QList<QQuickItem*> items{root};
    for (qsizetype i = 0; i < items.size(); ++i)
        items.append(items.at(i)->childItems());

    for (QQuickItem* item : items) {
        if (!item->inherits("QQuickText") || !shown(item) || item->property("text").toString().trimmed().isEmpty())
            continue;
        QRectF painted = paintedRect(item);
        // What the views around it clip away is scrolled out of sight, not
        // cut: only the part in view counts.
        QRectF view = QRectF(QPointF(0, 0), window->size());
        // A view the student scrolls sideways shows the rest of a text that
        // straddles its edge by scrolling: that edge does not cut it.
        QRectF cuttingView = view;
        // Where scrolling can bring the text: inside every view that clips
        // or scrolls it; what lies beyond the window there is out of reach.
        QRectF reachable = painted;
        for (QQuickItem* at = item->parentItem(); at; at = at->parentItem()) {
            if (at->clip() || scrolls(at))
                reachable &= at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
            if (!at->clip())
                continue;
            const QRectF clipped = at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
            view &= clipped;
            if (scrollsSideways(at))
                cuttingView &= QRectF(cuttingView.left(), clipped.top(), cuttingView.width(), clipped.height());
            else
                cuttingView &= clipped;
        }
        const QRectF windowBox = QRectF(QPointF(0, 0), window->size())
                                     .adjusted(-kWidthTolerance, -kWidthTolerance, kWidthTolerance, kWidthTolerance);
        const bool pastWindow = !reachable.isEmpty() && !windowBox.contains(reachable);
        const QString pastWindowProblem = QStringLiteral("past the edge of the window: ") + describe(item);
        const QRectF inView = painted & view;
        if (inView.isEmpty()) {
            if (pastWindow)
                problems.append(pastWindowProblem);
            continue;
        }
        const QRectF uncut = painted & cuttingView;

        const bool elides = item->property("elide").toInt() != Qt::ElideNone;
        const bool wraps = item->property("wrapMode").toInt() != 0;
        const qreal room = item->width() - item->property("leftPadding").toReal()
                           - item->property("rightPadding").toReal();
        if (item->property("truncated").toBool() && !elides)
            problems.append(QStringLiteral("cut without an ellipsis: ") + describe(item));
        else if (item->property("truncated").toBool() && item->property("lineCount").toInt() <= 1
                 && lettersShown(elidedShown(item, room))
                        < std::min(kShortestElided, lettersShown(item->property("text").toString())))
            problems.append(QStringLiteral("cut to \"%1\": %2").arg(elidedShown(item, room), describe(item)));
        else if (!elides && item->property("contentWidth").toReal() > room + kWidthTolerance)
            problems.append(QStringLiteral("%1 than its room: %2").arg(wraps ? QStringLiteral("a word wider") : QStringLiteral("wider"), describe(item)));
        else if (pastWindow)
            problems.append(pastWindowProblem);
        // An ellipsis of its own does not help a text whose view cuts it.
        else if (uncut.width() + kWidthTolerance < painted.width() && uncut.top() <= painted.top()
                 && uncut.bottom() >= painted.bottom())
            problems.append(QStringLiteral("cut at the side of the view that holds it: ") + describe(item));
        texts.append({item, layerOf(item, root), inView});
    }

    for (qsizetype a = 0; a < texts.size(); ++a) {
        for (qsizetype b = a + 1; b < texts.size(); ++b) {
            const ShownText& first = texts.at(a);
            const ShownText& second = texts.at(b);
            if (first.layer != second.layer || isAncestor(first.item, second.item)
                || isAncestor(second.item, first.item))
                continue;
            const QRectF common = first.painted & second.painted;
            if (common.width() > kOverlapTolerance && common.height() > kOverlapTolerance)
                problems.append(QStringLiteral("drawn over each other: ") + describe(first.item) + QStringLiteral(" and ") + describe(second.item));
        }
    }
    return problems;
}

QStringList shortenedTexts(QQuickItem* scope)
{
    QStringList shortened;
    QList<QQuickItem*> items{scope};
    for (qsizetype i = 0; i < items.size(); ++i) {
        QQuickItem* item = items.at(i);
        items.append(item->childItems());
        if (item->inherits("QQuickText") && shown(item) && item->property("truncated").toBool())
            shortened.append(QStringLiteral("shortened: ") + describe(item));
    }
    return shortened;
}

} // namespace fw::test
