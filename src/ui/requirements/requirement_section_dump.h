#pragma once

// The requirement section's lines in the order its views show them, one
// text a line: what a reader of the Courses page meets from top to bottom.
// A disclosure is a line "▸ " and its title, and what it holds follows,
// indented by two spaces; a link is "[链接] " and its title. Lines that are
// not shown (empty texts) are left out.

#include "requirement_section_view_model.h"

#include <QStringList>

namespace fw {

QStringList requirementSectionDump(const RequirementSectionValue& section);

} // namespace fw
