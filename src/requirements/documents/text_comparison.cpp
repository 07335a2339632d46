#include "text_comparison.h"

namespace fw {

bool textContains(const QString& text, const QString& needle)
{
    if (needle.isEmpty())
        return false;
    if (text.contains(needle))
        return true;
    return text.normalized(QString::NormalizationForm_C).contains(needle.normalized(QString::NormalizationForm_C));
}

} // namespace fw
