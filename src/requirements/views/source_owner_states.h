#pragma once

// Who may show a source passage that several requirement members claim:
// only a validated saved action-occurrence display that proves the two
// claimants describe the same action settles it; anything else leaves the
// passage competing and neither member shows it.

#include "read_model.h"

#include <QHash>
#include <optional>

namespace fw {

// The id of the member that carries the full passage, or nothing.
std::optional<QString> validateSavedRelationDisplay(const QStringList& claimants, const std::optional<Json>& display,
                                                    const JsonList& items, const JsonList& adjudications);

// The member's source-text records with their owner states restated.
std::vector<TextRecord> assignSourceOwnerStates(const std::vector<TextRecord>& records,
                                                const QHash<QStringList, QStringList>& claimantsByKey,
                                                bool ownerIdRepeated, const std::optional<Json>& display,
                                                const JsonList& items, const JsonList& adjudications,
                                                const QString& ownerId);

// The record's values for the keys, the empty text for an absent one.
QStringList fieldValuesForKeys(const TextRecord& record, const QStringList& keys);

} // namespace fw
