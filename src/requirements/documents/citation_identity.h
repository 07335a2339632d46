#pragma once

// How a record names the captured text it cites, and the small tests that
// compare two such names. A citation names its source version "version";
// block and saved-review records name it "source_version".

#include "core/json_document.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace fw {

// The record's `source_id`, `version`, `evidence_id` and `location_id` texts,
// in that order (the empty text for an absent or non-text value). Two
// records cite the same place exactly when these lists are equal.
QStringList citationIdentity(const Json& record);

// A new citation object of an evidence or quote record: `source_id`,
// `evidence_id`, `location_id`, `excerpt`, `source_url` and `observed_at`
// copied as they are (JSON null when absent), and `version` from the record's
// `source_version` (JSON null when absent).
Json citationRecord(const Json& entry);

// The set of a pair decision's `left_member_id` and `right_member_id` texts;
// one member when both are the same.
QSet<QString> pairMemberSet(const Json& decision);

// For each of `source_id`, `version` and `evidence_id` the candidate's text is
// not empty and the record's text equals it.
bool sharesSourceVersionEvidence(const Json& record, const Json& candidate);

// The record's four citation texts are all non-empty and some provenance
// entry, read "SUCCESS_WITH_CONTENT", carries the same four.
bool hasReadSourceBacking(const Json& record, const JsonList& provenanceEvidence);

// The quote is not empty and some owned reference of the member has that
// field and exactly that quote.
bool hasOwnedReference(const QString& field, const QString& quote, const JsonList& ownedReferences,
                       const QString& memberID);

} // namespace fw
