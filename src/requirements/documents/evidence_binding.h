#pragma once

// Binding a candidate's evidence citations to the captured blocks they
// quote. A citation binds only to a fresh block of the same course with the
// same evidence and location that really contains the quote, and to exactly
// one such block; one citation that does not bind leaves the whole list
// unbound, and the statement it was meant to prove is withheld.

#include "core/json_document.h"

#include <optional>
#include <string_view>

namespace fw {

// The location of a citation of the captured document's title.
inline constexpr std::string_view kMetadataTitleLocation = "metadata:title";

// The blocks, in order, that one citation can bind to (a title citation is
// not compared by location and quotes the block's `name`).
JsonList blocksMatchingCitation(const JsonList& blocks, const Json& context, const Json& citation,
                                bool isTitleCitation);

// One bound block per citation, in order, or nothing when the list is empty
// or any citation does not bind. A title citation binds to the first of its
// blocks (all of one source version) with `location_id` "metadata:title",
// `excerpt` its name and `metadata_proof` true.
std::optional<JsonList> bindEvidenceCitations(const JsonList& citations, const Json& context, const JsonList& blocks);

// Some record has the citation's `evidence_id`, a value under recordKey equal
// to the citation's under citationKey, and an `excerpt` containing text.
bool hasMatchingEvidenceCitation(const JsonList& records, const Json& citation, const QString& text,
                                 std::string_view recordKey, std::string_view citationKey);

} // namespace fw
