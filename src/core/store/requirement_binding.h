#pragma once

// Where the load's requirement document comes from: the build's candidate
// binding, and the requirement builder chosen by the candidate switch.

#include "core/json_document.h"
#include "store_services.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace fw {

// A valid CandidateBinding.json among the bundle resources fixes the two
// candidate keys of the configuration; otherwise it is returned unchanged.
Json applyCandidateBinding(Json config);
// The same with the binding given as file bytes (absent: no resource).
Json applyCandidateBinding(Json config, const std::optional<QByteArray>& bindingBytes);

Json loadRequirementDocument(const Json& config, const QString& project, const QStringList& courses,
                             const QDateTime& now, RequirementDocumentBuilder& builder);

} // namespace fw
