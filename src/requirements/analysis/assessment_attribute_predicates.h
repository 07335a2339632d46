#pragma once

// The evidence selections of the assessment source attribute builder: the
// grading-rule analysis (a category named by a heading of an official
// source, its rule statements, percentage rows, earlier paragraphs and
// exception statements) and the linked-source analysis (links whose both
// sides are read, verified and located). Filters keep input order; the
// existence tests stop at the first hit, the all-test at the first miss.
// Nothing here changes its inputs; a failure of `locate` passes through.

#include "core/json_document.h"
#include "evidence_selection.h"

#include <QString>
#include <QStringList>

namespace fw {

// DIRECT `grading_category` entries whose excerpt and located heading are
// folded-equal to the category, and which the field result cites.
JsonList categoryHeadingEvidence(const JsonList& entries, const QString& categoryName, const LocateBlock& locate,
                                 const QString& courseID, const Json& gradingCategoryResult);

// A locatable DIRECT `name` entry citing the very same heading, also cited
// by the `name` field result.
bool hasNameEvidenceForHeading(const JsonList& entries, const Json& headingEntry, const LocateBlock& locate,
                               const QString& courseID, const Json& nameResult);

bool isListedSourceVersion(const JsonList& sourceVersions, const Json& headingEntry);

// Every listed version has a health record read "SUCCESS_WITH_CONTENT" and
// `fresh` the boolean true; true for no versions.
bool allSourceVersionsFresh(const JsonList& sourceVersions, const Json& sourceDocument);

JsonList blocksOfSameEvidence(const JsonList& blocks, const QString& courseID, const Json& citation);
JsonList blocksInSourceVersions(const JsonList& blocks, const QString& courseID, const JsonList& sourceVersions);
JsonList categoryExceptionBlocks(const JsonList& blocks, const QString& categoryName, const QString& categoryWordPattern);
JsonList categoryPercentRows(const JsonList& blocks, const QString& percentRowPattern, const LocateBlock& locate,
                             const QString& courseID);
JsonList precedingParagraphsUnderHeading(const JsonList& blocks, const QString& heading, const Json& anchorLocation,
                                         const LocateBlock& locate, const QString& courseID);
JsonList categoryHeadingBlocks(const JsonList& blocks, const QString& courseID, const Json& citation,
                               const QString& categoryName, const LocateBlock& locate);
JsonList memberSourceBlocks(const JsonList& blocks, const QString& courseID, const Json& referenceBlock,
                            const JsonList& sourceVersions);
JsonList memberExceptionBlocks(const JsonList& blocks, const Json& member, const QString& categoryName,
                               const QString& categoryWordPattern);
bool containsEqualDocument(const JsonList& documents, const Json& document);

JsonList verifiedLinkedSourceCoverage(const JsonList& records, const QString& courseID, const JsonList& blocks,
                                      const LocateBlock& locate);
JsonList linksCoveringCitation(const JsonList& records, const Json& citation);
JsonList parentSideBlocks(const JsonList& blocks, const Json& record, const QStringList& locationIDs,
                          const LocateBlock& locate, const QString& courseID);
JsonList linkedSideBlocks(const JsonList& blocks, const Json& record, const LocateBlock& locate, const QString& courseID);

// "(?i)\b(?:except|unless|instead|override|optional)\b|\bonly if\b|\bnot required\b"
extern const QString gradingExceptionPattern;

// A source attribute candidate the engine offers as a grading rule that
// claims neither a formal task nor canonical standing.
bool isGradingRuleCandidate(const Json& candidate);

} // namespace fw
