#pragma once

// Everything the requirements document says about saved provisional source
// associations: the current saved association validated against the
// document, the action occurrence display rebuilt from the validated
// adjudications, and each additional batch the profile lists validated on
// copies of the profile and the document, merged when it holds and recorded
// as an outcome either way. Reads no file itself and never throws; every
// failure ends as a record or a gap in the document.

#include "core/json_document.h"

#include <QString>

namespace fw {

void applyAdditionalSourceAssociationBatches(const QString& root, const Json& profile, Json& document);

} // namespace fw
