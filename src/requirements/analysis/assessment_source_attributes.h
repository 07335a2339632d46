#pragma once

// The grading-rule facts the engine proposes about assessments, kept only
// when they are re-derived from the candidates' own evidence and fresh
// captured blocks: what kind of grading material each fact is (a rubric, a
// question-and-points table, or a requirement on a page of a PDF) and which
// requirement item, if any, demonstrably owns it. Nothing here grants a
// permission; a requirement found in a document is always held for review.

#include "core/json_document.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace fw {

// "RUBRIC", "QUESTION_POINTS" or nothing. A text holding "%" is never
// either (a percentage belongs to category weights). A search that could
// not finish also gives nothing: see rubricTableKindSettled.
std::optional<QString> rubricTableKind(const QString& text);

// rubricTableKind, and whether every search it needed finished. An
// unsettled answer must not be taken for "no table".
struct RubricTableKind {
    std::optional<QString> kind;
    bool settled = true;
};
RubricTableKind rubricTableKindSettled(const QString& text);

// The "located-assessment-source-attribute-1" objects of the document's
// `source_attributes`, followed by the collection rules of its grading
// categories. Never throws; a candidate or evidence that fails a rule is
// left out.
JsonList buildAssessmentSourceAttributes(const Json& document, const JsonList& capturedBlocks, const QDateTime& now);

} // namespace fw
