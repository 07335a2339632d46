#pragma once

// The records a validated shared rule review writes: one course context per
// supported rule, one attribute per cited quote of a rule that an accepted
// APPLIES_TO connection ties to a candidate, and the held connections. Each
// denies task, canonical and field recovery permission and leaves the
// student's own scope unknown.

#include "core/json_document.h"

namespace fw {

// `rule` is a validated rule (its "details" carry "source_quotes").
Json sharedRuleCourseContext(const Json& payload, const Json& rule);
// One attribute per source quote of every detail of the rule, in order.
JsonList sharedRuleAttributes(const Json& payload, const Json& rule, const Json& connectionRecord);
Json heldSharedRuleConnection(const Json& connectionRecord, const Json& decision, const Json& ruleDecision);

} // namespace fw
