#pragma once

// The date quotes that a source period's action-time evidence points to at
// another place of the same source version, and the key tests used for it.

#include "read_model.h"

#include <optional>

namespace fw {

// Absent: the period is shown under its own role. A list (maybe empty): the
// excerpts of the item's DIRECT date evidence that the period's action-time
// and binding evidence both cite at a place read with content.
std::optional<QStringList> actionTimeEvidenceQuotes(const Json& period, const Json& item, const JsonList& provenance);

// Every key has a known text; true for no keys.
bool allKeysKnown(const QStringList& keys, const Json& document);
// Every key absent in both or equal in both; true for no keys.
bool knownTextsAgree(const QStringList& keys, const Json& first, const Json& second);

bool hasContextEvidenceForQuote(const JsonList& evidence, const Json& period, const QString& quote);
bool hasDirectEvidenceForQuote(const JsonList& evidence, const Json& period, const QString& quote);

} // namespace fw
