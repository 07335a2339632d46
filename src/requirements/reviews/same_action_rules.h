#pragma once

// When a model's claim that two requirement members are one student action
// may count: both own their action and time, neither is limited to source
// positions, neither shows a known conflict or series, and their current
// source periods agree. A claim that falls short on a same source object
// keeps the object together and holds the action apart.

#include "core/json_document.h"

#include <QSet>
#include <QString>
#include <map>
#include <optional>

namespace fw {

// side ("left"/"right") -> category -> owned reference records.
using PairOwnedReferences = std::map<QString, std::map<QString, JsonList>>;

struct SameActionOutcome {
    bool directAction = false;
    bool timeBoundaryConflict = false;
    std::optional<QString> actionHoldReason;
};

// The fields an owned reference of each category may carry.
const std::map<QString, QSet<QString>>& allowedReferenceFields();

bool ownsCategories(const PairOwnedReferences& ownedRefs);
bool ownsTimeBothSides(const PairOwnedReferences& ownedRefs);
bool hasFieldVerificationConflict(const Json& fieldVerification);
// Known values (not absent, null, "" or "UNKNOWN") agree by their text
// form, so 3600, 3600.0 and "3600" agree; an unknown value agrees with
// anything.
bool normalizedPeriodsAgree(const std::vector<std::string_view>& keys, const Json& left, const Json& right);
// The keys of a `normalized` period that two periods of one role must agree
// on: year, month, day, start and end time, UTC offset.
const std::vector<std::string_view>& normalizedPeriodKeys();

// The same-action rules for one pair that passed its own checks. Appends a
// "HELD_KEEP_ACTION_SEPARATE" entry to `held` when the action is held;
// throws "unsupported object fallback" when a rule fails and the pair is
// not one source object.
SameActionOutcome applySameActionRules(const Json& decision, const PairOwnedReferences& ownedRefs,
                                       const Json& leftItem, const Json& rightItem,
                                       const QSet<QString>& boundedMemberIds, JsonList& held);

// The time boundary attribute records of an accepted pair: one per owned
// "period_action_time" time reference, left side first.
JsonList timeBoundaryAttributes(const Json& decision, const PairOwnedReferences& ownedRefs, const QString& courseId,
                                const std::map<QString, Json>& blocksById);

} // namespace fw
