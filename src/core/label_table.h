#pragma once

// A fixed table from a state word of an engine document to its bilingual
// label, the shape of every state, status and failure vocabulary the source
// and platform texts translate. Comparisons are exact.

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace fw {

struct LabelEntry {
    const char16_t* value;
    const char16_t* chinese;
    const char16_t* english;
};

// The label of the first entry whose value is the text, in the interface
// language of the moment; nothing when no entry has it.
std::optional<QString> labelFor(std::span<const LabelEntry> table, QStringView value);

} // namespace fw
