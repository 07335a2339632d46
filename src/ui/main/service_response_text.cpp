#include "service_response_text.h"

#include "core/ui_language_preference.h"
#include "known_messages.h"

namespace fw {

QString serviceResponseText(const QString& message)
{
    if (UILanguagePreference::shared().current() != UILanguage::English)
        return message;
    // A message the program knows is not a quotation: it is translated.
    if (const QString known = knownMessageText(message); known != message)
        return known;
    const bool chinese = std::any_of(message.cbegin(), message.cend(), [](QChar c) {
        return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
    });
    return chinese ? QStringLiteral("Service response (original text): ") + message : message;
}

} // namespace fw
