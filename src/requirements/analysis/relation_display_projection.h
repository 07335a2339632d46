#pragma once

// The groups a saved relation display proposes, rebuilt from scratch
// against the current candidates and the captured evidence. A saved group
// stands only when its members are valid and every pair of them is still
// linked by a proven relation; a group whose evidence no longer holds falls
// apart into single-member groups, and every candidate no group claims is
// shown alone. Candidates admitted to source context review are marked for
// the review lane, group by group.

#include "core/json_document.h"
#include "relation_display_groups.h"
#include "relation_proof_context.h"

#include <QDateTime>

namespace fw {

// The context every relation proof of one projection consults, built once
// from the saved display and the requirements document's items.
RelationProofContext relationProofContext(const JsonList& items, const JsonList& savedSourceReviews, const Json& payload,
                                          const Json& projection, const Json& contextMap,
                                          const JsonList& capturedPages, const QDateTime& now);

// The projection record: `groups` (decorated, in saved order, then the
// unclaimed items in item order), `members`, `rejected_projection_groups`
// ("INVALID_GROUP_MEMBERS" or "RELATION_EVIDENCE_NOT_REBOUND" per rejected
// saved group), the lane counts and the constant members. Never throws: a
// missing or repeated id rejects a group, never crashes.
//
// `linkTest` is the saved relation proof check applied to one member of a
// group; `reviewItems` gives each member's review explanations.
Json projectRelationDisplayFromCaptures(const JsonList& items, const JsonList& savedSourceReviews, const Json& payload,
                                        const Json& projection, const Json& contextMap, const JsonList& capturedPages,
                                        const QDateTime& now, const GroupMemberLinkTest& linkTest,
                                        const ReviewItemsOfMember& reviewItems);

// The same, with every group member's links checked by the saved relation
// proof check and each member's provisional course review texts.
Json projectRelationDisplayFromCaptures(const JsonList& items, const JsonList& savedSourceReviews, const Json& payload,
                                        const Json& projection, const Json& contextMap, const JsonList& capturedPages,
                                        const QDateTime& now);

} // namespace fw
