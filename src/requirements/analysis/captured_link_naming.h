#pragma once

// Whether a link on a captured official page names a requirement candidate:
// the block holding the link is a fresh part of the candidate's proof, the
// candidate's name evidence quotes the link text (or a qualified form of
// it) once, and the page, read again from its saved HTML, holds exactly one
// anchor with that text, target and target pin.

#include "core/json_document.h"

#include <QDateTime>
#include <map>

namespace fw {

bool isCapturedLinkNamingCandidate(const Json& candidate, const Json& linkOccurrence, const Json& capturedCandidates,
                                   const Json& contextMap, const Json& capturedBlocks, const QDateTime& now,
                                   const std::map<QString, Json>& candidatesByID, const JsonList& sourceReviews,
                                   const JsonList& capturedPages);

} // namespace fw
