#pragma once

// Reads the review inputs that the isolated requirement profile lists:
// saved receipts of earlier read-only Canvas reads (assignments, one quiz)
// and saved copies of official course text with selected passages. Each
// receipt is proven to be the pinned file, of a course of the profile, read
// through the read-only client from the course's own address (or of the
// saved-text contract), and becomes saved source rows. Rows say what the
// platform or the text showed and when; they never claim a completion the
// saved record does not state, and never permit creating or completing a
// task.
//
// Fails closed and whole: the first failed check gives the corrupt-file
// error (code 259) with no detail; a refused path (257), an unreadable file
// and unparsable JSON keep their own errors. No partial result, no write.

#include "core/json_document.h"
#include "platform/read_error.h"

#include <QDateTime>
#include <QString>

namespace fw {

// The saved source rows, in review input order and, within an input, in
// payload or selection order.
ReadResult<JsonList> readSavedReviewInputs(const QString& requirementRoot, const Json& profile,
                                           const QDateTime& referenceTime);

// The largest receipt file read, and the most review inputs a profile names.
inline constexpr qint64 largestReviewReceiptBytes = 2'000'000;
inline constexpr int mostReviewInputs = 80;

} // namespace fw
