/*
 * Scans the caller's table for an exact match and leaves the choice of language to bilingualText.
 */
#include "translated_label.h"

#include "core/bilingual_text.h"

namespace fw {

QString translatedLabel(const QString& label, std::span<const LabelTranslation> table)
{
    for (const LabelTranslation& pair : table) {
        if (pair.chinese == label)
            return bilingualText(label, pair.english.toString());
    }
    return label;
}

} // namespace fw
