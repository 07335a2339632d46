#pragma once

// Members that a direct source review adjudicated, pair by pair, as one
// student action are shown as one action-occurrence group. Every display
// group holding one of them is absorbed into the merged group; what those
// groups held besides stays behind in trimmed remainder groups. Groups of
// different lanes are never merged, an existing same-action relation is
// never split, and every absorbed group is kept, unchanged, in the history.

#include "core/json_document.h"

#include <QString>
#include <QStringList>
#include <map>
#include <utility>

namespace fw {

// The adjudication record of each unordered pair of member ids; the key is
// the two ids in ascending order (see unorderedPairKey).
using AdjudicationsByPair = std::map<std::pair<QString, QString>, Json>;
std::pair<QString, QString> unorderedPairKey(const QString& first, const QString& second);

struct MergedActionOccurrences {
    JsonList groups;
    JsonList navigationRelations;
    JsonList groupHistory;
};

// Never throws.
MergedActionOccurrences mergeAdjudicatedActionOccurrences(const JsonList& items, JsonList groups,
                                                          const AdjudicationsByPair& adjudicationsByPair,
                                                          JsonList navigationRelations, JsonList groupHistory);

// A JSON array of the texts, for the id lists these records carry.
Json textsJson(const QStringList& texts);

// The display warning every merged group ends with.
extern const char* const kDirectReviewMergeWarning;

} // namespace fw
