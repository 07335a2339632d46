/*
 * Defines the tree of values that carries a course's structure to QML: the root holds the
 * syllabus, the syllabus holds the rules, and these end in rows with their source links. Each type
 * is a gadget with its own QML value type name, held by value in its parent, so inner types have
 * to be defined before the ones that contain them. courseStructureValue builds the whole tree from
 * the worded texts in one go. Equality is defaulted at each level, so comparing two roots compares
 * everything below them.
 */
#pragma once

// The read-only course structure panel as its view lays it out: every text
// already worded, every link already checked to be https. A part the course
// lacks is empty (its texts "" and its rows none), so the view hides it.

#include "ui/main/courses/course_structure.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace fw {

// A record's source link; both texts empty without one.
struct CourseSourceLink {
    // Q_GADGET leaves the access private, so the "public:" after the properties is needed even in
    // a struct; without it the fields could not be filled by braces. This holds for the other
    // types here too.
    Q_GADGET
    QML_VALUE_TYPE(courseSourceLink)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString url MEMBER url)
public:
    QString label;
    // Held as text, already converted by sourceLinkValue; "" means the record has no source.
    QString url;
    // The types that hold a link need this: their own defaulted comparison would be deleted if a
    // member could not be compared.
    bool operator==(const CourseSourceLink&) const = default;
};

// A requirement or rule: its meeting type, text, review note and source.
struct CourseRequirementRow {
    // Filled by position in requirementRowsValue, so a change to the order of the fields has to be
    // made there as well.
    Q_GADGET
    QML_VALUE_TYPE(courseRequirementRow)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString reviewNote MEMBER reviewNote)
    Q_PROPERTY(fw::CourseSourceLink source MEMBER source)
public:
    // The meeting label from the texts, "" for a row that has none.
    QString label;
    QString text;
    QString reviewNote;
    CourseSourceLink source;
    bool operator==(const CourseRequirementRow&) const = default;
};

// The course requirements: the first rows shown, the rest under a label.
struct CourseRequirements {
    Q_GADGET
    QML_VALUE_TYPE(courseRequirements)
    Q_PROPERTY(bool shown MEMBER shown)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QList<fw::CourseRequirementRow> rows MEMBER rows)
    Q_PROPERTY(QString remainingLabel MEMBER remainingLabel)
    Q_PROPERTY(QList<fw::CourseRequirementRow> remainingRows MEMBER remainingRows)
public:
    // Turned on by rulesValue when the texts hold requirements at all, so a block that is present
    // but has no rows still differs from a missing one.
    bool shown = false;
    QString title;
    QList<CourseRequirementRow> rows;
    // The split into first and remaining rows is already made in the texts; this label is "" when
    // they give none.
    QString remainingLabel;
    QList<CourseRequirementRow> remainingRows;
    bool operator==(const CourseRequirements&) const = default;
};

// A label over rows of the same shape as the requirements, used for the special rules. It has no
// shown flag, so only its label and rows tell whether there is something to show.
struct CourseRuleGroup {
    Q_GADGET
    QML_VALUE_TYPE(courseRuleGroup)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QList<fw::CourseRequirementRow> rows MEMBER rows)
public:
    QString label;
    QList<CourseRequirementRow> rows;
    bool operator==(const CourseRuleGroup&) const = default;
};

// An exam's definition; its scope is selectable text when it quotes the
// source, a toned note otherwise.
struct CourseExamRule {
    // rulesValue names these fields in its initializer, and C++20 wants them named in the order
    // declared here, so moving one means moving it there too.
    Q_GADGET
    QML_VALUE_TYPE(courseExamRule)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString categoryWeight MEMBER categoryWeight)
    Q_PROPERTY(QString individualWeight MEMBER individualWeight)
    Q_PROPERTY(QString scope MEMBER scope)
    Q_PROPERTY(QString scopeTone MEMBER scopeTone)
    Q_PROPERTY(bool scopeSelectable MEMBER scopeSelectable)
    Q_PROPERTY(fw::CourseSourceLink source MEMBER source)
