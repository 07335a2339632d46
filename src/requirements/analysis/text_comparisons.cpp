#include "text_comparisons.h"

namespace fw {

bool textsEqual(const QString& left, const QString& right)
{
    if (left == right)
        return true;
    return left.normalized(QString::NormalizationForm_D) == right.normalized(QString::NormalizationForm_D);
}

bool utf8BytesEqual(const QString& left, const QString& right)
{
    return left.toUtf8() == right.toUtf8();
}

qsizetype literalIndexOf(const QString& needle, const QString& text, qsizetype from)
{
    if (needle.isEmpty() || from < 0 || from > text.size())
        return -1;
    return text.indexOf(needle, from, Qt::CaseSensitive);
}

bool containsText(const QString& text, const QString& needle)
{
    if (needle.isEmpty())
        return false;
    if (text.contains(needle, Qt::CaseSensitive))
        return true;
    return text.normalized(QString::NormalizationForm_D)
        .contains(needle.normalized(QString::NormalizationForm_D), Qt::CaseSensitive);
}

} // namespace fw
