#include "label_table.h"

#include "bilingual_text.h"

namespace fw {

std::optional<QString> labelFor(std::span<const LabelEntry> table, QStringView value)
{
    for (const LabelEntry& entry : table) {
        if (value == QStringView(entry.value))
            return bilingualText(entry.chinese, entry.english);
    }
    return std::nullopt;
}

} // namespace fw
