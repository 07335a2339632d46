#include "layout_item_refresh.h"
#include "application_filter.h"

#include <QEvent>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickLayouts/private/qquicklayout_p.h>

namespace fw {
namespace {

constexpr const char* kLayoutRefreshFilterName = "fwLayoutItemRefresh";

// Every layout under the item that still holds the children it had at its
// last polish takes the ones it has now.
void refreshLayoutsUnder(QQuickItem* item)
{
    if (auto* layout = qobject_cast<QQuickLayout*>(item); layout && layout->invalidated())
        layout->ensureLayoutItemsUpdated(QQuickLayout::ApplySizeHints);
    const QList<QQuickItem*> children = item->childItems();
    for (QQuickItem* child : children)
        refreshLayoutsUnder(child);
}

class LayoutItemRefresh final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::DeferredDelete)
            return false;
        // An item still in a parent is forgotten by that parent as it goes;
        // only one taken out before may still be listed by a layout.
        const auto* item = qobject_cast<QQuickItem*>(receiver);
        if (!item || item->parentItem())
            return false;
        const QWindowList windows = QGuiApplication::topLevelWindows();
        for (QWindow* window : windows) {
            if (auto* quick = qobject_cast<QQuickWindow*>(window))
                refreshLayoutsUnder(quick->contentItem());
        }
        return false;
    }
};

} // namespace

void installLayoutItemRefresh()
{
    installApplicationFilterOnce<LayoutItemRefresh>(kLayoutRefreshFilterName);
}

} // namespace fw
