#include "captured_fact_primitives.h"

#include <QTextBoundaryFinder>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace fw {
namespace {

// The number of user-perceived characters (grapheme clusters).
qsizetype graphemeCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

// The text without its last `count` grapheme clusters.
QString droppingLastGraphemes(const QString& text, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    for (qsizetype dropped = 0; dropped < count; ++dropped) {
        if (finder.toPreviousBoundary() < 0)
            return QString();
    }
    return text.left(finder.position());
}

locale_t cLocale()
{
    // Read numbers the same whatever locale the student runs the program in.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

QString collapseWhitespace(const QString& text)
{
    return text.simplified();
}

std::optional<QString> nameQualifierPrefix(const QString& fullName, const QString& shortName)
{
    const QString full = collapseWhitespace(fullName);
    const QString brief = collapseWhitespace(shortName);
    if (full == brief)
        return QString();
    if (!full.endsWith(QStringLiteral(": ") + brief) || full.count(QLatin1Char(':')) != 1)
        return std::nullopt;
    return droppingLastGraphemes(full, graphemeCount(brief) + 2);
}

std::optional<double> decimalValue(const QString& text)
{
    if (text.isEmpty() || text.at(0).isSpace())
        return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    // An embedded NUL would end the C conversion early.
    if (std::strlen(bytes.constData()) != static_cast<std::size_t>(bytes.size()) || !cLocale())
        return std::nullopt;
    char* end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale());
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

} // namespace fw
