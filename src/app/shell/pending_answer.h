#pragma once

// What the window's modal questions (the alert, the file chooser) share:
// one question open at a time, whose answer goes back to whoever asked
// exactly once, and "cancelled" when the window goes away first.

#include <QPointer>

#include <functional>
#include <optional>
#include <utility>

namespace fw {

template <typename Answer, typename Result>
class PendingAnswer {
public:
    explicit PendingAnswer(Result cancelled) : m_cancelled(std::move(cancelled)) {}
    PendingAnswer(const PendingAnswer&) = delete;
    PendingAnswer& operator=(const PendingAnswer&) = delete;
    // Whoever still waits hears that nothing was answered.
    ~PendingAnswer()
    {
        if (m_answer)
            (*m_answer)(m_cancelled);
    }

    bool waiting() const { return m_answer.has_value(); }
    void wait(Answer answer) { m_answer = std::move(answer); }
    // The waiting answer, no longer waiting, so that it is given once;
    // nothing when no question is open.
    std::optional<Answer> take() { return std::exchange(m_answer, std::nullopt); }

private:
    Result m_cancelled;
    std::optional<Answer> m_answer;
};

// What the dialog hands to whoever asks: it asks the dialog while the dialog
// lives, and answers `cancelled` at once after it is gone.
template <typename Request, typename Answer, typename Dialog, typename Result>
std::function<void(const Request&, Answer)> askingWhileAlive(Dialog* dialog, Result cancelled)
{
    return [dialog = QPointer<Dialog>(dialog), cancelled](const Request& request, Answer answer) {
        if (dialog)
            dialog->ask(request, std::move(answer));
        else
            answer(cancelled);
    };
}

} // namespace fw
