#pragma once

// The selections the period projection makes over a candidate's periods,
// citations and captured rows. Every operation reads keys, keeps the input
// order and never fails: a malformed record simply does not match.

#include "core/json_document.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>
#include <QTimeZone>
#include <optional>

namespace fw {

JsonList citationRowsInCourse(const JsonList& rows, const Json& citation, const Json& candidate);
JsonList citationVersionRows(const JsonList& rows, const Json& citation);
JsonList freshContractRecordsOfCandidate(const JsonList& records, const Json& reference);
// `referenceKey` is the seven texts of the reference period's local date.
JsonList otherUnconfirmedLocalDatePeriods(const JsonList& periods, const QStringList& referenceKey);
JsonList excludedOccurrencesOf(const JsonList& periods, const Json& reference);
// The start of each period's day in the calendar zone, for the periods that
// name one.
QList<QDateTime> periodDates(const JsonList& periods, const QTimeZone& calendarZone);
JsonList fullCreditCutoffPeriods(const JsonList& periods, bool requireCurrentContract);
JsonList reducedCreditCutoffPeriods(const JsonList& periods, bool requireCurrentContract);
bool hasSemanticContract(const JsonList& records);
bool hasUnsettledQualification(const JsonList& records);

// (`evidence_id`, `location_id`, `excerpt`) of each row.
QList<QStringList> evidenceRowKeys(const JsonList& rows);
JsonList rowsWithEvidenceKeyIn(const JsonList& rows, const QList<QStringList>& keys);
JsonList reducedCreditStatementRows(const JsonList& rows);
JsonList inclusiveBoundaryRows(const JsonList& rows);
JsonList explicitFinalCutoffPeriods(const JsonList& periods, const Json& bindingContext, const JsonList& blocks);
JsonList alternativeEventPeriods(const JsonList& periods);

std::optional<Json> firstRecordWithValue(const JsonList& records, std::string_view key, const QString& value);
// The first record with the `candidate_id` of other[index]; nothing for an
// index outside the other list.
std::optional<Json> recordOfSameCandidate(const JsonList& records, const JsonList& other, qsizetype index);
// Some date citation is backed by a row of its place and version that
// states a replacement and does not deny one. A search that runs out of
// time proves nothing.
bool citesStatedReplacement(const JsonList& citations, const JsonList& rows);

} // namespace fw
