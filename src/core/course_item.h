#pragma once

#include "json_document.h"

#include <QString>

namespace fw {

// One current-course row of the engine's documents, kept as its document.
struct CourseItem {
    Json data = Json::object();

    // What lists tell rows apart by: the "course_code" ("" when absent).
    QString id() const { return stringValue(data, "course_code"); }

    friend bool operator==(const CourseItem&, const CourseItem&) = default;
};

} // namespace fw
