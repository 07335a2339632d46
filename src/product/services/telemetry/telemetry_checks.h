#pragma once

// The narrow rules every usage record must pass before it is queued, kept
// or sent: version and build texts, identifiers, hour buckets, and which
// optional fields an event may carry.

#include "product/services/telemetry/product_records.h"

#include <QDateTime>

namespace fw {

// "1.2.3" or "1.2.3-beta1"; anything else becomes "0.0.0".
QString sanitizedVersion(const QString& text);
// "42" or "42-ci7"; anything else becomes "0".
QString sanitizedBuild(const QString& text);
// A UTC hour ("2026-09-14T09:00:00Z") at most a day ahead of now and at
// most 30 days before it.
bool isHourBucket(const QString& text, const QDateTime& now);
// A fresh random identifier in lower case.
QString newLowercaseUUID();

bool isValidEvent(const ProductEvent& event, const QDateTime& now);
// `redacted` is the message after the outgoing redaction; a valid message
// is already redacted, so it must equal it.
bool isValidFeedback(const ReviewedProductFeedback& feedback, const QString& redacted, const QDateTime& now);

} // namespace fw
