#pragma once

// Some generic course platforms ask for a course access code that the
// teacher published on the Canvas course page beside the platform link.
// This searches the engine's Canvas cache for the one code stated next to
// the connection's platform entry address on its official course pages.

#include "core/json_document.h"
#include "core/store/store_services.h"

#include <optional>

namespace fw {

// {"origin": the connection's "allowed_origin", "code": the code} when
// exactly one code is found; nothing otherwise (writes off, not a generic
// reader, no readable cache under 30,000,000 bytes, no course). Reads files:
// call it off the main thread.
std::optional<Json> platformEntryFromCanvasCache(const Json& connection, const ExternalRuntime& runtime);

// The session a background read of a prepared generic connection starts
// with: its entry address, no cookies, and the access code when one is found.
Json genericEntrySeed(const Json& connection, const ExternalRuntime& runtime);

} // namespace fw
