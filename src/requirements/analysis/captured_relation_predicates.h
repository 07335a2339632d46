#pragma once

// The tests of the captured document relation analysis (links to reviewed
// objects, documents naming each other, aliases, dependent preparation,
// named definitions, shared requirement inheritance, disagreeing dates of
// one object) and of the validation of saved automatic source reviews.
// Filters keep input order; existence tests are false and all-tests true
// on an empty list. Exact, case-sensitive string comparisons throughout.

#include "core/json_document.h"

#include <QString>
#include <QStringList>
#include <map>
#include <string>
#include <vector>

namespace fw {

JsonList matchingVisibleLinks(const JsonList& links, const QString& text, const QString& target);
JsonList activeRecordsWithRole(const JsonList& records, const QString& role);
bool hasDifferingValues(const JsonList& first, const JsonList& second);
bool sharesActionReference(const JsonList& references, const Json& actionRecord);
bool hasDirectRequirementEvidence(const JsonList& entries);
bool hasDirectRequirementAtActionLocation(const JsonList& entries, const QString& actionLocation);
bool hasNameEvidenceWithExcerpt(const JsonList& entries, const QString& excerpt);
bool hasSourceEntryForLink(const JsonList& sources, const QString& s, const Json& link);
bool hasRecordWithValues(const JsonList& records, const QString& firstValue, const QString& secondValue,
                         std::string_view firstKey, std::string_view secondKey);
JsonList allEvidenceEntries(const JsonList& records);
bool agreeOnKeys(const std::vector<std::string>& keys, const Json& left, const Json& right);
bool allProofsInclude(const QStringList& identifiers, const std::map<QString, Json>& recordsByID, const QString& proof);
bool allDirectNameEvidence(const JsonList& entries);
bool allUnsupportedCourseEvents(const JsonList& candidates);
bool allNameEvidenceNaming(const JsonList& entries, const QString& name);

} // namespace fw
