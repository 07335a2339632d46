#include "focus_in_view.h"
#include "application_filter.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace fw {
namespace {

constexpr const char* kFilterName = "fwFocusInView";
// Room around the control for its focus ring.
constexpr qreal kMargin = 8;

struct Axis {
    const char* offset;     // contentY
    const char* origin;     // originY
    const char* content;    // contentHeight
    const char* leadMargin; // topMargin
    const char* tailMargin; // bottomMargin
    bool vertical;
};
constexpr Axis kAxes[] = {
    {"contentY", "originY", "contentHeight", "topMargin", "bottomMargin", true},
    {"contentX", "originX", "contentWidth", "leftMargin", "rightMargin", false},
};

qreal number(const QQuickItem* item, const char* name) { return item->property(name).toReal(); }

// Scrolls the flickable so that `wanted` (in scene coordinates) shows in the
// part of it that lies inside the window.
void scrollToShow(QQuickItem* flickable, const QRectF& wanted)
{
    const QQuickWindow* window = flickable->window();
    QRectF view(0, 0, flickable->width(), flickable->height());
    if (window)
        view &= flickable->mapRectFromScene(QRectF(QPointF(0, 0), window->size()));
    if (view.isEmpty())
        return;
    const QRectF item = flickable->mapRectFromScene(wanted);
    for (const Axis& axis : kAxes) {
        const qreal offset = number(flickable, axis.offset);
        const qreal length = axis.vertical ? flickable->height() : flickable->width();
        // In content coordinates, where the flickable's own coordinate c is
        // offset + c: the visible part starts `inset` after the offset.
        const qreal inset = axis.vertical ? view.top() : view.left();
        const qreal viewLength = axis.vertical ? view.height() : view.width();
        const qreal itemStart = offset + (axis.vertical ? item.top() : item.left());
        const qreal itemEnd = offset + (axis.vertical ? item.bottom() : item.right());
        const qreal minOffset = number(flickable, axis.origin) - number(flickable, axis.leadMargin);
        const qreal maxOffset = number(flickable, axis.origin) + number(flickable, axis.content)
            + number(flickable, axis.tailMargin) - length;
        const qreal target = offsetShowing(offset + inset, viewLength, itemStart, itemEnd, kMargin, minOffset + inset,
                                           maxOffset + inset)
            - inset;
        if (!qFuzzyCompare(target + 1, offset + 1))
            flickable->setProperty(axis.offset, target);
    }
}

void bringIntoView(QQuickItem* focused)
{
    // Innermost first: an inner view moves the control into its own visible
    // part, and each outer view then shows what of it the inner one shows.
    QRectF wanted = focused->mapRectToScene(QRectF(0, 0, focused->width(), focused->height()));
    for (QQuickItem* at = focused->parentItem(); at; at = at->parentItem()) {
        if (!at->inherits("QQuickFlickable"))
            continue;
        scrollToShow(at, wanted);
        wanted = focused->mapRectToScene(QRectF(0, 0, focused->width(), focused->height()))
                     .intersected(at->mapRectToScene(QRectF(0, 0, at->width(), at->height())));
        if (wanted.isEmpty())
            return;
    }
}

class FocusInView final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::ShortcutFocusReason)
            return false;
        auto* item = qobject_cast<QQuickItem*>(receiver);
        // Focus scopes around the control get the event too; only the
        // control itself is shown.
        if (item && item->window() && item->window()->activeFocusItem() == item)
            bringIntoView(item);
        return false;
    }
};

} // namespace

qreal offsetShowing(qreal offset, qreal viewLength, qreal itemStart, qreal itemEnd, qreal margin, qreal minOffset,
                    qreal maxOffset)
{
    const qreal itemLength = itemEnd - itemStart;
    qreal target = offset;
    if (itemLength > viewLength) {
        if (itemStart > offset || itemEnd < offset + viewLength)
            target = itemStart;
    } else {
        margin = std::clamp((viewLength - itemLength) / 2, 0.0, margin);
        if (itemStart - margin < offset)
            target = itemStart - margin;
        else if (itemEnd + margin > offset + viewLength)
            target = itemEnd + margin - viewLength;
    }
    return std::clamp(target, minOffset, std::max(minOffset, maxOffset));
}

void installFocusInView()
{
    installApplicationFilterOnce<FocusInView>(kFilterName);
}

} // namespace fw
