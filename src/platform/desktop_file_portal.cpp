#include "desktop_file_portal.h"

#include "native_path.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QUuid>

namespace fw {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kFileChooser = QStringLiteral("org.freedesktop.portal.FileChooser");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
// The call itself only opens the dialog; a portal that has not answered
// it by then is taken as absent, and our own dialog shows instead.
constexpr int kCallTimeoutMs = 20000;

std::optional<QDBusConnection>& portalBus()
{
    static std::optional<QDBusConnection> bus;
    return bus;
}

// One filter of the portal: a name and glob rules, a(sa(us)) on the bus.
struct FilterRule {
    uint kind = 0; // 0: a glob pattern
    QString pattern;
};
struct Filter {
    QString name;
    QList<FilterRule> rules;
};

} // namespace
} // namespace fw

Q_DECLARE_METATYPE(fw::FilterRule)
Q_DECLARE_METATYPE(fw::Filter)
Q_DECLARE_METATYPE(QList<fw::Filter>)

namespace fw {
namespace {

QDBusArgument& operator<<(QDBusArgument& argument, const FilterRule& rule)
{
    argument.beginStructure();
    argument << rule.kind << rule.pattern;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, FilterRule& rule)
{
    argument.beginStructure();
    argument >> rule.kind >> rule.pattern;
    argument.endStructure();
    return argument;
}
QDBusArgument& operator<<(QDBusArgument& argument, const Filter& filter)
{
    argument.beginStructure();
    argument << filter.name << filter.rules;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, Filter& filter)
{
    argument.beginStructure();
    argument >> filter.name >> filter.rules;
    argument.endStructure();
    return argument;
}

void registerFilterTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<FilterRule>();
        qDBusRegisterMetaType<QList<FilterRule>>();
        qDBusRegisterMetaType<Filter>();
        qDBusRegisterMetaType<QList<Filter>>();
        return true;
    }();
    (void)registered;
}

// "ZIP" with "*.zip" and "*.ZIP": the portal's globs match case exactly.
Filter filterOf(const QStringList& suffixes)
{
    Filter filter;
    QStringList names;
    for (const QString& suffix : suffixes) {
        names.append(suffix.toUpper());
        filter.rules.append({0, QStringLiteral("*.") + suffix.toLower()});
        filter.rules.append({0, QStringLiteral("*.") + suffix.toUpper()});
    }
    filter.name = names.join(QLatin1Char(' '));
    return filter;
}

// The object path the portal gives the request made with this token; we
// listen there before calling, so no answer can come before we listen.
QString requestPath(const QDBusConnection& bus, const QString& token)
{
    QString sender = bus.baseService();
    sender.remove(0, sender.startsWith(QLatin1Char(':')) ? 1 : 0).replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender + QLatin1Char('/') + token;
}

} // namespace

// One FileChooser call: listens for the request's Response and answers once.
class PortalFileCall : public QObject {
    Q_OBJECT
public:
    PortalFileCall(const QDBusConnection& bus, QObject* context, PortalFileReply reply)
        : QObject(context), m_bus(bus), m_reply(std::move(reply))
    {
    }

    // `method` is "SaveFile" or "OpenFile"; `options` gets the token.
    void start(const QString& method, const QString& parentWindow, const QString& title, QVariantMap options)
    {
        const QString token = QStringLiteral("fernwhistle_") + QUuid::createUuid().toString(QUuid::Id128);
        listen(requestPath(m_bus, token));
        options.insert(QStringLiteral("handle_token"), token);

        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kFileChooser, method);
        call << parentWindow << title << options;
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            const QDBusPendingReply<QDBusObjectPath> handle = *finished;
            if (handle.isError()) {
                finish({PortalFileAnswer::Outcome::Unavailable, {}});
                return;
            }
            // A portal older than handle tokens names its own path.
            if (handle.value().path() != m_path)
                listen(handle.value().path());
        });
    }

    Q_SLOT void response(uint code, const QVariantMap& results)
    {
        // 0: a file was chosen; 1: cancelled; 2: ended some other way.
        const QStringList uris = results.value(QStringLiteral("uris")).toStringList();
        const QUrl chosen = uris.isEmpty() ? QUrl() : QUrl(uris.first());
        // The portal's address keeps a file name's bytes that are not UTF-8.
        const QString path = localPathFromUrl(chosen);
        if (code == 0 && !path.isEmpty())
            finish({PortalFileAnswer::Outcome::Chosen, path});
        else
            finish({PortalFileAnswer::Outcome::Cancelled, {}});
    }

