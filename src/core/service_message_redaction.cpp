#include "service_message_redaction.h"

#include "regex_search.h"

#include <QTextBoundaryFinder>

#include <array>
#include <optional>

namespace fw {
namespace {

constexpr qsizetype kCharacterLimit = 8000;

// The characters a token, a key or an encoded credential is made of.
#define FW_TOKEN_CHARACTERS "A-Za-z0-9_+/=.~%-"

// Applied in this order; each works on the result of the one before, so an
// address goes whole before the token rule could take only a long part of
// it, and a keyed line goes with its key before the token rule sees the
// value.
const std::array<QString, 5>& redactionRules()
{
    static const std::array<QString, 5> rules{
        // A credential-like key (English or Chinese, any letter case), an
        // optional closing quote of a quoted key ("password": …), then a
        // colon, an equals sign or their full-width forms: the rest of the
        // line goes, key included, so a quoted value with blanks leaves
        // nothing behind.
        QStringLiteral("(?im)(?:authorization|set-cookie|cookie|password|passwd|token|access[_ -]?code|"
                       "api[_ -]?key|secret|密码|令牌|验证码|访问码)[\"']?\\s*[:=：＝]\\s*[^\\r\\n]+"),
        // A bearer credential: the word, the blanks after it and the value,
        // a quoted value whole (to the end of the line when the quote is
        // never closed).
        QStringLiteral("(?i)\\bBearer\\s+(?:\"[^\"\\r\\n]*\"?|'[^'\\r\\n]*'?|\\S+)"),
        // A web address of the http or https scheme in any letter case, up
        // to the next blank or angle bracket: its query may hold a signature.
        QStringLiteral("(?i)https?://[^\\s<>]+"),
        // A token-like run of 28 or more characters. The run is bounded by
        // characters outside the set (not by word boundaries), so a token
        // glued to Chinese text or ending in "=" padding goes whole.
        QStringLiteral("(?<![" FW_TOKEN_CHARACTERS "])[" FW_TOKEN_CHARACTERS "]{28,}(?![" FW_TOKEN_CHARACTERS "])"),
        // An environment-style assignment line whose name speaks of a
        // token, secret, password or cookie.
        QStringLiteral("(?im)^\\s*(?:export\\s+)?[A-Z_]*(?:TOKEN|SECRET|PASSWORD|COOKIE)[A-Z_]*=.*$"),
    };
    return rules;
}

// The run of token characters that the cut left at the end of the text: it
// may be the first part of a longer token, too short for the token rule.
const QString& cutRunAtEnd()
{
    static const QString pattern = QStringLiteral("[" FW_TOKEN_CHARACTERS "]+$");
    return pattern;
}

#undef FW_TOKEN_CHARACTERS

// The text cut after its first `limit` grapheme clusters, or nothing when it
// is not longer than that.
std::optional<QString> cutAfterCharacters(const QString& text, qsizetype limit)
{
    if (text.size() <= limit)
        return std::nullopt; // never more clusters than UTF-16 units
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    qsizetype position = 0;
    while (count < limit && (position = finder.toNextBoundary()) > 0)
        ++count;
    if (position < 0 || position >= text.size())
        return std::nullopt;
    return text.left(position);
}

} // namespace

QString redactedContentPlaceholder()
{
    return QStringLiteral("[已移除敏感内容]");
}

QString redactServiceMessage(const QString& message)
{
    const std::optional<QString> cut = cutAfterCharacters(message, kCharacterLimit);
    QString text = cut.value_or(message);
    for (const QString& rule : redactionRules()) {
        const std::optional<QString> redacted = regexReplacingMatches(rule, text, redactedContentPlaceholder());
        // A search that runs out of time could leave a secret in place, so
        // nothing of the message is shown then.
        if (!redacted)
            return redactedContentPlaceholder();
        text = *redacted;
    }
    if (cut) {
        const std::optional<QString> redacted = regexReplacingMatches(cutRunAtEnd(), text, redactedContentPlaceholder());
        if (!redacted)
            return redactedContentPlaceholder();
        text = *redacted;
    }
    return text;
}

const QString& emailAddressPattern()
{
    static const QString pattern = QStringLiteral("[\\w.+-]+@[\\w.-]+\\.[A-Za-z]{2,}");
    return pattern;
}

QString redactPersonalText(const QString& text)
{
    const QString redacted = redactServiceMessage(text);
    return regexReplacingMatches(emailAddressPattern(), redacted, redactedContentPlaceholder())
        .value_or(redactedContentPlaceholder());
}

} // namespace fw
