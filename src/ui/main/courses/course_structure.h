#pragma once

// The read-only course structure panel of an expanded course: the syllabus
// sources the engine selected, the grading structure, the rule sections,
// the items that need the student's review and the Canvas category
// associations, straight from one course intelligence document. It
// computes nothing: no grade, no weight normalisation, no task.

#include "course_rule_sections.h"

#include <QList>
#include <QString>
#include <optional>

namespace fw {

// The "grading_structure" sub-document, an empty one when absent.
Json gradingStructure(const Json& data);

// The references of "source_references" whose "id" is listed in
// "selected_source_ids", in the order of the references.
JsonList selectedSources(const Json& data);

struct GradingComponentRow {
    QString name;
    std::optional<QString> weight;
    std::optional<QString> reviewBadge; // orange
    QString evidenceLabel;
    QString sourceText; // selectable
    std::optional<SourceLinkText> source;

    bool operator==(const GradingComponentRow&) const = default;
};

struct UnresolvedItemRow {
    QString message; // orange
    std::optional<QString> sourceText;
    std::optional<SourceLinkText> source;

    bool operator==(const UnresolvedItemRow&) const = default;
};

// Shown only when at least one syllabus source is selected.
struct SyllabusBlock {
    QList<SourceLinkText> sourceLinks; // selected sources with an https link
    std::optional<QString> staleNote;  // orange
    QString gradingTitle;
    QList<GradingComponentRow> components;
    std::optional<QString> noComponentNote;
    std::optional<QString> bonusNote;
    CourseRuleSections rules;

    bool operator==(const SyllabusBlock&) const = default;
};

struct UnresolvedDisclosure {
    QString label; // tinted orange
    QList<UnresolvedItemRow> rows;

    bool operator==(const UnresolvedDisclosure&) const = default;
};

struct CategoryAssociationDisclosure {
    QString label;
    QString explanation;
    QStringList titles;

    bool operator==(const CategoryAssociationDisclosure&) const = default;
};

struct CourseStructureTexts {
    QString title;
    ToneText badge;
    // Exactly one of these two is set.
    std::optional<QString> noSyllabusNote;
    std::optional<SyllabusBlock> syllabus;
    std::optional<UnresolvedDisclosure> needsReview;
    std::optional<CategoryAssociationDisclosure> associations;
    std::optional<QString> discoveryNote;
    QString footer;

    bool operator==(const CourseStructureTexts&) const = default;
};

CourseStructureTexts courseStructureTexts(const Json& data);

} // namespace fw
