#pragma once

// The title and explanation that a list shows in place of its rows when it
// has none. The empty-state view has no text of its own: each caller picks
// both texts in the interface language, and the explanation always says that
// the local records hold nothing, never that the sources have nothing.

#include <QString>

namespace fw {

struct EmptyStateTexts {
    QString title;
    QString detail;

    bool operator==(const EmptyStateTexts&) const = default;
};

} // namespace fw
