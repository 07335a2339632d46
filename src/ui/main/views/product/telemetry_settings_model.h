/*
 * Gives QML a read-only view of the telemetry client's state plus a few calls that act on it. The
 * properties have no setters, so the switch reads collecting and writes through setEnabled. Texts
 * and flags are computed when read, and the model itself stores only its client and language.
 */
#pragma once

// The Settings section about product statistics: what is collected, who
// receives it and for how long, the switch, the stop-and-clear button, the
// queue counters, and the way to the collection notice.

#include "core/ui_language_preference.h"
#include "product/services/telemetry/product_telemetry_client.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace fw {

// The properties share one notify signal, because a language change alters the texts and a status
// change can alter flags and counters; a new property needs the same signal to stay current.
class TelemetrySettingsModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TelemetrySettingsModel)
    QML_UNCREATABLE("Created by the product services view")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool configured READ configured NOTIFY changed)
    Q_PROPERTY(QString receiverLine READ receiverLine NOTIFY changed)
    Q_PROPERTY(QString retentionLine READ retentionLine NOTIFY changed)
    Q_PROPERTY(bool noticeRequired READ noticeRequired NOTIFY changed)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)
    Q_PROPERTY(QString noticeButton READ noticeButton NOTIFY changed)
    Q_PROPERTY(QString toggleLabel READ toggleLabel NOTIFY changed)
    Q_PROPERTY(bool collecting READ collecting NOTIFY changed)
    Q_PROPERTY(QString stopButton READ stopButton NOTIFY changed)
    Q_PROPERTY(QString counters READ counters NOTIFY changed)
    Q_PROPERTY(QString notEnabledText READ notEnabledText NOTIFY changed)
    Q_PROPERTY(QString collectionText READ collectionText NOTIFY changed)
    Q_PROPERTY(QString retentionText READ retentionText NOTIFY changed)
public:
    TelemetrySettingsModel(ProductTelemetryClient* client, UILanguagePreference& language, QObject* parent = nullptr);

    QString title() const;
    bool configured() const;
    QString receiverLine() const;
    QString retentionLine() const;
    bool noticeRequired() const;
    QString noticeText() const;
    QString noticeButton() const;
    QString toggleLabel() const;
    bool collecting() const;
    QString stopButton() const;
    QString counters() const;
    QString notEnabledText() const;
    QString collectionText() const;
    QString retentionText() const;

    Q_INVOKABLE void setEnabled(bool enabled);
    Q_INVOKABLE void stopCollection();
    // The window is the one the notice would appear over; a null, hidden or minimized window shows
    // nothing.
    Q_INVOKABLE void reviewNotice(QQuickWindow* window);

Q_SIGNALS:
    void changed();

private:
    QString text(const char* chinese, const char* english) const;
    // Returns the number without a unit, since the word for days differs by language and is added
    // by the caller.
    QString days() const;

    // Turns null when the client is destroyed, so each use has to test it first.
    QPointer<ProductTelemetryClient> m_client;
    // Held by reference, so the preference must outlive this model.
    UILanguagePreference& m_language;
};

} // namespace fw
