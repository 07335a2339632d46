#pragma once

// The record tests behind a saved direct source review's decisions: a pair
// side's time references belong to its member, stand in the member's own
// blocks and occur once in a reviewed quote, are backed by read evidence,
// and the member's period candidates are fresh, active and quoted. A test
// over every entry of a list holds for an empty list.

#include "core/json_document.h"

namespace fw {

JsonList directEvidenceForCandidate(const JsonList& evidence, const Json& candidate);
// Some binding entry of the candidate's own source, version and evidence,
// at its location, quotes its raw quote; a quote bound in another source
// never proves this one.
bool bindingEvidenceQuotes(const JsonList& bindingEvidence, const Json& candidate);
bool hasBoundNameObjectRef(const JsonList& objectRefs, const QString& memberID, const JsonList& directEvidence,
                           const JsonList& provenanceEvidence);
bool timeRefsOwnedBy(const JsonList& timeRefs, const QString& memberID);
// `side` is "left" or "right".
bool sideRefsOwnedByMember(const JsonList& refs, const Json& decision, const QString& side);
bool timeRefsBoundToBlocks(const JsonList& timeRefs, const JsonList& memberOwnedRefs, const QString& memberID,
                           const JsonList& sourceQuotes);
bool arePeriodCandidatesQuotedOnce(const JsonList& candidates, const JsonList& sourceQuotes);
bool arePeriodCandidatesQuoted(const JsonList& candidates, const JsonList& sourceQuotes);
bool timeRefsBackedByEvidence(const JsonList& timeRefs, const QString& memberID, const JsonList& candidates,
                              const JsonList& provenanceEvidence, const JsonList& directEvidence);
bool arePeriodCandidatesActionTimed(const JsonList& candidates, const JsonList& provenanceEvidence,
                                    const JsonList& timeRefs, const QString& memberID);
bool dateEvidenceQuotedByTimeRefs(const JsonList& entries, const JsonList& provenanceEvidence, const JsonList& timeRefs,
                                  const QString& memberID);

} // namespace fw
