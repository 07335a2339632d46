#pragma once

#include "json_document.h"

#include <QString>

namespace fw {

// One exam or assessment row of the engine's documents, kept as its document.
struct AssessmentItem {
    Json data = Json::object();

    // What lists tell rows apart by: the "id" ("" when absent).
    QString id() const { return stringValue(data, "id"); }

    friend bool operator==(const AssessmentItem&, const AssessmentItem&) = default;
};

} // namespace fw
