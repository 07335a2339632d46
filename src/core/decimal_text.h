#pragma once

// Reading decimal integers out of document texts exactly: an optional sign
// and ASCII digits, nothing else (no blanks, no grouping, no locale), so a
// day key reads the same on every machine.

#include <QStringView>
#include <cstdint>
#include <optional>

namespace fw {

std::optional<std::int64_t> decimalInteger(QStringView text);

} // namespace fw
