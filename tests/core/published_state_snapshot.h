#pragma once

// The published state of a store as one JSON value per section, and a short
// digest of each section, so a test can hold a load to what it published
// before without keeping megabytes of expected output in the repository.

#include "core/json_document.h"

#include <map>
#include <string>

namespace fw {
class WhistleStore;
}

namespace fw::test {

// Every field a load publishes, section by section. Paths that depend on
// where the project or the build lives are written relative to them.
std::map<std::string, Json> publishedStateSections(const WhistleStore& store);

// Section name -> {"count": number of entries, "sha256": digest of its
// compact JSON text}.
Json sectionDigests(const std::map<std::string, Json>& sections);

} // namespace fw::test
