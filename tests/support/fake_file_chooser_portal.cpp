#include "fake_file_chooser_portal.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QUrl>

namespace fw::test {
namespace {

// Every glob of a(sa(us)), read by hand so the fake shares no code with
// the program's own marshalling.
QStringList filterPatterns(const QVariant& value)
{
    QStringList patterns;
    if (!value.canConvert<QDBusArgument>())
        return patterns;
    const QDBusArgument filters = value.value<QDBusArgument>();
    if (filters.currentSignature() != QLatin1String("a(sa(us))"))
        return {QStringLiteral("signature ") + filters.currentSignature()};
    filters.beginArray();
    while (!filters.atEnd()) {
        QString name;
        filters.beginStructure();
        filters >> name;
        filters.beginArray();
        while (!filters.atEnd()) {
            uint kind = 0;
            QString pattern;
            filters.beginStructure();
            filters >> kind >> pattern;
            filters.endStructure();
            patterns.append(name + QLatin1Char(' ') + QString::number(kind) + QLatin1Char(' ') + pattern);
        }
        filters.endArray();
        filters.endStructure();
    }
    filters.endArray();
    return patterns;
}

} // namespace

bool FakeFileChooserPortal::publish(QDBusConnection bus)
{
    m_bus = bus;
    return bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this, QDBusConnection::ExportAllSlots)
        && bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
}

QDBusObjectPath FakeFileChooserPortal::SaveFile(const QString& parentWindow, const QString& title, const QVariantMap& options)
{
    return record(QStringLiteral("SaveFile"), parentWindow, title, options);
}

QDBusObjectPath FakeFileChooserPortal::OpenFile(const QString& parentWindow, const QString& title, const QVariantMap& options)
{
    return record(QStringLiteral("OpenFile"), parentWindow, title, options);
}

QDBusObjectPath FakeFileChooserPortal::record(const QString& method, const QString& parentWindow, const QString& title,
                                              const QVariantMap& options)
{
    PortalCallSeen call;
    call.method = method;
    call.parentWindow = parentWindow;
    call.title = title;
    call.acceptLabel = options.value(QStringLiteral("accept_label")).toString();
    call.currentName = options.value(QStringLiteral("current_name")).toString();
    QByteArray folder = options.value(QStringLiteral("current_folder")).toByteArray();
    if (folder.endsWith('\0'))
        folder.chop(1);
    else
        folder = "(not NUL-terminated) " + folder;
    call.currentFolder = QString::fromLocal8Bit(folder);
    call.filterPatterns = filterPatterns(options.value(QStringLiteral("filters")));
    call.modal = options.value(QStringLiteral("modal"), true).toBool();
    call.multiple = options.value(QStringLiteral("multiple"), false).toBool();
    call.directory = options.value(QStringLiteral("directory"), false).toBool();
    // The request's path, as the portal makes it from the caller and token.
    QString sender = message().service();
    sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    call.requestPath = QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender + QLatin1Char('/')
        + options.value(QStringLiteral("handle_token")).toString();
    m_calls.append(call);
    return QDBusObjectPath(call.requestPath);
}

void FakeFileChooserPortal::answerChosen(const QString& path)
{
    respond(0, {{QStringLiteral("uris"), QStringList{QUrl::fromLocalFile(path).toString()}}});
}

void FakeFileChooserPortal::answerChosenBytes(const QByteArray& path)
{
    respond(0, {{QStringLiteral("uris"), QStringList{QStringLiteral("file://") + QString::fromLatin1(path.toPercentEncoding("/"))}}});
}

void FakeFileChooserPortal::answerCancelled()
{
    respond(1, {});
}

void FakeFileChooserPortal::respond(uint code, const QVariantMap& results)
{
    if (m_calls.isEmpty() || !m_bus)
        return;
    QDBusMessage response = QDBusMessage::createSignal(m_calls.last().requestPath, QStringLiteral("org.freedesktop.portal.Request"),
                                                       QStringLiteral("Response"));
    response << code << results;
    m_bus->send(response);
}

} // namespace fw::test
