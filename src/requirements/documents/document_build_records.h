#pragma once

// Record operations of the requirements document build, the read-refresh
// transaction and the saved-review overlays: rows that repeat a citation,
// superseded periods, name citations, personal task keys, candidates whose
// source must be read again, binding fields of association inputs, and
// lookups by id, input binding or member pair.

#include "core/json_document.h"

#include <QStringList>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fw {

// The student's own platform rows that repeat the citation exactly.
JsonList personalPlatformRowsForCitation(const JsonList& rows, const Json& context, const Json& candidate,
                                         const Json& citation);
JsonList supersededPeriodEntries(const JsonList& entries, const Json& candidate);
// Some "name" citation quotes the name with no word character on either
// side (so "Unit 2 (Part A)" is found before a blank as well).
bool hasNameCitationQuotingName(const JsonList& citations, const QString& name);
bool lacksAllKeys(const std::vector<std::string>& keys, const Json& record);
JsonList candidatesCitingSource(const JsonList& candidates, const QString& sourceID);
// The complement: the candidates none of whose evidence cites the source.
JsonList itemsWithoutSourceEvidence(const JsonList& candidates, const QString& sourceID);
// Copies in which every candidate citing the source is marked as a source
// gap, its action unsupported and its applicability not current.
JsonList markCandidatesCitingSource(const JsonList& candidates, const QString& sourceID);

std::vector<std::pair<std::string, Json>> bindingFieldProjection(const std::vector<std::string>& keys,
                                                                 const Json& record);
bool allKeysHoldText(const std::vector<std::string>& keys, const Json& record);
JsonList recordsForIDs(const QStringList& ids, const JsonList& records);
std::optional<Json> firstRecordWithInputBinding(const JsonList& records, const Json& binding);
bool hasRecordForPair(const JsonList& pairRecords, const QStringList& ids);

} // namespace fw
