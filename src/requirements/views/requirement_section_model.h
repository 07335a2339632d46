#pragma once

// The requirement section of the Courses page as display-ready values,
// built once per published document: the summary card, the heading, the
// relation part (one validated saved relation display or the display
// groups as cards), the empty-state and gap notices, coverage, the saved
// schedule, saved source reviews and platform observations. Parts that are
// not shown are nullopt or empty; every text is plain text.

#include "candidate_card_rows.h"
#include "course_source_sections.h"
#include "related_group_rows.h"
#include "saved_relation_rows.h"
#include "source_association_rows.h"
#include "coverage_texts.h"
#include "platform_observations.h"
#include "relation_layouts.h"
#include "saved_review_texts.h"
#include "saved_schedule_texts.h"

#include <optional>

namespace fw {

class UILanguagePreference;

struct RequirementSummaryCard {
    QString entryTitle;
    // The entry button "查看要求与依据" exists only with items (and an open
    // action, which the view supplies).
    bool hasItems = false;
    QString applicabilityWarning;
    std::optional<QString> mockInferenceNotice;
    std::optional<QString> refreshStateLine; // internal build only
    std::optional<QString> gapNotice;
    QStringList incompleteScanNotices;
    std::optional<QString> linkedCoverageSummary;
};

// One card of the relation part with the rows of each of its items.
struct RequirementGroupCardModel {
    RequirementDisplayGroupCard card;
    std::vector<RequirementCandidateCardRows> members;
    // The related group card of two or more items.
    std::optional<RelatedGroupCardRows> related;
};

struct LinkedCoverageSectionModel {
    QString disclosureTitle; // "查看链接覆盖与来源"
    QString context;         // the summary
    std::vector<Json> groups;
};

struct CourseCoverageSectionModel {
    QString heading;
    QString summaryLine; // orange
    QString disclosureTitle; // "查看课程覆盖与缺口"
    QString context;
    std::vector<CourseCoverageCard> cards;
};

struct SavedReviewCardModel {
    QString id;
    SavedReviewCard card;
};

struct RequirementSectionModel {
    RequirementSummaryCard summary;
    QString heading;     // "课程要求与依据", identity "requirement-candidates"
    QString headingNote;
    // Relation part.
    JsonList ruleContexts;
    std::optional<RuleContextSection> ruleContextSection;
    std::optional<SavedSourceAssociationView> association;
    std::optional<SavedSourceAssociationRows> associationRows;
    std::optional<Json> relationDisplay; // when set, no group cards
    std::vector<SavedRelationLane> relationLanes;
    std::optional<std::vector<std::vector<AspectNavigationSide>>> relationNavigation;
    QHash<QString, std::vector<TextRecord>> sourceContexts;
    std::vector<RequirementGroupCardModel> groupCards;
    std::optional<QString> emptyState;
    std::optional<QString> gapNotice;
    std::optional<LinkedCoverageSectionModel> linkedCoverage;
    std::optional<CourseCoverageSectionModel> courseCoverage;
    std::optional<SavedScheduleSection> schedule;
    // Saved source reviews.
    std::vector<Json> courseSourceGroups;
    std::optional<CourseSourceSection> courseSource; // identity "course-source-context"
    std::optional<QString> savedReviewsHeading; // identity "saved-source-reviews"
    std::optional<QString> savedReviewsNote;
    std::vector<SavedReviewCardModel> savedReviewCards;
    // Platform observations.
    std::optional<QString> observationsHeading; // identity "source-observations"
    std::optional<QString> observationsNote;
    std::vector<PlatformObservationCard> observationCards;
};

// The section for a document, in the build and language given, with `now`
// standing for the current moment where the document has no reference time.
RequirementSectionModel buildRequirementSectionModel(const Json& document, bool studentFacing,
                                                     const UILanguagePreference& preference, const QDateTime& now);
// The same for this build, language and moment.
RequirementSectionModel buildRequirementSectionModel(const Json& document);

// All the section's texts know of the moment: the day, in the document's
// display zone, of its reference time, or of `now` where the document has
// none. A section built for a document stays right until this day changes.
QDate requirementSectionDay(const Json& document, const QDateTime& now);

} // namespace fw
