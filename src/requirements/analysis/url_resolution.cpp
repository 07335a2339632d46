#include "url_resolution.h"

namespace fw {
namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isWellFormedText(const QString& text)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f)
            return false;
        if (c == u'%' && (at + 2 >= text.size() || !isHexDigit(text.at(at + 1)) || !isHexDigit(text.at(at + 2))))
            return false;
    }
    return true;
}

bool isScheme(const QString& text)
{
    if (text.isEmpty() || !isAsciiLetter(text.at(0)))
        return false;
    for (const QChar c : text) {
        if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.')
            return false;
    }
    return true;
}

// RFC 3986 section 5.2.3.
QString mergedPath(const UriReference& base, const QString& referencePath)
{
    if (base.authority && base.path.isEmpty())
        return QLatin1Char('/') + referencePath;
    const qsizetype lastSlash = base.path.lastIndexOf(QLatin1Char('/'));
    return base.path.left(lastSlash + 1) + referencePath;
}

} // namespace

std::optional<UriReference> parseUriReference(const QString& text)
{
    if (!isWellFormedText(text))
        return std::nullopt;
    UriReference parts;
    QString rest = text;
    // The scheme ends at the first ":" that comes before any "/", "?" or "#".
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        const QString head = rest.left(colon);
        if (!head.contains(QLatin1Char('/')) && !head.contains(QLatin1Char('?')) && !head.contains(QLatin1Char('#'))) {
            if (!isScheme(head))
                return std::nullopt;
            parts.scheme = head;
            rest = rest.mid(colon + 1);
        }
    }
    const qsizetype hash = rest.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        parts.fragment = rest.mid(hash + 1);
        rest.truncate(hash);
    }
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    if (question >= 0) {
        parts.query = rest.mid(question + 1);
        rest.truncate(question);
    }
    if (rest.startsWith(QLatin1String("//"))) {
        const qsizetype pathStart = rest.indexOf(QLatin1Char('/'), 2);
        parts.authority = pathStart < 0 ? rest.mid(2) : rest.mid(2, pathStart - 2);
        rest = pathStart < 0 ? QString() : rest.mid(pathStart);
    }
    parts.path = rest;
    return parts;
}

QString composedUri(const UriReference& reference)
{
    // RFC 3986 section 5.3.
    QString result;
    if (reference.scheme)
        result += *reference.scheme + QLatin1Char(':');
    if (reference.authority)
        result += QLatin1String("//") + *reference.authority;
    result += reference.path;
    if (reference.query)
        result += QLatin1Char('?') + *reference.query;
    if (reference.fragment)
        result += QLatin1Char('#') + *reference.fragment;
    return result;
}

QString removedDotSegments(const QString& path)
{
    QString input = path;
    QString output;
    while (!input.isEmpty()) {
        if (input.startsWith(QLatin1String("../"))) {
            input.remove(0, 3);
        } else if (input.startsWith(QLatin1String("./"))) {
            input.remove(0, 2);
        } else if (input.startsWith(QLatin1String("/./"))) {
            input.remove(0, 2);
        } else if (input == QLatin1String("/.")) {
            input = QStringLiteral("/");
        } else if (input.startsWith(QLatin1String("/../")) || input == QLatin1String("/..")) {
            input = input.size() == 3 ? QStringLiteral("/") : input.mid(3);
            const qsizetype lastSlash = output.lastIndexOf(QLatin1Char('/'));
            output.truncate(lastSlash < 0 ? 0 : lastSlash);
        } else if (input == QLatin1String(".") || input == QLatin1String("..")) {
            input.clear();
        } else {
            // Move the first segment, with its leading "/" if any.
            const qsizetype next = input.indexOf(QLatin1Char('/'), input.startsWith(QLatin1Char('/')) ? 1 : 0);
            const qsizetype length = next < 0 ? input.size() : next;
            output += input.left(length);
            input.remove(0, length);
        }
    }
    return output;
}

std::optional<UriReference> resolvedUriReference(const QString& referenceText, const QString& baseText)
{
    const std::optional<UriReference> base = parseUriReference(baseText);
    const std::optional<UriReference> reference = parseUriReference(referenceText);
    if (!base || !reference || !base->scheme)
        return std::nullopt;
    // RFC 3986 section 5.2.2, strict: a reference's own scheme is kept.
    UriReference target;
    if (reference->scheme) {
        target.scheme = reference->scheme;
        target.authority = reference->authority;
        target.path = removedDotSegments(reference->path);
        target.query = reference->query;
    } else {
        if (reference->authority) {
            target.authority = reference->authority;
            target.path = removedDotSegments(reference->path);
            target.query = reference->query;
        } else {
            if (reference->path.isEmpty()) {
                target.path = base->path;
                target.query = reference->query ? reference->query : base->query;
            } else {
                target.path = reference->path.startsWith(QLatin1Char('/'))
                    ? removedDotSegments(reference->path)
                    : removedDotSegments(mergedPath(*base, reference->path));
                target.query = reference->query;
            }
            target.authority = base->authority;
        }
        target.scheme = base->scheme;
    }
    target.fragment = reference->fragment;
    return target;
}

std::optional<QString> resolvedUri(const QString& reference, const QString& base)
{
    const std::optional<UriReference> target = resolvedUriReference(reference, base);
    if (!target)
        return std::nullopt;
    return composedUri(*target);
}

} // namespace fw
