#pragma once

// What the connection message under the first-run form shows for the one
// message the store holds. The messages the program itself writes are shown
// in the interface language; anything else came from the engine or a
// service and is shown as a generic notice, with the original text (cut
// short and with everything that looks like a secret removed,
// redactServiceMessage) behind a disclosure.

#include <QString>

#include <optional>

namespace fw {

class UILanguagePreference;

struct ConnectionMessageDisplay {
    QString text;
    // Present only for a message that is not one of the known ones.
    std::optional<QString> original;
};

ConnectionMessageDisplay connectionMessageDisplay(const QString& message, const UILanguagePreference& preference);

} // namespace fw
