#pragma once

// The final decoration of the relation display groups: each group's lane,
// grading aspects, requirement aspects and display warnings; and the small
// checks and lookups the relation display projection assembles groups with.

#include "core/json_document.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

namespace fw {

// True when the test holds for every identifier (true for none); stops at
// the first miss. An exception of the test passes through.
bool allIdentifiersSatisfy(const QStringList& identifiers, const std::function<bool(const QString&)>& test);

// The member of each identifier, in list order, repetitions kept; an
// identifier without a member is left out.
JsonList membersForIdentifiers(const QStringList& identifiers, const std::map<QString, Json>& membersByID);

// The annotations that flag a possible duplicate of, or the same instance
// as, one of the members.
JsonList duplicateConcernAnnotations(const JsonList& annotations, const QSet<QString>& memberIDs);

// The review explanation texts of one member (the provisional course review
// of the requirement documents), handed in by the display projection.
using ReviewItemsOfMember = std::function<QStringList(const Json& member)>;

// The groups in the same order, each with `lane`,
// `source_object_grading_aspects`, `requirement_aspects` and
// `display_warnings` set.
JsonList annotateRelationDisplayGroups(const JsonList& groups, const QSet<QString>& sourceContextReviewIDs,
                                       const ReviewItemsOfMember& reviewItems);

} // namespace fw
