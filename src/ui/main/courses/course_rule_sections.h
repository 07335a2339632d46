#pragma once

// The lower half of the course structure panel: course requirements,
// special grading and course rules, syllabus assessment rules, required
// external platforms and the Canvas grading groups, each read from one part
// of the course document. Every disclosure starts closed.

#include "course_document_reading.h"
#include "ui/main/wording_tone.h"

#include <QList>
#include <QString>
#include <optional>

namespace fw {

// One requirement or rule record.
struct RequirementRowTexts {
    std::optional<QString> meetingLabel; // only for a known meeting type
    QString text;                        // "requirement_text", else "rule_text"; selectable
    std::optional<QString> reviewNote;   // orange
    std::optional<SourceLinkText> source;

    bool operator==(const RequirementRowTexts&) const = default;
};

RequirementRowTexts requirementRow(const Json& record);

// The records of the array under key whose "applicability" is exactly
// "applicable" and whose "confidence" is not "low", in document order.
JsonList applicableItems(std::string_view key, const Json& document);

struct RequirementsSection {
    QString title;
    QList<RequirementRowTexts> rows;                // the first two
    std::optional<QString> remainingLabel;          // from the third on
    QList<RequirementRowTexts> remainingRows;

    bool operator==(const RequirementsSection&) const = default;
};

struct LabelledRows {
    QString label;
    QList<RequirementRowTexts> rows;

    bool operator==(const LabelledRows&) const = default;
};

struct ExamDefinitionRow {
    QString name;
    std::optional<QString> categoryWeight;
    std::optional<QString> individualWeight;
    QString scope;
    // Primary (and selectable) for the syllabus's own scope text, secondary
    // for the sentences saying it is missing.
    Tone scopeTone = Tone::Primary;
    bool scopeSelectable = false;
    std::optional<SourceLinkText> source;

    bool operator==(const ExamDefinitionRow&) const = default;
};

struct AssessmentRulesSection {
    QString label;
    QList<ExamDefinitionRow> rows;
    QString note;

    bool operator==(const AssessmentRulesSection&) const = default;
};

struct ExternalPlatformRow {
    QString title; // the name, and " · " with the inferred category when there is one
    QString requirement;
    QString purposeLabel;
    QString purpose;
    std::optional<SourceLinkText> source;

    bool operator==(const ExternalPlatformRow&) const = default;
};

struct PlatformsSection {
    QString title;
    QList<ExternalPlatformRow> rows;

    bool operator==(const PlatformsSection&) const = default;
};

struct CanvasGroupRow {
    QString name;
    std::optional<QString> weight;

    bool operator==(const CanvasGroupRow&) const = default;
};

struct CanvasGroupsSection {
    QString label;
    QString note;
    QList<CanvasGroupRow> rows;

    bool operator==(const CanvasGroupsSection&) const = default;
};

struct CourseRuleSections {
    std::optional<RequirementsSection> requirements;
    LabelledRows specialRules; // always present, possibly empty
    std::optional<AssessmentRulesSection> assessmentRules;
    std::optional<PlatformsSection> platforms;
    std::optional<CanvasGroupsSection> canvasGroups;

    bool operator==(const CourseRuleSections&) const = default;
};

CourseRuleSections courseRuleSections(const Json& course);

ExamDefinitionRow examDefinitionRow(const Json& exam);
ExternalPlatformRow externalPlatformRow(const Json& platform);

} // namespace fw
