#pragma once

#include <QString>

namespace fw {

// The text without leading and trailing spaces (every Unicode space
// separator) and tabs. Line breaks stay: a value written on its own line is
// not the value of the line before.
QString trimSpacesAndTabs(const QString& text);

} // namespace fw
