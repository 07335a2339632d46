#pragma once

// Which citations prove the year of a date. Course pages carry years that
// say nothing about when work is due (a last-updated stamp, a copyright
// line, a year inside a link or an address); a date keeps its year only when
// a cited line that is no such stamp names it.

#include "core/json_document.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace fw {

// A line proves the year when, with links and addresses removed, it holds no
// publication, capture or copyright phrase, names the year as a whole
// number, and holds a letter or an ISO date. A pattern search that runs out
// of time proves nothing.
bool isYearEvidenceLine(const QString& line, std::int64_t year);

// The citations, in order and each once, that bind alone, whose block does
// not open with a publication phrase, and one of whose lines proves the year.
JsonList yearProvingCitations(std::int64_t year, const JsonList& citations, const Json& context,
                              const JsonList& blocks);

// Nothing without a year; else the proving citations among the period's
// `binding_evidence`.
std::optional<JsonList> bindingYearEvidence(std::optional<std::int64_t> year, const Json& sourcePeriod,
                                            const Json& context, const JsonList& blocks);

} // namespace fw
