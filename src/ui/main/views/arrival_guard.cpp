#include "arrival_guard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineF>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QStyleHints>

namespace fw {
namespace {

constexpr const char* kHistoryName = "fwPressHistory";

// The window's last two mouse presses, seen before any item gets them, and
// the guarded control (with its place) that took the earlier one.
class PressHistory final : public QObject {
public:
    struct Press {
        bool seen = false;
        quint64 timestamp = 0;
        QPointF scenePosition;
        QPointer<const QQuickItem> taker;
        QRectF takerBox;
        QString takerSubject;
    };

    explicit PressHistory(QQuickWindow* window) : QObject(window), m_window(window)
    {
        setObjectName(QString::fromLatin1(kHistoryName));
        // The application's filter, not the window's: presses on the rows
        // of the feedback window's save sheet reached them without passing
        // a filter on the window itself, so a double click's first press
        // went unseen there.
        QCoreApplication::instance()->installEventFilter(this);
    }

    static PressHistory* of(QQuickWindow* window)
    {
        if (!window)
            return nullptr;
        auto* history = window->findChild<PressHistory*>(QString::fromLatin1(kHistoryName), Qt::FindDirectChildrenOnly);
        return history ? history : new PressHistory(window);
    }

    // Whether the press now arriving is the second of a double click whose
    // first press did not land on this control at this place acting on
    // this subject.
    bool arrivedUnder(const QQuickItem* control, const QRectF& box, const QString& subject,
                      const QMouseEvent* press) const
    {
        if (!m_previous.seen)
            return false;
        // Timestamps come from the window system; one that runs backwards
        // (another source of events) starts no double click.
        if (press->timestamp() < m_previous.timestamp)
            return false;
        const QStyleHints* hints = QGuiApplication::styleHints();
        if (press->timestamp() - m_previous.timestamp >= quint64(hints->mouseDoubleClickInterval()))
            return false;
        if (QLineF(m_previous.scenePosition, press->scenePosition()).length() > hints->mouseDoubleClickDistance())
            return false;
        return m_previous.taker != control || m_previous.takerBox != box || m_previous.takerSubject != subject;
    }

    void takenBy(const QQuickItem* control, const QRectF& box, const QString& subject)
    {
        m_latest.taker = control;
        m_latest.takerBox = box;
        m_latest.takerSubject = subject;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && watched == m_window) {
            const auto* press = static_cast<QMouseEvent*>(event);
            // The same press handed on again is not a second press.
            if (m_latest.seen && press->timestamp() == m_latest.timestamp
                && press->scenePosition() == m_latest.scenePosition)
                return QObject::eventFilter(watched, event);
            m_previous = m_latest;
            m_latest = Press{true, press->timestamp(), press->scenePosition(), nullptr, {}, {}};
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QQuickWindow* m_window;
    Press m_previous;
    Press m_latest;
};

} // namespace

ArrivalGuard::ArrivalGuard(QQuickItem* parent) : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::AllButtons);
}

void ArrivalGuard::setSubject(const QString& subject)
{
    if (subject == m_subject)
        return;
    m_subject = subject;
    Q_EMIT subjectChanged();
}

void ArrivalGuard::itemChange(ItemChange change, const ItemChangeData& value)
{
    // The history must see the first press of a double click, which may
    // land anywhere in the window, before this control is ever pressed.
    if (change == ItemSceneChange && value.window)
        PressHistory::of(value.window);
    QQuickItem::itemChange(change, value);
}

QRectF ArrivalGuard::controlBox() const
{
    const QQuickItem* control = parentItem() ? parentItem() : this;
    return control->mapRectToScene(QRectF(0, 0, control->width(), control->height()));
}

void ArrivalGuard::mousePressEvent(QMouseEvent* event)
{
    PressHistory* history = PressHistory::of(window());
    const QRectF box = controlBox();
    if (history && history->arrivedUnder(this, box, m_subject, event)) {
        m_swallowing = true;
        event->accept();
        return;
    }
    if (history)
        history->takenBy(this, box, m_subject);
    m_swallowing = false;
    event->ignore();
}

void ArrivalGuard::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->setAccepted(m_swallowing);
}

void ArrivalGuard::mouseMoveEvent(QMouseEvent* event)
{
    event->setAccepted(m_swallowing);
}

void ArrivalGuard::mouseReleaseEvent(QMouseEvent* event)
{
    event->setAccepted(m_swallowing);
    m_swallowing = false;
}

void ArrivalGuard::mouseUngrabEvent()
{
    m_swallowing = false;
}

} // namespace fw
