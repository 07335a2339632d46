#pragma once

// Turns the section's display-ready rows into the values its cards bind,
// collecting every official address into one list that the section model
// opens by index.

#include "requirement_card_values.h"

#include <QUrl>
#include <vector>

namespace fw {

struct RequirementSectionModel;

RequirementPartsValue requirementPartsValue(const RequirementSectionModel& model, std::vector<QUrl>& links);

} // namespace fw
