#pragma once

// The record-level rules of a saved provisional source association: which
// derived relations the association's lists must reproduce, the model
// relationship behind one edge, the pairs and review flags that current
// sources still prove, and the citation tests that bind one side of an
// action occurrence to its own source command. Each rule is pure, keeps the
// order of its input and never fails.

#include "core/json_document.h"

#include <QString>
#include <QStringList>
#include <map>

namespace fw {

// What one side of an edge is proven against: the saved payload and proof
// and the document's current sources.
struct SourceEdgeTables {
    std::map<QString, Json> candidatesByHandle; // payload candidates by "c"
    std::map<QString, Json> itemsById;          // document items by "id"
    Json payload;
    std::map<QString, Json> blocksByHandle; // payload blocks by "b"
    Json proofBlocks;                       // the proof's "blocks" object
    JsonList sourceHealth;
    JsonList savedSourceReviews;
};

// --- Relation filters --------------------------------------------------------

// SOURCE_OBJECT_ASPECT and ACTION_OCCURRENCE relations.
JsonList associationEdgeRelations(const JsonList& relations);
JsonList possibleDuplicateRelations(const JsonList& relations);
// POSSIBLE_DUPLICATE relations of occurrence kind DIRECT_ACTION.
JsonList directActionDuplicateRelations(const JsonList& relations);
// Every relation but POSSIBLE_DUPLICATE (a missing relation stays).
JsonList nonDuplicateRelations(const JsonList& relations);
JsonList actionOccurrenceRelations(const JsonList& relations);
JsonList relationshipsMatchingEdge(const JsonList& relationships, const QString& left, const QString& right,
                                   const QString& relation);
// The proofs whose "time" object has a non-empty list of objects as "refs".
JsonList proofsWithTimeRefs(const JsonList& proofs);

// --- Pairs and flags that current sources prove -----------------------------

// One UNRESOLVED_IDENTITY record per pair whose two endpoints resolve and
// are proven, left side first.
JsonList unresolvedIdentityRecords(const JsonList& unresolvedPairs, const SourceEdgeTables& tables);
// The review flags whose every evidence entry quotes a catalog block that a
// fresh saved source review covers whole.
JsonList locatedReviewFlags(const JsonList& reviewFlags, const Json& proofBlocks,
                            const std::map<QString, Json>& blocksByHandle, const JsonList& savedSourceReviews);

// --- Citations of one side's source command ---------------------------------

// DIRECT "date" or "requirement" evidence whose excerpt is the command.
JsonList directCommandEvidence(const JsonList& evidence, const QString& command);
// Fresh reviews of the member's course at the citation tuple.
JsonList citingSavedSourceReviews(const JsonList& savedSourceReviews, const Json& member, const QStringList& tuple);
// Fresh reviews at the tuple's source and version whose excerpt is the quote.
JsonList currentContextReviews(const JsonList& savedSourceReviews, const QStringList& tuple, const QString& quote);
// A DIRECT "name" entry at the tuple quoting the object dimension's reference.
bool hasOwnNameCitation(const JsonList& evidence, const QStringList& tuple, const Json& objectDimension);
// An action evidence entry at the tuple's evidence and location quoting the
// command; its source and version are not read.
bool hasExplicitActionCitation(const JsonList& actionEvidence, const QStringList& tuple, const QString& command);
bool hasPeriodActionTimeBinding(const JsonList& actionTimeEvidence, const QStringList& tuple, const QString& command);

// --- Tests of one reference of an edge proof ---------------------------------

// A field proof entry of the field and block whose quote equals the quote
// (dimension "time") or contains it (any other dimension).
bool hasFieldProof(const JsonList& fieldProof, const QString& field, const QString& block, const QString& dimension,
                   const QString& quote);
// An evidence or period record at the proof block (any field for
// "period_action_time") whose raw quote, or else excerpt, contains the quote.
bool hasItemEvidenceForBlock(const JsonList& records, const QString& field, const Json& proofBlock,
                             const QString& quote);
// Some block of the candidate's proof list comes from the proof block's source.
bool hasContextSource(const QStringList& candidateProof, const Json& proofBlocks, const Json& proofBlock);

} // namespace fw
