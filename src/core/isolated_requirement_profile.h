#pragma once

// The isolated requirement profile at the top of a requirement root: which
// student, courses and official sources one isolated requirement run covers.
// The application only reads it, and pins it by the SHA-256 of its bytes.

#include "core/json_document.h"
#include "platform/read_error.h"

#include <QString>

namespace fw {

struct IsolatedRequirementProfile {
    Json profile = Json::object();
    QString profileSHA256; // of the file's raw bytes, 64 lowercase hex digits
};

// Reads "isolated_requirement_profile.json" of the root. Refused with the
// no-permission error when the root is not in its standard form or passes
// through a symbolic link; the file's own read error when it cannot be read;
// the JSON reader's error when it is not JSON; the corrupt-file error when it
// is not a JSON object or breaks its contract
// ("isolated-requirement-app-profile-1", isolated, this root, a profile id,
// a user, non-empty courses of texts and sources of objects).
ReadResult<IsolatedRequirementProfile> loadIsolatedRequirementProfile(const QString& root);

// The isolated requirement document is built for the root only when the
// environment says FERNWHISTLE_REQUIREMENT_TEST_ENABLED=1 exactly and the
// root holds a valid profile. Touches no file without the variable.
bool requirementTestEnabled(const QString& root);

} // namespace fw
