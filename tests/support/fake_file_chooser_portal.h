#pragma once

// The desktop portal's FileChooser as a test plays it: it owns
// org.freedesktop.portal.Desktop on its own connection, records each
// SaveFile and OpenFile call and answers it when the test says, through the
// Response signal of the request object the caller named.

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace fw::test {

struct PortalCallSeen {
    QString method; // "SaveFile" or "OpenFile"
    QString parentWindow;
    QString title;
    QString acceptLabel;
    QString currentName;
    QString currentFolder;
    QStringList filterPatterns; // every glob of every filter
    bool modal = true;
    bool multiple = false;
    bool directory = false;
    QString requestPath;
};

class FakeFileChooserPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")
public:
    // False when the name or the object could not be taken on the bus.
    bool publish(QDBusConnection bus);

    const QList<PortalCallSeen>& calls() const { return m_calls; }
    // Ends the last call's dialog: with the file chosen, or cancelled.
    void answerChosen(const QString& path);
    // With the file whose name is these bytes, as the portal's address
    // carries a name that is not UTF-8: percent-encoded.
    void answerChosenBytes(const QByteArray& path);
    void answerCancelled();

public Q_SLOTS:
    QDBusObjectPath SaveFile(const QString& parentWindow, const QString& title, const QVariantMap& options);
    QDBusObjectPath OpenFile(const QString& parentWindow, const QString& title, const QVariantMap& options);

private:
    QDBusObjectPath record(const QString& method, const QString& parentWindow, const QString& title,
                           const QVariantMap& options);
    void respond(uint code, const QVariantMap& results);

    std::optional<QDBusConnection> m_bus;
    QList<PortalCallSeen> m_calls;
};

} // namespace fw::test