public:
    QString name;
    // Either weight may be missing on its own and is then "", which is not the same as a weight of
    // zero.
    QString categoryWeight;
    QString individualWeight;
    QString scope;
    // A tone travels as its name in text; the default stands only until rulesValue writes the
    // exam's own tone.
    QString scopeTone = QStringLiteral("secondary");
    bool scopeSelectable = false;
    CourseSourceLink source;
    bool operator==(const CourseExamRule&) const = default;
};

// Without assessment rules the label, note and rows all stay empty, as there is no flag to say so.
struct CourseAssessmentRules {
    Q_GADGET
    QML_VALUE_TYPE(courseAssessmentRules)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QList<fw::CourseExamRule> rows MEMBER rows)
    Q_PROPERTY(QString note MEMBER note)
public:
    QString label;
    QList<CourseExamRule> rows;
    QString note;
    bool operator==(const CourseAssessmentRules&) const = default;
};

// Filled by position with four texts in a row, so swapping two of them here would compile and show
// each under the wrong heading.
struct CoursePlatformRow {
    Q_GADGET
    QML_VALUE_TYPE(coursePlatformRow)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString requirement MEMBER requirement)
    Q_PROPERTY(QString purposeLabel MEMBER purposeLabel)
    Q_PROPERTY(QString purpose MEMBER purpose)
    Q_PROPERTY(fw::CourseSourceLink source MEMBER source)
public:
    QString title;
    QString requirement;
    QString purposeLabel;
    QString purpose;
    CourseSourceLink source;
    bool operator==(const CoursePlatformRow&) const = default;
};

struct CoursePlatforms {
    Q_GADGET
    QML_VALUE_TYPE(coursePlatforms)
    Q_PROPERTY(bool shown MEMBER shown)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QList<fw::CoursePlatformRow> rows MEMBER rows)
public:
    // False unless the texts hold a platforms part; the title and rows are filled only together
    // with it.
    bool shown = false;
    QString title;
    QList<CoursePlatformRow> rows;
    bool operator==(const CoursePlatforms&) const = default;
};

struct CourseCanvasGroup {
    Q_GADGET
    QML_VALUE_TYPE(courseCanvasGroup)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString weight MEMBER weight)
public:
    QString name;
    // "" when the group has no weight.
    QString weight;
    bool operator==(const CourseCanvasGroup&) const = default;
};

struct CourseCanvasGroups {
    Q_GADGET
    QML_VALUE_TYPE(courseCanvasGroups)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString note MEMBER note)
    Q_PROPERTY(QList<fw::CourseCanvasGroup> rows MEMBER rows)
public:
    QString label;
    QString note;
    QList<CourseCanvasGroup> rows;
    bool operator==(const CourseCanvasGroups&) const = default;
};

// The lower half of the panel.
struct CourseRules {
    Q_GADGET
    QML_VALUE_TYPE(courseRules)
    Q_PROPERTY(fw::CourseRequirements requirements MEMBER requirements)
    Q_PROPERTY(fw::CourseRuleGroup specialRules MEMBER specialRules)
    Q_PROPERTY(fw::CourseAssessmentRules assessmentRules MEMBER assessmentRules)
    Q_PROPERTY(fw::CoursePlatforms platforms MEMBER platforms)
    Q_PROPERTY(fw::CourseCanvasGroups canvasGroups MEMBER canvasGroups)
public:
    // This part and the platforms say by their shown flag whether they exist; the other three are
    // judged by their contents.
    CourseRequirements requirements;
    CourseRuleGroup specialRules;
    CourseAssessmentRules assessmentRules;
    CoursePlatforms platforms;
    CourseCanvasGroups canvasGroups;
    bool operator==(const CourseRules&) const = default;
};

// The weight and the review badge are optional in the texts and become "" when missing; name,
// evidence label and source text are copied as they come.
struct CourseGradingComponent {
    Q_GADGET
    QML_VALUE_TYPE(courseGradingComponent)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString weight MEMBER weight)
    Q_PROPERTY(QString reviewBadge MEMBER reviewBadge)
    Q_PROPERTY(QString evidenceLabel MEMBER evidenceLabel)
    Q_PROPERTY(QString sourceText MEMBER sourceText)
    Q_PROPERTY(fw::CourseSourceLink source MEMBER source)
public:
    QString name;
    QString weight;
    QString reviewBadge;
    QString evidenceLabel;
    QString sourceText;
    CourseSourceLink source;
    bool operator==(const CourseGradingComponent&) const = default;
};

