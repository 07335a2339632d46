#pragma once

// Two small pieces of the requirement document: the files its profile says
// were read for its review inputs, and the one document shape that asserts
// nothing.

#include "core/json_document.h"

#include <QString>
#include <QStringList>

namespace fw {

// The `receipt_read` of each review input in order (the empty text for one
// without), then the profile's `schedule_identity_read` when not empty.
QStringList reviewInputReadPaths(const Json& profile);

// The incomplete requirement document: status "INCOMPLETE", no items, one
// gap naming the state, no task permission, and no all-clear.
Json incompleteRequirementDocument(const QString& state);

} // namespace fw
