#pragma once

// The grade section of an expanded course card as its views lay it out:
// the overview card, the external platforms' groups, the categories with
// their item rows, what the course total still lacks and how it is
// calculated. A text that does not apply is empty; a link whose address
// failed the guard is empty and not shown. Built here, registered with QML
// by the views.

#include "grade_view_values.h"
#include "grading_significance_value.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace fw {

// A label and its figure: a known category's performance, or a weight of
// the overview card.
struct GradeFigure {
    Q_GADGET
    QML_VALUE_TYPE(gradeFigure)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
public:
    QString label;
    QString value;
    bool operator==(const GradeFigure&) const = default;
};

// One grade item: the evidence entries are those it was matched to its
// category by.
struct GradeItemValue {
    Q_GADGET
    QML_VALUE_TYPE(gradeItem)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString score MEMBER score)
    Q_PROPERTY(QString percent MEMBER percent)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString adjusted MEMBER adjusted)
    Q_PROPERTY(QString evidenceTitle MEMBER evidenceTitle)
    Q_PROPERTY(QList<fw::GradingMatchValue> evidence MEMBER evidence)
public:
    QString title;
    QString score;
    QString percent;
    QString status;
    QString adjusted;
    QString evidenceTitle;
    QList<GradingMatchValue> evidence;
    bool operator==(const GradeItemValue&) const = default;
};

// One grading category: its header, what is known so far and its items.
struct GradeCategoryContent {
    Q_GADGET
    QML_VALUE_TYPE(gradeCategory)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString weight MEMBER weight)
    Q_PROPERTY(QString caption MEMBER caption)
    Q_PROPERTY(bool startsExpanded MEMBER startsExpanded)
    Q_PROPERTY(QString expansionKey MEMBER expansionKey)
    Q_PROPERTY(QString performance MEMBER performance)
    Q_PROPERTY(QString performanceNote MEMBER performanceNote)
    Q_PROPERTY(QString rule MEMBER rule)
    Q_PROPERTY(QString ruleNote MEMBER ruleNote)
    Q_PROPERTY(QString afterRule MEMBER afterRule)
    Q_PROPERTY(QString contribution MEMBER contribution)
    Q_PROPERTY(QString external MEMBER external)
    Q_PROPERTY(QList<fw::GradeLink> externalLinks MEMBER externalLinks)
    Q_PROPERTY(QList<fw::GradeItemValue> items MEMBER items)
    Q_PROPERTY(QString noItems MEMBER noItems)
public:
    QString name;
    QString weight;
    QString caption;
    bool startsExpanded = false;
    // The category by identity (course, id, name), the same across reloads.
    QString expansionKey;
    QString performance;
    QString performanceNote;
    QString rule;
    QString ruleNote;
    QString afterRule;
    QString contribution;
    QString external;
    QList<GradeLink> externalLinks;
    QList<GradeItemValue> items;
    QString noItems;
    bool operator==(const GradeCategoryContent&) const = default;
};

// The card at the top of a course's grades.
struct GradeOverview {
    Q_GADGET
    QML_VALUE_TYPE(gradeOverview)
    Q_PROPERTY(QString readState MEMBER readState)
    Q_PROPERTY(QString gradedItems MEMBER gradedItems)
    Q_PROPERTY(QString knownTitle MEMBER knownTitle)
    Q_PROPERTY(QList<fw::GradeFigure> known MEMBER known)
    Q_PROPERTY(QString knownFootnote MEMBER knownFootnote)
    Q_PROPERTY(QString panelTitle MEMBER panelTitle)
    Q_PROPERTY(QString panelValue MEMBER panelValue)
    Q_PROPERTY(bool panelLarge MEMBER panelLarge)
    // The panel's screen-reader name: its title and value, and the course.
    Q_PROPERTY(QString panelName MEMBER panelName)
    Q_PROPERTY(QList<fw::GradeFigure> figures MEMBER figures)
    Q_PROPERTY(QString overviewReason MEMBER overviewReason)
    Q_PROPERTY(QString sourcesToComplete MEMBER sourcesToComplete)
    Q_PROPERTY(QString provisionalNote MEMBER provisionalNote)
    Q_PROPERTY(QString bonusLine MEMBER bonusLine)
    Q_PROPERTY(QString bonusNote MEMBER bonusNote)
    Q_PROPERTY(QString canvasLine MEMBER canvasLine)
    Q_PROPERTY(bool canvasPrimary MEMBER canvasPrimary)
    Q_PROPERTY(QString canvasDiffers MEMBER canvasDiffers)
public:
    QString readState;
    QString gradedItems;
    QString knownTitle;
    QList<GradeFigure> known;
    QString knownFootnote;
    QString panelTitle;
    QString panelValue;
    QString panelName;
    bool panelLarge = false;
    QList<GradeFigure> figures;
    QString overviewReason;
    QString sourcesToComplete;
    QString provisionalNote;
    QString bonusLine;
    QString bonusNote;
    QString canvasLine;
    bool canvasPrimary = true;
    QString canvasDiffers;
    bool operator==(const GradeOverview&) const = default;
};