// The selected syllabus sources, the grading structure and the rules.
struct CourseSyllabus {
    Q_GADGET
    QML_VALUE_TYPE(courseSyllabus)
    Q_PROPERTY(QList<fw::CourseSourceLink> sourceLinks MEMBER sourceLinks)
    Q_PROPERTY(QString staleNote MEMBER staleNote)
    Q_PROPERTY(QString gradingTitle MEMBER gradingTitle)
    Q_PROPERTY(QList<fw::CourseGradingComponent> components MEMBER components)
    Q_PROPERTY(QString noComponentNote MEMBER noComponentNote)
    Q_PROPERTY(QString bonusNote MEMBER bonusNote)
    Q_PROPERTY(fw::CourseRules rules MEMBER rules)
public:
    // One entry per source link of the syllabus, in the order of the texts.
    QList<CourseSourceLink> sourceLinks;
    QString staleNote;
    QString gradingTitle;
    QList<CourseGradingComponent> components;
    // Copied independently of the component list, so whoever words the texts decides when it
    // appears.
    QString noComponentNote;
    QString bonusNote;
    CourseRules rules;
    bool operator==(const CourseSyllabus&) const = default;
};

struct CourseUnresolvedRow {
    Q_GADGET
    QML_VALUE_TYPE(courseUnresolvedRow)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(QString sourceText MEMBER sourceText)
    Q_PROPERTY(fw::CourseSourceLink source MEMBER source)
public:
    QString message;
    // "" when the unresolved item quotes no source text; the message is filled for each row.
    QString sourceText;
    CourseSourceLink source;
    bool operator==(const CourseUnresolvedRow&) const = default;
};

// With nothing to review both the label and the rows are empty.
struct CourseNeedsReview {
    Q_GADGET
    QML_VALUE_TYPE(courseNeedsReview)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QList<fw::CourseUnresolvedRow> rows MEMBER rows)
public:
    QString label;
    QList<CourseUnresolvedRow> rows;
    bool operator==(const CourseNeedsReview&) const = default;
};

struct CourseAssociations {
    Q_GADGET
    QML_VALUE_TYPE(courseAssociations)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString explanation MEMBER explanation)
    Q_PROPERTY(QStringList titles MEMBER titles)
public:
    QString label;
    QString explanation;
    // Copied as a whole list, so the order of the titles is that of the texts.
    QStringList titles;
    bool operator==(const CourseAssociations&) const = default;
};

struct CourseStructureValue {
    // The QML name is courseStructure, without the "Value" of the C++ type.
    Q_GADGET
    QML_VALUE_TYPE(courseStructure)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString badge MEMBER badge)
    Q_PROPERTY(QString badgeTone MEMBER badgeTone)
    Q_PROPERTY(QString noSyllabusNote MEMBER noSyllabusNote)
    Q_PROPERTY(bool hasSyllabus MEMBER hasSyllabus)
    Q_PROPERTY(fw::CourseSyllabus syllabus MEMBER syllabus)
    Q_PROPERTY(fw::CourseNeedsReview needsReview MEMBER needsReview)
    Q_PROPERTY(fw::CourseAssociations associations MEMBER associations)
    Q_PROPERTY(QString discoveryNote MEMBER discoveryNote)
    Q_PROPERTY(QString footer MEMBER footer)
public:
    QString title;
    QString badge;
    QString badgeTone = QStringLiteral("secondary");
    QString noSyllabusNote;
    // Check this before reading the syllabus: without one, that member is a default value whose
    // texts and lists are all empty.
    bool hasSyllabus = false;
    CourseSyllabus syllabus;
    CourseNeedsReview needsReview;
    CourseAssociations associations;
    QString discoveryNote;
    QString footer;
    bool operator==(const CourseStructureValue&) const = default;
};

// Returns a new, independent value on each call, so a caller can compare it with the one it holds
// to see whether the panel changed.
CourseStructureValue courseStructureValue(const CourseStructureTexts& texts);

// Takes an optional so that records with and without a source go through the same call; a plain
// SourceLinkText converts to it by itself.
CourseSourceLink sourceLinkValue(const std::optional<SourceLinkText>& link);

} // namespace fw
