#pragma once

// Bringing display groups up to date after the saved direct source reviews
// apply: each member's assessment metadata panel, the group's warnings
// from its members' review texts, groups of members that only share a
// position in one source list, and a lone course action backed only by a
// course rule moved to the background lane.

#include "core/json_document.h"
#include "requirement_services.h"

#include <QSet>
#include <QStringList>

namespace fw {

// The warning of members that point to one action or object candidate.
QString sharedSourceWarning();
// The warning of members that only share a position in one source list.
QString sourcePositionWarning();

JsonList ownedMetadataRecordsOfMember(const JsonList& attributes, const Json& member);
JsonList membersWithMetadataPanels(const JsonList& members, const JsonList& attributes);
JsonList presentableMetadataPanels(const JsonList& attributes, const QString& kind, const Json& item,
                                   const JsonList& evidenceCitations);
QStringList retainedWarnings(const QStringList& warnings, const QSet<QString>& dropped, const QStringList& kept);
JsonList refreshGroupDisplayContext(const JsonList& displayGroups, const JsonList& reviewAttributes,
                                    const JsonList& savedReviews, const RequirementServices& services);
bool anyEvidenceRowMatches(const JsonList& rows, const QStringList& keys, const Json& reference,
                           const QString& excerpt, const RequirementServices& services);
bool allReadEvidenceRowsMatch(const JsonList& rows, const QStringList& keys, const JsonList& firstRecords,
                              const JsonList& secondRecords, const RequirementServices& services);

} // namespace fw
