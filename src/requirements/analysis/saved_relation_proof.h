#pragma once

// The check that one saved relation between two requirement candidates is
// still proven by what was captured from the course's official sources:
// common gates every relation passes, the rules of the proof family its
// proof names, and a final gate for date conflicts. It answers true or
// false and never throws, writes or logs.

#include "core/json_document.h"
#include "relation_proof_context.h"

#include <QString>
#include <QStringList>

namespace fw {

// {first, second} and {third, fourth} hold the same texts, in any order.
bool sameIDPair(const QString& first, const QString& second, const QString& third, const QString& fourth);

// Both block records carry a two-part `partition` with the same first part
// and different second parts: they stand in different alternatives of one
// partitioned text (a missing record or list counts as no partition).
bool inDifferentAlternatives(const Json* leftBlock, const Json* rightBlock);

bool analyseCapturedDocumentRelations(const Json& relation, const RelationProofContext& context);

// Every other member of memberIDs is linked to memberID by the first
// relation of the list that names the pair (in either order) and is proven.
// True for no other member.
bool isLinkedToEveryGroupMember(const QString& memberID, const QStringList& memberIDs, const JsonList& relations,
                                const RelationProofContext& context);

} // namespace fw
