#pragma once

// Small pure operations on excerpts and evidence records that the analyses
// of captured official sources share: literal uniqueness and whole-word
// tests of a quote, the citation objects that travel with a located fact,
// the identity of an action's location, the freshness proof of a DIRECT
// quote, the comparison of two dated values, and HTML character references.
// None of them throws, keeps state or touches a file.

#include "core/json_document.h"

#include <QString>
#include <QStringList>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// The needle is not empty, a literal case-sensitive search finds it, and a
// second search starting one Unicode scalar after the first match's start
// finds nothing (so overlapping occurrences count).
bool occursExactlyOnce(const QString& needle, const QString& text);

// occursExactlyOnce, and the occurrence has no word character (\w) right
// before or after it.
bool occursOnceAsWord(const QString& needle, const QString& text);

// The text split at Unicode whitespace, empty pieces dropped, joined with
// one blank and lowercased: how names of categories and headings compare.
QString normalizedWords(const QString& text);

// The record has the key, and its value is not an empty object (asObject)
// or empty array (otherwise); a value of another kind counts as content.
bool hasContent(const Json& record, std::string_view key, bool asObject);

// Letters, marks and numbers (general categories L, M, N).
bool isWordScalar(char32_t scalar);

// The first literal occurrence of the needle neither follows nor precedes
// a word scalar. Only the first occurrence is examined.
bool containsWholeWord(const QString& needle, const QString& text);

// {source_id, version (from source_version), evidence_id, location_id,
// excerpt}, each the record's text (empty when absent).
Json evidenceCitation(const Json& record);

// The citation's members plus `field`, `relation_type`, `observed_at`, and
// `source_url` unchanged (JSON null when absent).
Json locatedEvidence(const Json& record, const QString& field, const QString& relationType);

// The record reduced to the listed keys it has.
Json selectingKeys(const Json& record, const std::vector<std::string>& keys);

// "action-location:" + SHA-256 of the canonical text of the record's
// `source_id`, `version`, `evidence_id` and `location_id`; empty when one of
// them is not a non-empty text.
QString actionLocationIdentity(const Json& record);

// A DIRECT evidence item of an allowed field, at the location, whose
// excerpt holds the quote, confirmed by a fresh source review of the same
// course, source, version, evidence and location that holds the quote
// exactly once. False for an unknown candidate, an empty quote, or a
// candidate marked as a source gap or stale.
bool hasFreshDirectEvidence(const QString& candidateID, const QString& quotedText, const QString& locationIdentity,
                            const QStringList& allowedFields, const std::map<QString, Json>& candidatesByID,
                            const JsonList& sourceReviews);
bool hasFreshDirectRequirementEvidence(const QString& candidateID, const QString& quotedText,
                                       const QString& locationIdentity, const std::map<QString, Json>& candidatesByID,
                                       const JsonList& sourceReviews);

// Both records hold `value` and the sorted-key JSON texts of the two values
// differ; false when either lacks one or cannot be written.
bool jsonValuesDiffer(const Json& left, const Json& right);

// The six named references (&amp; first, so an escaped reference is decoded
// twice) and decimal or lowercase-x hexadecimal numeric references of
// Unicode scalars; every other reference stays as written.
QString decodeHTMLEntities(const QString& text);

} // namespace fw
