#pragma once

// Three steps of the requirements document rest on these selections: the
// one period that agrees with an action time binding, the applicability of
// a requirement that concerns every registered team once the student's
// membership of exactly one course group was observed, and the pending
// evidence segments that overlap a candidate's current located evidence.

#include "core/json_document.h"

#include <QList>
#include <QString>

namespace fw {

JsonList periodsOfTimeBinding(const JsonList& periods, const QString& localDate, const Json& bindingRecord,
                              const QString& timeBinding);

// Each candidate unchanged, or with its `applicability` re-decided from the
// official "all registered teams" scope and the observed group membership.
// Only the membership observation written by an earlier step is read; the
// personal disposition record this build writes carries none, so this
// step can only take back a claim, never make one from this build's review.
JsonList confirmGroupMembershipApplicability(const JsonList& candidates, const JsonList& evidenceRows,
                                             const JsonList& membershipCandidates);
JsonList allRegisteredTeamsScopeCitations(const JsonList& citations, const JsonList& evidenceRows,
                                          const Json& candidate);
JsonList fulfilledObservationRecords(const JsonList& candidates, const Json& candidate);

JsonList pendingEvidenceDependencies(const JsonList& checkpoints, const JsonList& evidenceRows, const Json& candidate);
JsonList segmentsOverlappingCandidateEvidence(const JsonList& segments, const JsonList& evidenceRows,
                                              const Json& candidate);
JsonList freshRowsOfSegment(const JsonList& evidenceRows, const Json& candidate, const Json& segment);

// Every offset from first through last at which the needle's scalars stand
// in the haystack; offsets that would reach outside it are never matches.
QList<qsizetype> scalarOccurrenceOffsets(qsizetype first, qsizetype last, const QList<uint>& haystack,
                                         const QList<uint>& needle);

} // namespace fw
