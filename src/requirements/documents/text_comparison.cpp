/*
 * Both comparisons try the strings as given first and build NFC copies only when that fails, so
 * identical text costs no conversion and canonically equivalent spellings still match.
 */
#include "text_comparison.h"

namespace fw {

bool textEquals(const QString& left, const QString& right)
{
    if (left == right)
        return true;
    return left.normalized(QString::NormalizationForm_C) == right.normalized(QString::NormalizationForm_C);
}

bool textContains(const QString& text, const QString& needle)
{
    if (needle.isEmpty())
        return false;
    if (text.contains(needle))
        return true;
    return text.normalized(QString::NormalizationForm_C).contains(needle.normalized(QString::NormalizationForm_C));
}

} // namespace fw
