#include "confirmation_alert_dialog.h"

namespace fw {

ConfirmationAlertDialog::~ConfirmationAlertDialog() = default;

ConfirmationPresenter ConfirmationAlertDialog::presenter()
{
    return askingWhileAlive<ConfirmationAlert, ConfirmationAnswer>(this, false);
}

void ConfirmationAlertDialog::ask(const ConfirmationAlert& alert, ConfirmationAnswer answer)
{
    // One alert at a time: an earlier question that was never answered ends
    // as cancelled.
    if (m_answer.waiting())
        this->answer(false);
    m_alert = alert;
    m_answer.wait(std::move(answer));
    Q_EMIT alertChanged();
}

void ConfirmationAlertDialog::answer(bool confirmed)
{
    if (const auto answer = m_answer.take()) {
        Q_EMIT alertChanged();
        (*answer)(confirmed);
    }
}

} // namespace fw
