/*
 * Carries the texts and states of the refresh controls to QML as one plain value, without logic or
 * signals of its own.
 */
#pragma once

// The typed controls of the isolated read refresh of the bound requirement
// source on the Courses page.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace fw {

// A gadget has no notify signals, so QML learns of a change only through the property that holds
// the whole value.
struct RefreshControlsValue {
    Q_GADGET
    QML_VALUE_TYPE(refreshControls)
    Q_PROPERTY(QString header MEMBER header)
    Q_PROPERTY(QString toggleLabel MEMBER toggleLabel)
    Q_PROPERTY(bool toggleOn MEMBER toggleOn)
    Q_PROPERTY(bool toggleEnabled MEMBER toggleEnabled)
    Q_PROPERTY(QString explanation MEMBER explanation)
    Q_PROPERTY(QString refreshButton MEMBER refreshButton)
    Q_PROPERTY(bool refreshEnabled MEMBER refreshEnabled)
    Q_PROPERTY(QString rollbackButton MEMBER rollbackButton)
    Q_PROPERTY(bool rollbackEnabled MEMBER rollbackEnabled)
    Q_PROPERTY(QString message MEMBER message)
public:
    QString header;
    QString toggleLabel;
    // The flags start as false, so a default-made value shows the switch off and its controls
    // disabled.
    bool toggleOn = false;
    bool toggleEnabled = false;
    QString explanation;
    QString refreshButton;
    bool refreshEnabled = false;
    QString rollbackButton;
    bool rollbackEnabled = false;
    QString message; // "" while none
    // Compares field by field, so a newly added field takes part without further code.
    bool operator==(const RefreshControlsValue&) const = default;
};

} // namespace fw
