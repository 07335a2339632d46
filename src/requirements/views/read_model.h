#pragma once

// The read model every requirement view shares: the identified row, the
// document's display time zone and reference time, the rows of course
// coverage and platform observations, the evidence identity keys and text
// records. Known texts come from requirements/documents (one rule for the
// document services and the views alike).

#include "core/json_document.h"
#include "requirements/documents/evidence_row_matching.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <vector>

namespace fw {

// A dictionary from text to text: dated source rows, field evidence rows
// and source-text records.
using TextRecord = QMap<QString, QString>;

// One identified row of a list the views show. Ids are not made unique.
struct RequirementViewRow {
    QString id;
    Json item;
    bool operator==(const RequirementViewRow&) const = default;
};

// "source_id", "version", "evidence_id", "location_id".
const QStringList& evidenceIdentityKeys();

// The known display_timezone when it names a zone, else the machine's zone.
QTimeZone displayTimeZone(const Json& document);
// The known display_reference_time (internet date-time, whole seconds),
// else `now`.
QDateTime displayReferenceDate(const Json& document, const QDateTime& now);
QDateTime displayReferenceDate(const Json& document);

std::vector<RequirementViewRow> courseCoverageRows(const Json& document);
std::vector<RequirementViewRow> sourceObservationRows(const Json& document);

// A text record as a JSON object of strings, for the JSON readers.
Json anyValuedDictionary(const TextRecord& record);

// Reading rules shared by the views.
// Flag: only the boolean true.
bool isFlagSet(const Json& document, std::string_view key);
// The known text, or the empty text.
QString knownOrEmpty(const Json& document, std::string_view key);
// Both known texts absent, or both present and equal.
bool agreeOnKey(const Json& left, const Json& right, const QString& key);
// The list of texts: an array of strings only, else empty.
QStringList textList(const Json& document, std::string_view key);
// The value under the key, read as a list of records (empty otherwise).
JsonList recordList(const Json& document, std::string_view key);
// The records at a path of objects ending in a list of records.
JsonList provenanceEvidence(const Json& item);

} // namespace fw
