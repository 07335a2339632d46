#pragma once

// The files a requirement document's profile says were read for its review
// inputs. The document that asserts nothing, incompleteRequirementDocument,
// is the store's own: the requirements and the store hand out one shape.

#include "core/json_document.h"
#include "core/store/store_services.h"

#include <QString>
#include <QStringList>

namespace fw {

// The `receipt_read` of each review input in order (the empty text for one
// without), then the profile's `schedule_identity_read` when not empty.
QStringList reviewInputReadPaths(const Json& profile);

} // namespace fw
