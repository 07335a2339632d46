#include "wake_observer.h"

#include <QDBusConnection>
#include <QObject>

namespace fw {
namespace {

class LogindWakeObserver final : public QObject, public WakeObserver {
    Q_OBJECT
public:
    explicit LogindWakeObserver(std::function<void(bool)> handler) : m_handler(std::move(handler))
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
        if (m_handler)
            m_handler(goingToSleep);
    }

private:
    std::function<void(bool)> m_handler;
};

} // namespace

std::unique_ptr<WakeObserver> WakeObserver::observeSystemWake(std::function<void()> handler)
{
    return std::make_unique<LogindWakeObserver>([handler = std::move(handler)](bool goingToSleep) {
        if (!goingToSleep && handler)
            handler();
    });
}

std::unique_ptr<WakeObserver> WakeObserver::observeSystemSleep(std::function<void(bool goingToSleep)> handler)
{
    return std::make_unique<LogindWakeObserver>(std::move(handler));
}

} // namespace fw

#include "wake_observer.moc"
