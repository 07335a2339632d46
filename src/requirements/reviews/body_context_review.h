#pragma once

// The context of a pair side that owns no context quote of its own: the
// one occurrence context review the report gives for its member, which
// must be supported, bound to the member's own action and time, lie in one
// captured document and cite only current, located captures of it.

#include "direct_review_context.h"
#include "same_action_rules.h"

namespace fw {

// The side's records of the categories whose fields the table allows.
JsonList allowedOwnedReferences(const QStringList& categories, const std::map<QString, JsonList>& byCategory);
// For every category some record carries a field allowed for it.
bool recordsCoverCategories(const QStringList& categories, const JsonList& records);
// Every record's block is in both lists.
bool referenceBlocksWithinContext(const JsonList& records, const QStringList& first, const QStringList& second);

// The body context record of one side, or the review error of the first
// check that failed.
Json reviewBodyContext(const QString& memberId, const std::map<QString, JsonList>& sideOwnedRefs,
                       const QStringList& fullContextBlockIds, bool distinct, const DirectReviewContext& context);

} // namespace fw
