#pragma once

// What a course uses an external platform for, inferred from one
// required-platform record and the syllabus sentences behind it. A purpose
// is claimed only from high-confidence, applicable, confirmed evidence whose
// every matching sentence points to one category; anything less claims
// nothing, so a guess is never shown as the course's rule.

#include "core/json_document.h"

#include <QString>
#include <optional>

namespace fw {

struct ExternalToolDisplay {
    QString platformName;
    // Chinese labels; englishSessionLabel gives their English form.
    std::optional<QString> displayCategory;
    std::optional<QString> studentAction;
    JsonList evidence;

    bool operator==(const ExternalToolDisplay&) const = default;
};

ExternalToolDisplay inferToolPurpose(const Json& record);

} // namespace fw
