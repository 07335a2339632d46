#pragma once

// The candidate pass of the requirements document: what of the engine's
// candidate list the app may show. A candidate stays a candidate awaiting
// confirmation, never a task; one that breaks that rule refuses the whole
// document. Candidates whose sources changed or can no longer be shown are
// withdrawn, stale ones stay marked stale, personal platform records are
// bound again to exact captured wording, personal results that cannot be
// verified now are demoted, and each candidate's date and interpretation
// context is rebuilt.

#include "core/json_document.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <optional>

namespace fw {

// The engine's source health records by "source_id".
using SourceHealthIndex = QHash<QString, Json>;

struct CandidateAdmissionInputs {
    const Json& profile;
    const QSet<QString>& courses;
    const JsonList& blocks;
    const SourceHealthIndex& sourceHealth;
    const JsonList& scheduleEntries;
    QDateTime referenceTime;
    // The engine output as the assembly holds it at this point.
    const Json& document;
};

// The admitted candidates in input order, appending the pass's gap records;
// nothing when a candidate breaks the authority rules.
std::optional<JsonList> admitRequirementCandidates(const JsonList& candidates, const CandidateAdmissionInputs& inputs,
                                                   JsonList& gaps);

// Whether the evidence may still support the candidate; sets `stale` when
// its source is past its freshness.
bool isEvidenceSourceUsable(const Json& evidence, const SourceHealthIndex& sourceHealth, const Json& candidate,
                            const QDateTime& referenceTime, bool& stale);

// The seven days beyond which a source never counts as fresh.
inline constexpr double kLongestSourceFreshnessSeconds = 604800;

} // namespace fw
