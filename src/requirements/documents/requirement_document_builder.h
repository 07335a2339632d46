#pragma once

// The store's requirement document builder: the candidate profile binding,
// the document assembly and the read-refresh display transaction, behind
// the interface the store's load calls.

#include "core/store/store_services.h"

#include <memory>

namespace fw {

std::shared_ptr<RequirementDocumentBuilder> makeRequirementDocumentBuilder();

} // namespace fw
