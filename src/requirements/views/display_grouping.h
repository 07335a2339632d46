#pragma once

// Which requirement items are shown together: two items join only when
// their captured passages, names and identity records agree, and a group
// admits an item only when it belongs with every member (never by a chain).

#include "read_model.h"

#include <QSet>
#include <optional>

namespace fw {

struct RequirementDisplayGroup {
    QString id;
    JsonList items;
};

namespace RequirementDisplayGrouping {

// Every item in exactly one group, groups in order of their first item.
std::vector<RequirementDisplayGroup> groups(const JsonList& items);

} // namespace RequirementDisplayGrouping

// The known texts of the keys, in key order (the caller checked them).
QStringList requiredKnownTexts(const Json& record, const QStringList& keys);

} // namespace fw
