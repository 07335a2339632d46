#include "wake_observer.h"

#include <QDBusConnection>
#include <QObject>

namespace fw {
namespace {

class LogindWakeObserver final : public QObject, public WakeObserver {
    Q_OBJECT
public:
    explicit LogindWakeObserver(std::function<void()> handler) : m_handler(std::move(handler))
    {
        QDBusConnection bus = QDBusConnection::systemBus();
        if (bus.isConnected()) {
            bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                        SLOT(prepareForSleep(bool)));
        }
    }

private Q_SLOTS:
    void prepareForSleep(bool goingToSleep)
    {
        if (!goingToSleep && m_handler)
            m_handler();
    }

private:
    std::function<void()> m_handler;
};

} // namespace

std::unique_ptr<WakeObserver> WakeObserver::observeSystemWake(std::function<void()> handler)
{
    return std::make_unique<LogindWakeObserver>(std::move(handler));
}

} // namespace fw

#include "wake_observer.moc"
