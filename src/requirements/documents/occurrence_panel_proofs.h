#pragma once

// The proofs a group must pass before it is shown as a source panel of its
// one anchor occurrence group: its members are bound by the saved direct
// source review, are dated course events without an action of their own,
// every relation inside it is a proven same-object aspect, its aspect lists
// belong to its own members, and its members do not contradict the
// anchor's periods. Which members are tested is the panel builder's choice.

#include "core/json_document.h"
#include "requirement_services.h"

#include <QStringList>
#include <optional>

namespace fw {

bool allMembersDecisionBound(const JsonList& records, const std::optional<Json>& decision, const JsonList& relations,
                             const JsonList& groups, qsizetype anchorIndex, const RequirementServices& services);
bool areDatedEventAspects(const JsonList& records, bool sourceObjectOnly, const std::optional<Json>& decision,
                          const QStringList& linkedIDs, const Json& anchorGroup, const RequirementServices& services);
bool areProvenObjectAspectRelations(const JsonList& relations, const std::optional<Json>& decision,
                                    const JsonList& records, const QStringList& linkedIDs);
bool aspectsOwnedByGroup(const JsonList& aspects, const Json& group);
bool aspectsWithinGroup(const JsonList& aspects, const Json& group);
bool allMembersAnchorCompatible(const JsonList& records, const std::optional<Json>& decision, const JsonList& relations,
                                const JsonList& groups, qsizetype anchorIndex, const Json& anchorGroup,
                                const RequirementServices& services);

} // namespace fw
