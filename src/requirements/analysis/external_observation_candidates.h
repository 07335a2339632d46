#pragma once

// Due-date candidates from accepted external platform observations: one per
// observed row that quotes exactly one due value, with one calendar day and
// one clock time, inside an availability text that really says "due". A
// candidate records what the platform showed and when; its zone stays
// unknown, its instants empty, no personal state is claimed and no task may
// be made from it. Rows that say nothing usable give nothing. Never fails.

#include "core/json_document.h"

namespace fw {

// Results in input order, rows in list order.
JsonList externalObservationCandidates(const JsonList& observationResults);

// The candidates of one result's rows.
JsonList externalRowCandidates(const JsonList& rows, const Json& result, std::int64_t courseID);

} // namespace fw
