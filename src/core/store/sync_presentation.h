#pragma once

#include "core/json_document.h"
#include "store_services.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace fw {

// How the last and the running sync stand, for every status view.
class SyncPresentation : public QObject {
    Q_OBJECT
    Q_PROPERTY(QDateTime lastSuccess READ lastSuccessValue NOTIFY lastSuccessChanged)
    Q_PROPERTY(QString health READ health WRITE setHealth NOTIFY healthChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QString syncStateCode READ syncStateCode NOTIFY stateChanged)
    Q_PROPERTY(bool isSyncReady READ isSyncReady NOTIFY stateChanged)
    Q_PROPERTY(QString currentSyncHeadline READ currentSyncHeadline NOTIFY stateChanged)
    Q_PROPERTY(int syncAttentionLevel READ syncAttentionLevel NOTIFY stateChanged)
    Q_PROPERTY(StatusColor syncStatusColor READ syncStatusColor NOTIFY stateChanged)
    Q_PROPERTY(QString localError READ localErrorText NOTIFY localErrorChanged)
    Q_PROPERTY(bool hasLocalError READ hasLocalError NOTIFY localErrorChanged)

public:
    explicit SyncPresentation(TaskCoverageSources coverage = {}, Clock* clock = nullptr, QObject* parent = nullptr);

    const std::optional<QDateTime>& lastSuccess() const { return m_lastSuccess; }
    QDateTime lastSuccessValue() const { return m_lastSuccess.value_or(QDateTime()); }
    void setLastSuccess(const std::optional<QDateTime>& value);
    const QString& health() const { return m_health; }
    void setHealth(const QString& value);
    const Json& details() const { return *m_details; }
    // The same document, shared: a page that keeps it past this call reads
    // it in place rather than copying megabytes on every rebuild. A new
    // status replaces the pointer; the document itself never changes.
    const std::shared_ptr<const Json>& sharedDetails() const { return m_details; }
    void setDetails(Json value);
    bool active() const { return m_active; }
    void setActive(bool value);
    const std::optional<QString>& localError() const { return m_localError; }
    void setLocalError(const std::optional<QString>& value);
    QString localErrorText() const { return m_localError.value_or(QString()); }
    bool hasLocalError() const { return m_localError.has_value(); }

    QString syncStateCode() const;
    bool isSyncReady() const;
    QString syncHeadline(const QString& code, const Json& details, const QDateTime& now) const;
    QString currentSyncHeadline() const;
    int attentionLevel(const QString& code, const Json& details, const QDateTime& now) const;
    int syncAttentionLevel() const;
    enum class StatusColor { Secondary, Orange, Red };
    Q_ENUM(StatusColor)
    // Red for level 3, orange for level 2, the secondary label colour otherwise.
    StatusColor syncStatusColor() const;

    // The three connection states that mean a source must be renewed.
    static bool isSourceAttentionState(const QString& state);

Q_SIGNALS:
    void lastSuccessChanged();
    void healthChanged();
    void detailsChanged();
    void activeChanged();
    void localErrorChanged();
    void stateChanged();

private:
    Clock& clock() const;

    std::optional<QDateTime> m_lastSuccess;
    QString m_health;
    std::shared_ptr<const Json> m_details = std::make_shared<const Json>(Json::object());
    bool m_active = false;
    std::optional<QString> m_localError;
    TaskCoverageSources m_coverage;
    Clock* m_clock;
};

} // namespace fw
