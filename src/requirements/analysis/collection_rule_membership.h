#pragma once

// Which requirement items a grading-category collection rule covers. The
// rule itself names no items, so membership is decided conservatively: an
// item belongs only when its own accepted name is quoted from a row of a
// captured table, under a heading naming the category, whose first column
// is an assignment-type column, and the same document names the category
// in exactly one fresh block. Any open issue, exception wording, ambiguous
// table or weight, or explicit target list stops the search; an item with
// its own exception statement is left out and the statement is recorded.

#include "core/json_document.h"
#include "evidence_selection.h"

#include <QString>
#include <QStringList>

namespace fw {

// True when the record still carries something unsettled: `source_gap`,
// `source_stale` or `interpretation_policy_pending` set true, any
// `context_exceptions`, `conflicts` or `wire_field_conflicts`, or a
// conflicted entry of its `field_verification` (else `field_results`).
bool hasOpenIssues(const Json& record);

struct CollectionRuleInputs {
    Json candidateHistory;
    QString quote; // the rule block's excerpt
    JsonList categoryExceptions;
    int weightBlockCount = 0;
    QString category;
    QString wordPattern;
    QString courseID;
    JsonList items;
    JsonList capturedBlocks;
    LocateBlock fresh;
};

struct CollectionRuleMembers {
    QStringList memberIDs; // in item order
    JsonList memberEvidence;
};

// The members of the rule. Exception statements about an item that would
// otherwise be a member are appended, each once, to `sourceContext`, and to
// `exceptions` when they name the category.
CollectionRuleMembers collectionRuleMembers(const CollectionRuleInputs& inputs, JsonList& sourceContext,
                                            JsonList& exceptions);

} // namespace fw
