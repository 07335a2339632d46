#include "canvas_host.h"

#include <QStringList>

namespace fw {
namespace {

bool isSchemeText(QStringView text)
{
    if (text.isEmpty() || !text.front().isLetter() || text.front().unicode() > 0x7f)
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
            || u == '+' || u == '-' || u == '.';
        if (!ok)
            return false;
    }
    return true;
}

bool isHostText(QStringView host)
{
    // The character class "^[A-Za-z0-9.-]+$", checked directly.
    if (host.isEmpty())
        return false;
    for (const QChar c : host) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
            || u == '.' || u == '-';
        if (!ok)
            return false;
    }
    return true;
}

bool isPort443(QStringView port)
{
    if (port.isEmpty())
        return true; // "host:" names no port
    if (port.size() > 9)
        return false;
    for (const QChar c : port) {
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    }
    return port.toInt() == 443;
}

// The rules are applied to the text as typed, not to a parsed and normalised
// URL: URL parsers lower-case the scheme and host, decode escapes and rewrite
// numeric hosts, and each of those would let through input that the rules
// refuse (an upper-case "HTTPS://", for one). Every rule fails with the same
// error, so the order of the checks below does not change the outcome.
std::optional<QString> normalize(const QString& typed)
{
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    for (const QChar c : trimmed) {
        if (c.isSpace())
            return std::nullopt;
    }
    const QString candidate = trimmed.contains(QStringLiteral("://")) ? trimmed : QStringLiteral("https://") + trimmed;

    // scheme ":" "//" authority path-abempty [ "?" query ] [ "#" fragment ]
    const qsizetype colon = candidate.indexOf(QLatin1Char(':'));
    if (colon <= 0 || !isSchemeText(QStringView(candidate).left(colon)))
        return std::nullopt;
    if (QStringView(candidate).left(colon) != u"https")
        return std::nullopt;
    const QStringView rest = QStringView(candidate).mid(colon + 1);
    if (!rest.startsWith(u"//"))
        return std::nullopt; // no authority, so no host
    const QStringView afterSlashes = rest.mid(2);
    qsizetype authorityEnd = afterSlashes.size();
    for (qsizetype i = 0; i < afterSlashes.size(); ++i) {
        const QChar c = afterSlashes[i];
        if (c == QLatin1Char('/') || c == QLatin1Char('?') || c == QLatin1Char('#')) {
            authorityEnd = i;
            break;
        }
    }
    const QStringView authority = afterSlashes.left(authorityEnd);
    const QStringView tail = afterSlashes.mid(authorityEnd);
    // Query and fragment must be absent (even empty ones), path "" or "/".
    if (!(tail.isEmpty() || tail == u"/"))
        return std::nullopt;
    // User and password must be absent.
    if (authority.contains(QLatin1Char('@')))
        return std::nullopt;

    QStringView host = authority;
    const qsizetype portColon = authority.lastIndexOf(QLatin1Char(':'));
    if (portColon >= 0) {
        host = authority.left(portColon);
        if (!isPort443(authority.mid(portColon + 1)))
            return std::nullopt;
    }
    if (!host.contains(QLatin1Char('.')) || !isHostText(host))
        return std::nullopt;
    const QStringList labels = host.toString().split(QLatin1Char('.'), Qt::KeepEmptyParts);
    for (const QString& label : labels) {
        if (label.isEmpty() || label.startsWith(QLatin1Char('-')) || label.endsWith(QLatin1Char('-')))
            return std::nullopt;
    }
    return QStringLiteral("https://") + host.toString().toLower();
}

} // namespace

QString canvasHostRuleMessage()
{
    return QStringLiteral("请输入学校 Canvas 的 HTTPS 域名，例如 ") + QLatin1String(kCanvasHostExample) + QStringLiteral("。");
}

QString canvasHostRuleMessageEnglish()
{
    return QStringLiteral("Enter your school's Canvas HTTPS domain, for example ") + QLatin1String(kCanvasHostExample)
        + QStringLiteral(".");
}

PlatformError canvasHostRuleError()
{
    return makeNSError(QStringLiteral("Fernwhistle"), 1, canvasHostRuleMessage());
}

QString normalizeCanvasHost(const QString& typed)
{
    if (auto origin = normalize(typed))
        return *origin;
    throw canvasHostRuleError();
}

std::optional<QString> normalizedCanvasOrigin(const QString& typed)
{
    return normalize(typed);
}

} // namespace fw
