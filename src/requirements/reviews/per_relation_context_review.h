#pragma once

// A model response that asked for more context may support a typed action
// adjudication only through an independent, saved per-relation context
// review that answered every request for every relationship from frozen
// source text that is still current. No reason when the review is not
// needed or holds; otherwise the one reason of the first failed check.

#include "core/json_document.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace fw {

std::optional<QString> validatePerRelationContextReview(const QString& proposalHash, const JsonList& relationships,
                                                        const Json& envelope, const Json& proofBlocks,
                                                        const Json& document, const Json& provenance);

// Every listed key holds a text that is non-empty after trimming white
// space and line ends (true for no keys).
bool hasNonEmptyTexts(const std::vector<std::string_view>& keys, const Json& record);

// The entry at position i binds the i-th relationship, the fixed assertion
// boundary and the request ids.
bool isRelationContextEntryBound(const Json& entry, std::size_t position, const JsonList& relationships,
                                 const QStringList& requestIds);
// Exactly the keys "block" and "quote", both non-empty after trimming.
bool isAccountingEvidenceItem(const Json& item);
// The quote stands exactly once (non-overlapping) in its block's current text.
bool isEvidenceQuoteBound(const Json& item, const std::map<QString, QString>& currentTexts);

} // namespace fw
