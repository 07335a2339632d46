#pragma once

// What the connection message under the first-run form shows for the one
// message the store holds. The messages the program itself writes are shown
// in the interface language; anything else came from the engine or a
// service and is shown as a generic notice, with the original text (cleaned
// of anything that looks like a credential, and shortened) behind a
// disclosure.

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

// A service's own message with tokens, passwords, authorisation headers and
// URL query strings blanked out, cut to a length that fits under the form.
QString cleanedServiceMessage(const QString& message);

} // namespace fw
