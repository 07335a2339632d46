#pragma once

// Whether a requirement item, or a candidate's history, stands clear enough
// to own grading material: its name was accepted, nothing marks it as a
// source gap, stale or awaiting a policy, and no conflict is left open.
// The assessment attribute builders share these tests so that one item is
// judged the same way whichever attribute asks.

#include "core/json_document.h"

namespace fw {

// The `state` of the `name` entry of the item's `field_verification` is
// "ACCEPTED".
bool hasAcceptedName(const Json& item);

// Some value of the map is an object whose `state` is "CONFLICTED".
bool hasConflictedEntry(const Json& verificationMap);

// An item that may be named as the owner of a located fact: an accepted
// name, no `source_gap`, `source_stale` or `interpretation_policy_pending`
// set true, no `conflicts` and no conflicted field verification.
bool mayOwnLocatedFact(const Json& item);

// A candidate history that still carries `conflicts`,
// `wire_field_conflicts` or a conflicted field result.
bool historyHasConflicts(const Json& candidateHistory);

} // namespace fw
