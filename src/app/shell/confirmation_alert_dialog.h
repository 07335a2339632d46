#pragma once

#include "pending_answer.h"
#include "platform/confirmation_alert.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace fw {

// The application's modal alert: a question before a step that cannot be
// undone (the connection controller's, emptying the saved timetable) opens
// the main window's alert with its texts; the button pressed goes
// back to whoever asked, once. Main thread.
class ConfirmationAlertDialog : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ConfirmationAlertDialog)
    QML_UNCREATABLE("Created by the shell")
    Q_PROPERTY(bool open READ isOpen NOTIFY alertChanged)
    Q_PROPERTY(QString message READ message NOTIFY alertChanged)
    Q_PROPERTY(QString informative READ informative NOTIFY alertChanged)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY alertChanged)
    Q_PROPERTY(QString cancelTitle READ cancelTitle NOTIFY alertChanged)
public:
    using QObject::QObject;
    ~ConfirmationAlertDialog() override;

    // The presenter to hand to the store; it stops asking once this is gone.
    ConfirmationPresenter presenter();
    void ask(const ConfirmationAlert& alert, ConfirmationAnswer answer);

    bool isOpen() const { return m_answer.waiting(); }
    QString message() const { return m_alert.message; }
    QString informative() const { return m_alert.informative; }
    QString confirmTitle() const { return m_alert.confirm; }
    QString cancelTitle() const { return m_alert.cancel; }

    Q_INVOKABLE void answer(bool confirmed);

Q_SIGNALS:
    void alertChanged();

private:
    PendingAnswer<ConfirmationAnswer, bool> m_answer{false};
    ConfirmationAlert m_alert;
};

} // namespace fw
