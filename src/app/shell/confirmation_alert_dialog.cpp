#include "confirmation_alert_dialog.h"

#include <QPointer>

namespace fw {

ConfirmationAlertDialog::~ConfirmationAlertDialog()
{
    // Whoever still waits hears that nothing was confirmed.
    if (m_answer)
        (*m_answer)(false);
}

ConfirmationPresenter ConfirmationAlertDialog::presenter()
{
    return [dialog = QPointer<ConfirmationAlertDialog>(this)](const ConfirmationAlert& alert, ConfirmationAnswer answer) {
        if (dialog)
            dialog->ask(alert, std::move(answer));
        else
            answer(false);
    };
}

void ConfirmationAlertDialog::ask(const ConfirmationAlert& alert, ConfirmationAnswer answer)
{
    // One alert at a time: an earlier question that was never answered ends
    // as cancelled.
    if (m_answer)
        this->answer(false);
    m_alert = alert;
    m_answer = std::move(answer);
    Q_EMIT alertChanged();
}

void ConfirmationAlertDialog::answer(bool confirmed)
{
    if (!m_answer)
        return;
    const ConfirmationAnswer answer = std::move(*m_answer);
    m_answer.reset();
    Q_EMIT alertChanged();
    answer(confirmed);
}

} // namespace fw
