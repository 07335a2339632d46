/*
 * Compares texts in composed form and classifies whole code points, not UTF-16 units. The word
 * test normalises both texts, finds the needle and judges the code points on either side.
 */
#include "view_text.h"

#include <QChar>
#include <QStringView>

namespace fw {

namespace {

QString nfc(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C);
}

// Joins a surrogate pair so that a letter beyond the basic plane is judged whole. Returns 0 at the
// start of the text; a lone surrogate comes back as its own value.
char32_t scalarBefore(const QString& text, qsizetype index)
{
    if (index <= 0)
        return 0;
    const QChar low = text.at(index - 1);
    if (low.isLowSurrogate() && index >= 2 && text.at(index - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(index - 2), low);
    return low.unicode();
}

char32_t scalarAt(const QString& text, qsizetype index)
{
    if (index >= text.size())
        return 0;
    const QChar high = text.at(index);
    if (high.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(high, text.at(index + 1));
    return high.unicode();
}

} // namespace

bool startsWithText(const QString& text, const QString& prefix)
{
    return nfc(text).startsWith(nfc(prefix));
}

bool firstOccurrenceIsWholeWord(const QString& text, const QString& needle)
{
    if (needle.isEmpty())
        return false;
    // The index and length must both come from the normalised texts, since composing can shorten
    // them.
    const QString haystack = nfc(text);
    const QString probe = nfc(needle);
    const qsizetype at = haystack.indexOf(probe);
    if (at < 0)
        return false;
    // A 0 from either helper means the text ends there, which counts as a boundary. "lab" in "labs
    // lab" fails, because an "s" follows the first occurrence.
    const char32_t before = scalarBefore(haystack, at);
    const char32_t after = scalarAt(haystack, at + probe.size());
    return !(before && isLetterOrNumberScalar(before)) && !(after && isLetterOrNumberScalar(after));
}

bool isLetterOrNumberScalar(char32_t scalar)
{
    return QChar::isLetterOrNumber(scalar);
}

QString lettersAndNumbersLowered(const QString& text)
{
    QString kept;
    const auto scalars = QStringView(text).toUcs4();
    for (const char32_t scalar : scalars)
        if (isLetterOrNumberScalar(scalar))
            kept += QString::fromUcs4(&scalar, 1);
    return kept.toLower();
}

} // namespace fw