struct ExternalGradeItem {
    Q_GADGET
    QML_VALUE_TYPE(externalGradeItem)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString scoreAndState MEMBER scoreAndState)
    Q_PROPERTY(QString importLine MEMBER importLine)
    Q_PROPERTY(QString categoryLine MEMBER categoryLine)
public:
    QString title;
    QString scoreAndState;
    QString importLine;
    QString categoryLine;
    bool operator==(const ExternalGradeItem&) const = default;
};

// What one external platform shows for the course, and the way to its own
// grade page.
struct ExternalGradeGroup {
    Q_GADGET
    QML_VALUE_TYPE(externalGradeGroup)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString note MEMBER note)
    Q_PROPERTY(QString lastVerified MEMBER lastVerified)
    Q_PROPERTY(QString countLine MEMBER countLine)
    Q_PROPERTY(QList<fw::ExternalGradeItem> items MEMBER items)
    Q_PROPERTY(fw::GradeLink visit MEMBER visit)
    // The group by course and platform, so it opens as the student left it
    // when a sync's reload rebuilds it with a newer verification time.
    Q_PROPERTY(QString expansionKey MEMBER expansionKey)
public:
    QString title;
    QString note;
    QString lastVerified;
    QString countLine;
    QList<ExternalGradeItem> items;
    GradeLink visit;
    QString expansionKey;
    bool operator==(const ExternalGradeGroup&) const = default;
};

// A piece of information the course total still lacks, with its sources.
struct GradeMissingEntry {
    Q_GADGET
    QML_VALUE_TYPE(gradeMissingEntry)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QList<fw::GradeLink> links MEMBER links)
public:
    QString text;
    QList<GradeLink> links;
    bool operator==(const GradeMissingEntry&) const = default;
};

// A titled source quote of the calculation or of a grading scheme (only a
// scheme has a note).
struct GradeSourceBlock {
    Q_GADGET
    QML_VALUE_TYPE(gradeSourceBlock)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString sourceText MEMBER sourceText)
    Q_PROPERTY(fw::GradeLink link MEMBER link)
    Q_PROPERTY(QString note MEMBER note)
public:
    QString title;
    QString sourceText;
    GradeLink link;
    QString note;
    bool operator==(const GradeSourceBlock&) const = default;
};

struct CourseGradesContent {
    Q_GADGET
    QML_VALUE_TYPE(courseGradesContent)
    Q_PROPERTY(QString heading MEMBER heading)
    Q_PROPERTY(QString coverageNotice MEMBER coverageNotice)
    Q_PROPERTY(fw::GradeOverview overview MEMBER overview)
    Q_PROPERTY(QList<fw::ExternalGradeGroup> external MEMBER external)
    Q_PROPERTY(QString classification MEMBER classification)
    Q_PROPERTY(QString confirmButton MEMBER confirmButton)
    Q_PROPERTY(bool confirmEnabled MEMBER confirmEnabled)
    Q_PROPERTY(QString noReliableCategories MEMBER noReliableCategories)
    Q_PROPERTY(QString missingTitle MEMBER missingTitle)
    Q_PROPERTY(QList<fw::GradeMissingEntry> missing MEMBER missing)
    Q_PROPERTY(QString missingFooter MEMBER missingFooter)
    Q_PROPERTY(QString explanationTitle MEMBER explanationTitle)
    Q_PROPERTY(QStringList explanation MEMBER explanation)
    Q_PROPERTY(QList<fw::GradeSourceBlock> explanationBlocks MEMBER explanationBlocks)
    Q_PROPERTY(QList<fw::GradeSourceBlock> schemes MEMBER schemes)
    Q_PROPERTY(QString schemeNote MEMBER schemeNote)
    Q_PROPERTY(QString breakdownTitle MEMBER breakdownTitle)
    Q_PROPERTY(QList<fw::GradeCategoryContent> categories MEMBER categories)
    Q_PROPERTY(QString uncategorizedTitle MEMBER uncategorizedTitle)
    Q_PROPERTY(QList<fw::GradeItemValue> uncategorized MEMBER uncategorized)
public:
    QString heading;
    QString coverageNotice;
    GradeOverview overview;
    QList<ExternalGradeGroup> external;
    QString classification;
    QString confirmButton; // "" unless the confirmation is offered
    bool confirmEnabled = false;
    QString noReliableCategories;
    QString missingTitle;
    QList<GradeMissingEntry> missing;
    QString missingFooter;
    QString explanationTitle;
    QStringList explanation;
    QList<GradeSourceBlock> explanationBlocks;
    QList<GradeSourceBlock> schemes;
    QString schemeNote;
    QString breakdownTitle;
    QList<GradeCategoryContent> categories;
    QString uncategorizedTitle;
    QList<GradeItemValue> uncategorized;
    bool operator==(const CourseGradesContent&) const = default;
};

} // namespace fw
