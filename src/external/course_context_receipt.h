#pragma once

// The receipt of a verified course context: one small file per context in
// <data location>/Fernwhistle/CourseContexts/<key>.json, so that a later
// visit can go straight back to the remembered course page. Private files
// (0600 in a 0700 folder), written atomically, read through the bounded
// reader; a damaged, stale or foreign file reads as no receipt.

#include "core/json_document.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <stdexcept>

namespace fw {

// The 21 keys of a VERIFIED receipt, or nothing when the probe does not
// verify the connection's course context.
std::optional<Json> buildCourseContextReceipt(const Json& connection, const Json& probe, const Json& storedReceipt,
                                              bool observedOfficialLaunch, bool reentered, bool selectedFromList,
                                              bool officialRetryUsed, const QDateTime& now);

std::optional<QString> courseContextReceiptPath(const Json& connection);

// The usable stored receipt, or an empty object.
Json loadCourseContextReceipt(const Json& connection);

class ReceiptWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the receipt when it belongs to the connection and fits in 16,384
// bytes; silently skips it otherwise. Throws ReceiptWriteError when the
// folder or file cannot be written.
void writeCourseContextReceipt(const Json& receipt, const Json& connection);

// A copy that can never be used again, recording why.
Json invalidatedCourseContextReceipt(const Json& receipt, const QString& reason);

// UTC, whole seconds: "2026-03-05T14:00:00Z".
QString internetDateTimeText(const QDateTime& time);

} // namespace fw
