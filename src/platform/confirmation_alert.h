#pragma once

// The modal "are you sure" alert, as an injectable function: the window
// supplies its own alert, tests supply an answer, and code below the user
// interface never opens a window itself.

#include <QString>

#include <functional>

namespace fw {

struct ConfirmationAlert {
    QString message;     // the question
    QString informative; // what answering yes does
    QString confirm;     // the first button
    QString cancel;
};

// true only for the first (confirming) button.
using ConfirmationAnswer = std::function<void(bool confirmed)>;

// Shows the alert and returns at once; the answer comes later, on the main
// thread, at most once (an alert that cannot be shown answers false).
using ConfirmationPresenter = std::function<void(const ConfirmationAlert& alert, ConfirmationAnswer answer)>;

} // namespace fw
