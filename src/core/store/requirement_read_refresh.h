#pragma once

// The requirement read refresh of a build bound to one isolated project
// home: the binding inside the bundle pins the home's refresh profile by
// hash, the profile pins the saved display base, and a permission file in
// the home records the student's switch.

#include "core/json_document.h"

#include <QString>
#include <optional>

namespace fw {

// The validated refresh profile of the project folder, or nothing: no
// binding resource, a binding for another home, a profile whose bytes do
// not hash to the binding's pin, a profile that grants anything itself, or
// a display base whose profile or snapshot does not match its pins. Read
// afresh at every use.
std::optional<Json> readIsolatedRefreshProfile(const QString& project);

// The permission file that the profile's "permission_read" names inside
// the project folder; an empty object when it cannot be located (unsafe
// path), read or parsed.
Json readRefreshPermission(const QString& project, const Json& profile);

} // namespace fw
