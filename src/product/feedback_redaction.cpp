#include "feedback_redaction.h"

#include "core/character_count.h"
#include "core/regex_search.h"
#include "core/service_message_redaction.h"

#include <QStringList>

namespace fw {
namespace {

// Each pattern replaces every match, in order, over the text the earlier
// ones left. A pattern that does not compile is skipped; a search that runs
// out of time removes the whole text rather than pass it on unredacted.
QString redacted(QString text, const QStringList& patterns, const QString& mark)
{
    for (const QString& pattern : patterns) {
        const std::optional<QString> replaced = regexReplacingMatches(pattern, text, mark);
        if (!replaced)
            return mark;
        text = *replaced;
    }
    return text;
}

} // namespace

QString redactFeedbackText(const QString& text)
{
    // The program's one redaction of outside text, with e-mail addresses.
    return redactPersonalText(text);
}

QString redactOutgoingFeedbackText(const QString& text)
{
    static const QStringList patterns{
        QStringLiteral("(?im)(?:authorization|set-cookie|cookie|password|passwd|token|secret|密码|令牌|验证码|访问码)"
                       "\\s*[:=：]\\s*[^\\r\\n]+"),
        QStringLiteral("(?i)\\bBearer\\s+\\S+"),
        QStringLiteral("https?://[^\\s<>]+"),
        emailAddressPattern(),
        QStringLiteral("(?i)\\b[A-Z]{2,6}\\s?\\d{3,4}\\b"),
        QStringLiteral("\\b\\d+(?:\\.\\d+)?\\s*/\\s*\\d+\\b"),
        QStringLiteral("\\b[A-Za-z0-9_+/=.-]{28,}\\b"),
    };
    return redacted(firstCharacters(text, 2000), patterns, kOutgoingRedactionMark).trimmed();
}

} // namespace fw
