#include "service_response_text.h"

#include "core/ui_language_preference.h"

namespace fw {

QString serviceResponseText(const QString& message)
{
    if (UILanguagePreference::shared().current() != UILanguage::English)
        return message;
    const bool chinese = std::any_of(message.cbegin(), message.cend(), [](QChar c) {
        return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
    });
    return chinese ? QStringLiteral("Service response (original text): ") + message : message;
}

} // namespace fw