private:
    void listen(const QString& path)
    {
        if (!m_path.isEmpty())
            m_bus.disconnect(kService, m_path, kRequest, QStringLiteral("Response"), this,
                             SLOT(response(uint, QVariantMap)));
        m_path = path;
        m_bus.connect(kService, m_path, kRequest, QStringLiteral("Response"), this, SLOT(response(uint, QVariantMap)));
    }

    void finish(const PortalFileAnswer& answer)
    {
        if (!m_reply)
            return;
        const PortalFileReply reply = std::move(m_reply);
        m_reply = nullptr;
        m_bus.disconnect(kService, m_path, kRequest, QStringLiteral("Response"), this, SLOT(response(uint, QVariantMap)));
        deleteLater();
        reply(answer);
    }

    QDBusConnection m_bus;
    PortalFileReply m_reply;
    QString m_path;
};

namespace {

// The options both dialogs share: not modal (the window stays usable for
// a screen reader meanwhile), the button's label and the file filter.
QVariantMap commonOptions(const QString& acceptLabel, const QStringList& suffixes)
{
    registerFilterTypes();
    QVariantMap options{{QStringLiteral("modal"), false}};
    if (!acceptLabel.isEmpty())
        options.insert(QStringLiteral("accept_label"), acceptLabel);
    const Filter filter = filterOf(suffixes);
    if (!filter.rules.isEmpty()) {
        options.insert(QStringLiteral("filters"), QVariant::fromValue(QList<Filter>{filter}));
        options.insert(QStringLiteral("current_filter"), QVariant::fromValue(filter));
    }
    return options;
}

// Starts the call on the bus, or answers Unavailable from the event loop
// (as every other answer comes) when there is none.
void askPortal(const QString& method, const QString& parentWindow, const QString& title, const QVariantMap& options,
               QObject* context, PortalFileReply reply)
{
    const std::optional<QDBusConnection>& bus = portalBus();
    if (!bus || !bus->isConnected()) {
        QTimer::singleShot(0, context, [reply = std::move(reply)] { reply({PortalFileAnswer::Outcome::Unavailable, {}}); });
        return;
    }
    (new PortalFileCall(*bus, context, std::move(reply)))->start(method, parentWindow, title, options);
}

} // namespace

void setFilePortalBus(const std::optional<QDBusConnection>& bus)
{
    portalBus() = bus;
}

void askSavePortal(const PortalSaveRequest& request, QObject* context, PortalFileReply reply)
{
    QVariantMap options = commonOptions(request.acceptLabel, request.allowedSuffixes);
    options.insert(QStringLiteral("current_name"), request.proposedName);
    if (!request.folder.isEmpty())
        // A byte string ending in a NUL, as the portal wants paths.
        options.insert(QStringLiteral("current_folder"), QVariant(nativePath(request.folder).append('\0')));
    askPortal(QStringLiteral("SaveFile"), request.parentWindow, request.title, options, context, std::move(reply));
}

void askOpenPortal(const PortalOpenRequest& request, QObject* context, PortalFileReply reply)
{
    QVariantMap options = commonOptions(request.acceptLabel, request.allowedSuffixes);
    options.insert(QStringLiteral("multiple"), false);
    options.insert(QStringLiteral("directory"), false);
    if (!request.folder.isEmpty())
        options.insert(QStringLiteral("current_folder"), QVariant(nativePath(request.folder).append('\0')));
    askPortal(QStringLiteral("OpenFile"), request.parentWindow, request.title, options, context, std::move(reply));
}

QString portalParentWindow(const QString& platformName, quintptr windowId)
{
    if (platformName == QLatin1String("xcb") && windowId != 0)
        return QStringLiteral("x11:") + QString::number(windowId, 16);
    return {};
}

void followPortalAnswer(const PortalFileAnswer& answer, const std::function<void()>& showSheet,
                        const std::function<void(std::optional<QString>)>& finish)
{
    switch (answer.outcome) {
    case PortalFileAnswer::Outcome::Unavailable:
        showSheet();
        break;
    case PortalFileAnswer::Outcome::Chosen:
        finish(answer.path);
        break;
    case PortalFileAnswer::Outcome::Cancelled:
        finish(std::nullopt);
        break;
    }
}

} // namespace fw

#include "desktop_file_portal.moc"
