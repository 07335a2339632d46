#pragma once

// The window that restores saved platform sign-ins after the keyring
// stopped handing them out silently: one saved connection at a time, the
// credential broker reads its item with interaction allowed, which makes the
// system ask the student to unlock the keyring. The window never asks for a
// password itself and changes no assignment or grade; a connection that
// cannot be restored can be replaced by a fresh one.

#include "core/json_document.h"
#include "platform/clock.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

class QQuickWindow;

namespace fw {

// One row per connection: its platform and whether it is restored.
class CredentialRecoveryRows : public QAbstractListModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(CredentialRecoveryRows)
    QML_UNCREATABLE("made by the recovery window's model")
public:
    enum Role { PlatformRole = Qt::UserRole + 1, StatusRole, RestoredRole };

    explicit CredentialRecoveryRows(QObject* parent = nullptr) : QAbstractListModel(parent) {}
    void reset(QStringList platforms, QList<bool> restored);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QStringList m_platforms;
    QList<bool> m_restored;
};

class ExternalCredentialRecovery : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool hasPending READ hasPending NOTIFY changed)
    Q_PROPERTY(QString restoreButtonText READ restoreButtonText NOTIFY changed)
    Q_PROPERTY(fw::CredentialRecoveryRows* rows READ rows CONSTANT)
    Q_PROPERTY(QString windowTitle READ windowTitle CONSTANT)
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString passwordNote READ passwordNote CONSTANT)
    Q_PROPERTY(QString waitingText READ waitingText CONSTANT)
    Q_PROPERTY(QString freshConnectionText READ freshConnectionText CONSTANT)
    Q_PROPERTY(QString closeText READ closeText CONSTANT)

public:
    static constexpr std::chrono::seconds kStillWaitingAfter{25};

    struct Services {
        // Reads the item with interaction allowed; throws
        // ExternalSessionVault::Failure (or any error) when it cannot.
        // Called on a worker thread.
        std::function<void(const QString& account)> readVaultItem;
        // One line for standard output.
        std::function<void(const QString& line)> printLine;
        Clock* clock = nullptr;
    };

    ExternalCredentialRecovery(const JsonList& connections, Services services, QObject* parent = nullptr);
    ~ExternalCredentialRecovery() override;

    static JsonList uniqueCredentialConnections(const JsonList& records);
    static Services realServices();

    bool busy() const { return m_busy; }
    bool failed() const { return m_failed; }
    QString message() const { return m_message; }
    const QSet<QString>& completed() const { return m_completed; }
    const JsonList& connections() const { return m_connections; }
    std::optional<Json> nextPendingConnection() const;
    bool hasPending() const { return nextPendingConnection().has_value(); }
    QString restoreButtonText() const;
    CredentialRecoveryRows* rows() const { return m_rows; }

    QString windowTitle() const;
    QString heading() const;
    QString passwordNote() const;
    QString waitingText() const;
    QString freshConnectionText() const;
    QString closeText() const;

    Q_INVOKABLE void recoverNext();
    // The failed connection is replaced: the window closes, then the fresh
    // connection starts.
    Q_INVOKABLE void startFreshConnection();
    Q_INVOKABLE bool windowShouldClose() const { return !m_busy; }
    Q_INVOKABLE void closeWindow();
    void finishRecovery(std::int32_t status, const QString& credential, const QString& platform);

    std::function<void(const QString&)> onChange;
    std::function<void(const Json&)> onFreshConnection;
    QPointer<QQuickWindow> window;

Q_SIGNALS:
    void changed();

private:
    void setMessage(const QString& message);
    void refreshRows();

    bool m_busy = false;
    bool m_failed = false;
    QString m_message;
    QSet<QString> m_completed;
    JsonList m_connections;
    Services m_services;
    Clock& m_clock;
    CredentialRecoveryRows* m_rows;
    std::vector<std::unique_ptr<ClockTimer>> m_waitChecks;
};

// Shows the model's window, making it on first use (560 x 350, not
// resizable, closing refused while a read runs).
void showCredentialRecovery(ExternalCredentialRecovery& model, QQmlEngine* engine);

} // namespace fw
