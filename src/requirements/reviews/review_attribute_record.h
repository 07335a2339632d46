#pragma once

// The common shape of every attribute record a saved direct source review
// adds: context owned by one member, cited from one captured block, never
// a task, a canonical value or a recovered field.

#include "core/json_document.h"

#include <QString>

namespace fw {

inline Json reviewAttributeRecord(const QString& courseId, const char* kind, const Json& quote, const Json& source,
                                  const QString& memberId)
{
    return Json{{"contract", "saved-direct-source-review-1"},
                {"course_id", courseId.toStdString()},
                {"kind", kind},
                {"role", "CONTEXT"},
                {"quote", quote},
                {"source", source},
                {"owner_member_ids", Json::array({memberId.toStdString()})},
                {"state", "OWNED_ASSESSMENT_METADATA"},
                {"personal_scope", "UNKNOWN"},
                {"formal_task_permission", false},
                {"canonical_permission", false},
                {"field_recovery_permission", false}};
}

} // namespace fw
