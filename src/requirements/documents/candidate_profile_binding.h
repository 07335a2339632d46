#pragma once

// Before the app reads anything under the configured requirement root, it
// makes sure the root is exactly the folder that was approved: an absolute,
// already normalised path without symbolic links, apart from the project
// folder, whose profile has the pinned digest and names only courses the
// student takes now. Anything else is refused without detail.

#include "core/json_document.h"
#include "platform/read_error.h"

#include <QString>
#include <QStringList>

namespace fw {

// The bound root, or the no-permission error for a refusal of its own; an
// error of loading the profile is passed on unchanged.
ReadResult<QString> bindRequirementCandidateProfile(const Json& configuration, const QString& project,
                                                    const QStringList& currentCourseIDs);

} // namespace fw
