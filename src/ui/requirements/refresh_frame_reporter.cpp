#include "refresh_frame_reporter.h"

#include "refresh_frame_registry.h"

#include <QQuickWindow>

namespace fw {
namespace {

// The item the frames are measured in: the nearest ancestor named as the
// window's root declares itself, else the window's own content item.
QQuickItem* fixtureRoot(QQuickItem* item)
{
    for (QQuickItem* at = item; at; at = at->parentItem()) {
        if (at->objectName() == QLatin1String(kRequirementFixtureRoot))
            return at;
    }
    return item->window() ? item->window()->contentItem() : nullptr;
}

} // namespace

RequirementRefreshUIFrame::RequirementRefreshUIFrame(QQuickItem* parent) : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setAcceptTouchEvents(false);
    setActiveFocusOnTab(false);
}

void RequirementRefreshUIFrame::setFrameId(const QString& id)
{
    if (id == m_frameId)
        return;
    m_frameId = id;
    m_reportedOnce = false;
    Q_EMIT frameIdChanged();
    report();
}

void RequirementRefreshUIFrame::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemParentHasChanged)
        follow();
}

void RequirementRefreshUIFrame::follow()
{
    QObject::disconnect(m_frameSignal);
    if (!RequirementRefreshFrames::enabled() || !window())
        return;
    // A control moves with every scroll and layout pass of its ancestors;
    // each frame the window draws is the moment to look where it is now.
    m_frameSignal = connect(window(), &QQuickWindow::afterAnimating, this, &RequirementRefreshUIFrame::report);
    report();
}

void RequirementRefreshUIFrame::report()
{
    QQuickItem* control = parentItem();
    if (m_frameId.isEmpty() || !control || !window() || !RequirementRefreshFrames::enabled())
        return;
    QQuickItem* root = fixtureRoot(control);
    if (!root)
        return;
    const QRectF frame = control->mapRectToItem(root, QRectF(0, 0, control->width(), control->height()));
    if (m_reportedOnce && frame == m_lastReported)
        return;
    m_reportedOnce = true;
    m_lastReported = frame;
    RequirementRefreshFrames::record(m_frameId, frame);
}

} // namespace fw
