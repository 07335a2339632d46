#pragma once

// The cards of the requirement section as their views bind to them: plain
// texts in display order, an empty text for a line that is not shown, and
// for a link only the index of its address in the section model (-1 for
// none), which opens it through the URL opener; no address reaches QML.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "requirement_more_value.h"

namespace fw {

struct RequirementFieldRowValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementFieldRow)
    Q_PROPERTY(QString quoteLine MEMBER quoteLine)
    Q_PROPERTY(QString linkTitle MEMBER linkTitle)
    Q_PROPERTY(QString checkTime MEMBER checkTime)
    Q_PROPERTY(int linkIndex MEMBER linkIndex)
public:
    QString quoteLine;
    QString linkTitle;
    QString checkTime;
    int linkIndex = -1;
    bool operator==(const RequirementFieldRowValue&) const = default;
};

// An owned source passage: its lines, then the link and check time.
struct RequirementOwnedContextValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementOwnedContext)
    Q_PROPERTY(QStringList lines MEMBER lines)
    Q_PROPERTY(QString linkTitle MEMBER linkTitle)
    Q_PROPERTY(QString checkTime MEMBER checkTime)
    Q_PROPERTY(int linkIndex MEMBER linkIndex)
public:
    QStringList lines;
    QString linkTitle;
    QString checkTime;
    int linkIndex = -1;
    bool operator==(const RequirementOwnedContextValue&) const = default;
};

// An official source note: the excerpt, the source title (a link only with
// an index) and the check time.
struct RequirementSourceNoteValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementSourceNote)
    Q_PROPERTY(QString excerpt MEMBER excerpt)
    Q_PROPERTY(QString sourceTitle MEMBER sourceTitle)
    Q_PROPERTY(QString checkTime MEMBER checkTime)
    Q_PROPERTY(int linkIndex MEMBER linkIndex)
public:
    QString excerpt;
    QString sourceTitle;
    QString checkTime;
    int linkIndex = -1;
    bool operator==(const RequirementSourceNoteValue&) const = default;
};

// One line of the assessment metadata panel: a text in a tone and size, or,
// with a link index, a link titled by the text.
struct RequirementMetadataLineValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementMetadataLine)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString tone MEMBER tone)
    Q_PROPERTY(int pointSize MEMBER pointSize)
    Q_PROPERTY(bool strong MEMBER strong)
    Q_PROPERTY(bool selectable MEMBER selectable)
    Q_PROPERTY(int linkIndex MEMBER linkIndex)
public:
    QString text;
    QString tone;
    int pointSize = 12;
    bool strong = false;
    bool selectable = false;
    int linkIndex = -1;
    bool operator==(const RequirementMetadataLineValue&) const = default;
};

struct RequirementMetadataAttributeValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementMetadataAttribute)
    Q_PROPERTY(QList<fw::RequirementMetadataLineValue> leading MEMBER leading)
    Q_PROPERTY(fw::RequirementMoreValue leadingMore MEMBER leadingMore)
    Q_PROPERTY(bool hasContext MEMBER hasContext)
    Q_PROPERTY(QString contextIdentity MEMBER contextIdentity)
    Q_PROPERTY(QStringList contextExcerpts MEMBER contextExcerpts)
    Q_PROPERTY(fw::RequirementMoreValue contextExcerptsMore MEMBER contextExcerptsMore)
    Q_PROPERTY(QList<fw::RequirementMetadataLineValue> trailing MEMBER trailing)
    Q_PROPERTY(fw::RequirementMoreValue trailingMore MEMBER trailingMore)
public:
    QList<RequirementMetadataLineValue> leading;
    // The disclosure "查看完整来源上下文" of a source requirement.
    bool hasContext = false;
    QString contextIdentity;
    QStringList contextExcerpts;
    QList<RequirementMetadataLineValue> trailing;
    RequirementMoreValue leadingMore;
    RequirementMoreValue contextExcerptsMore;
    RequirementMoreValue trailingMore;
    bool operator==(const RequirementMetadataAttributeValue&) const = default;
};

struct RequirementMetadataPanelValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementMetadataPanel)
    Q_PROPERTY(QString heading MEMBER heading)
    Q_PROPERTY(QList<fw::RequirementMetadataAttributeValue> attributes MEMBER attributes)
    Q_PROPERTY(fw::RequirementMoreValue attributesMore MEMBER attributesMore)
public:
    QString heading; // "" draws nothing
    QList<RequirementMetadataAttributeValue> attributes;
    RequirementMoreValue attributesMore;
    bool operator==(const RequirementMetadataPanelValue&) const = default;
};

struct RequirementCandidateCardValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementCandidateCard)
    Q_PROPERTY(QString courseLine MEMBER courseLine)
    Q_PROPERTY(QString actionLine MEMBER actionLine)
    Q_PROPERTY(QString equivalentNote MEMBER equivalentNote)
    Q_PROPERTY(QString stateLine MEMBER stateLine)
    Q_PROPERTY(bool stateIsHistorical MEMBER stateIsHistorical)
    Q_PROPERTY(QStringList provisionalNotices MEMBER provisionalNotices)
    Q_PROPERTY(fw::RequirementMoreValue provisionalNoticesMore MEMBER provisionalNoticesMore)
    Q_PROPERTY(QStringList gapNotes MEMBER gapNotes)
    Q_PROPERTY(fw::RequirementMoreValue gapNotesMore MEMBER gapNotesMore)
    Q_PROPERTY(QStringList personalNotes MEMBER personalNotes)
    Q_PROPERTY(fw::RequirementMoreValue personalNotesMore MEMBER personalNotesMore)
    Q_PROPERTY(QStringList datedRows MEMBER datedRows)
    Q_PROPERTY(fw::RequirementMoreValue datedRowsMore MEMBER datedRowsMore)
    Q_PROPERTY(QList<fw::RequirementFieldRowValue> fieldRows MEMBER fieldRows)
    Q_PROPERTY(fw::RequirementMoreValue fieldRowsMore MEMBER fieldRowsMore)
    Q_PROPERTY(QList<fw::RequirementOwnedContextValue> ownedContexts MEMBER ownedContexts)
    Q_PROPERTY(fw::RequirementMoreValue ownedContextsMore MEMBER ownedContextsMore)
    Q_PROPERTY(QString disclosureTitle MEMBER disclosureTitle)
    Q_PROPERTY(QString disclosureContext MEMBER disclosureContext)
    Q_PROPERTY(QString disclosureIdentifier MEMBER disclosureIdentifier)
    Q_PROPERTY(QString stateKey MEMBER stateKey)
    Q_PROPERTY(bool initiallyExpanded MEMBER initiallyExpanded)
    Q_PROPERTY(QString explanation MEMBER explanation)
    Q_PROPERTY(QString pendingNote MEMBER pendingNote)
    Q_PROPERTY(QString applicabilityNote MEMBER applicabilityNote)
    Q_PROPERTY(QList<fw::RequirementSourceNoteValue> sourceNotes MEMBER sourceNotes)
    Q_PROPERTY(fw::RequirementMoreValue sourceNotesMore MEMBER sourceNotesMore)
    Q_PROPERTY(QString noEvidenceNote MEMBER noEvidenceNote)
    Q_PROPERTY(fw::RequirementMetadataPanelValue metadata MEMBER metadata)
public:
    QString courseLine;
    QString actionLine;
    QString equivalentNote;
    QString stateLine;
    bool stateIsHistorical = false;
    QStringList provisionalNotices;
    QStringList gapNotes;
    QStringList personalNotes;
    QStringList datedRows;
    QList<RequirementFieldRowValue> fieldRows;
    QList<RequirementOwnedContextValue> ownedContexts;
    QString disclosureTitle;
    QString disclosureContext;
    QString disclosureIdentifier;
    // Where the section model keeps the expanded state: the identifier,
    // prefixed by the group for a member's card.
    QString stateKey;
    bool initiallyExpanded = false;
    QString explanation;
    QString pendingNote;
    QString applicabilityNote;
    QList<RequirementSourceNoteValue> sourceNotes;
    QString noEvidenceNote;
    RequirementMetadataPanelValue metadata;
    RequirementMoreValue provisionalNoticesMore;
    RequirementMoreValue gapNotesMore;
    RequirementMoreValue personalNotesMore;
    RequirementMoreValue datedRowsMore;
    RequirementMoreValue fieldRowsMore;
    RequirementMoreValue ownedContextsMore;
    RequirementMoreValue sourceNotesMore;
    bool operator==(const RequirementCandidateCardValue&) const = default;
};

struct RequirementGroupMemberValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementGroupMember)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString headline MEMBER headline)
    Q_PROPERTY(QStringList datedRows MEMBER datedRows)
    Q_PROPERTY(fw::RequirementMoreValue datedRowsMore MEMBER datedRowsMore)
    Q_PROPERTY(QList<fw::RequirementFieldRowValue> fieldRows MEMBER fieldRows)
    Q_PROPERTY(fw::RequirementMoreValue fieldRowsMore MEMBER fieldRowsMore)
public:
    QString title;
    QString headline;
    QStringList datedRows;
    QList<RequirementFieldRowValue> fieldRows;
    RequirementMoreValue datedRowsMore;
    RequirementMoreValue fieldRowsMore;
    bool operator==(const RequirementGroupMemberValue&) const = default;
};

struct RequirementRelatedGroupValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementRelatedGroup)
    Q_PROPERTY(QString courseLine MEMBER courseLine)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString warning MEMBER warning)
    Q_PROPERTY(QList<fw::RequirementGroupMemberValue> members MEMBER members)
    Q_PROPERTY(QString disclosureTitle MEMBER disclosureTitle)
    Q_PROPERTY(QString disclosureContext MEMBER disclosureContext)
    Q_PROPERTY(QString disclosureIdentifier MEMBER disclosureIdentifier)
    Q_PROPERTY(bool initiallyExpanded MEMBER initiallyExpanded)
    Q_PROPERTY(QList<fw::RequirementCandidateCardValue> memberCards MEMBER memberCards)
    Q_PROPERTY(fw::RequirementMoreValue membersMore MEMBER membersMore)
    Q_PROPERTY(fw::RequirementMoreValue memberCardsMore MEMBER memberCardsMore)
public:
    QString courseLine;
    QString title;
    QString warning;
    RequirementMoreValue membersMore;
    RequirementMoreValue memberCardsMore;
    QList<RequirementGroupMemberValue> members;
    QString disclosureTitle;
    QString disclosureContext;
    QString disclosureIdentifier;
    bool initiallyExpanded = false;
    QList<RequirementCandidateCardValue> memberCards;
    bool operator==(const RequirementRelatedGroupValue&) const = default;
};

// A line of a quoted source with its official link, if any: a grading
// aspect's evidence, one side of an aspect navigation edge.
struct RequirementQuotedSourceValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementQuotedSource)
    Q_PROPERTY(QString line MEMBER line)
    Q_PROPERTY(QString excerpt MEMBER excerpt)
    Q_PROPERTY(int linkIndex MEMBER linkIndex)
public:
    QString line; // "" for a navigation side
    QString excerpt;
    int linkIndex = -1;
    bool operator==(const RequirementQuotedSourceValue&) const = default;
};

struct RequirementEvidenceExcerptValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementEvidenceExcerpt)
    Q_PROPERTY(QString excerpt MEMBER excerpt)
    Q_PROPERTY(int linkIndex MEMBER linkIndex)
public:
    QString excerpt;
    int linkIndex = -1; // "这份记录的来源原文"
    bool operator==(const RequirementEvidenceExcerptValue&) const = default;
};

// An evidence excerpt quoted from a source at its size, with a link titled
// for where it stands ("本选项的来源原文", "这份来源的原文").
struct RequirementSourceExcerptValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementSourceExcerpt)
    Q_PROPERTY(QString excerpt MEMBER excerpt)
    Q_PROPERTY(QString linkTitle MEMBER linkTitle)
    Q_PROPERTY(int pointSize MEMBER pointSize)
    Q_PROPERTY(int linkIndex MEMBER linkIndex)
public:
    QString excerpt;
    QString linkTitle;
    int pointSize = 12;
    int linkIndex = -1;
    bool operator==(const RequirementSourceExcerptValue&) const = default;
};

// The navigation between source aspects behind its disclosure: the sides of
// its edges, two an edge, left then right.
struct RequirementAspectNavigationValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementAspectNavigation)
    Q_PROPERTY(QString identifier MEMBER identifier)
    Q_PROPERTY(QString stateKey MEMBER stateKey)
    Q_PROPERTY(QList<fw::RequirementQuotedSourceValue> sides MEMBER sides)
    Q_PROPERTY(fw::RequirementMoreValue sidesMore MEMBER sidesMore)
public:
    QString identifier;
    QString stateKey;
    QList<RequirementQuotedSourceValue> sides; // link "该记录的来源原文"
    RequirementMoreValue sidesMore;
    bool operator==(const RequirementAspectNavigationValue&) const = default;
};

// One member's block in a source aspect panel.
struct RequirementSourcePanelMemberValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementSourcePanelMember)
    Q_PROPERTY(QString identity MEMBER identity)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(fw::RequirementMetadataPanelValue metadata MEMBER metadata)
    Q_PROPERTY(QString scopeNote MEMBER scopeNote)
    Q_PROPERTY(QStringList periodRows MEMBER periodRows)
    Q_PROPERTY(fw::RequirementMoreValue periodRowsMore MEMBER periodRowsMore)
    Q_PROPERTY(QStringList datedRows MEMBER datedRows)
    Q_PROPERTY(fw::RequirementMoreValue datedRowsMore MEMBER datedRowsMore)
    Q_PROPERTY(QList<fw::RequirementFieldRowValue> fieldRows MEMBER fieldRows)
    Q_PROPERTY(fw::RequirementMoreValue fieldRowsMore MEMBER fieldRowsMore)
    Q_PROPERTY(QList<fw::RequirementSourceExcerptValue> evidence MEMBER evidence)
    Q_PROPERTY(fw::RequirementMoreValue evidenceMore MEMBER evidenceMore)
    Q_PROPERTY(QList<fw::RequirementOwnedContextValue> ownedContexts MEMBER ownedContexts)
    Q_PROPERTY(fw::RequirementMoreValue ownedContextsMore MEMBER ownedContextsMore)
public:
    QString identity;
    QString name;
    RequirementMetadataPanelValue metadata;
    QString scopeNote;
    QStringList periodRows;
    QStringList datedRows;
    QList<RequirementFieldRowValue> fieldRows;
    QList<RequirementSourceExcerptValue> evidence;
    QList<RequirementOwnedContextValue> ownedContexts;
    RequirementMoreValue periodRowsMore;
    RequirementMoreValue datedRowsMore;
    RequirementMoreValue fieldRowsMore;
    RequirementMoreValue evidenceMore;
    RequirementMoreValue ownedContextsMore;
    bool operator==(const RequirementSourcePanelMemberValue&) const = default;
};

// A source aspect panel of a saved relation display, or an unresolved
// source event shown as one. Its state is kept by its position.
struct RequirementSourcePanelValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementSourcePanel)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString note MEMBER note)
    Q_PROPERTY(QList<fw::RequirementQuotedSourceValue> gradingAspects MEMBER gradingAspects)
    Q_PROPERTY(fw::RequirementMoreValue gradingAspectsMore MEMBER gradingAspectsMore)
    Q_PROPERTY(fw::RequirementAspectNavigationValue navigation MEMBER navigation)
    Q_PROPERTY(QString disclosureTitle MEMBER disclosureTitle)
    Q_PROPERTY(QString disclosureContext MEMBER disclosureContext)
    Q_PROPERTY(QString disclosureIdentifier MEMBER disclosureIdentifier)
    Q_PROPERTY(QString stateKey MEMBER stateKey)
    Q_PROPERTY(bool initiallyExpanded MEMBER initiallyExpanded)
    Q_PROPERTY(QList<fw::RequirementSourcePanelMemberValue> members MEMBER members)
    Q_PROPERTY(fw::RequirementMoreValue membersMore MEMBER membersMore)
public:
    RequirementMoreValue membersMore;
    QString title;
    QString note;
    QList<RequirementQuotedSourceValue> gradingAspects; // link "来源原文"
    RequirementAspectNavigationValue navigation;
    QString disclosureTitle;
    QString disclosureContext;
    QString disclosureIdentifier;
    QString stateKey;
    bool initiallyExpanded = false;
    QList<RequirementSourcePanelMemberValue> members;
    RequirementMoreValue gradingAspectsMore;
    bool operator==(const RequirementSourcePanelValue&) const = default;
};

// One member of a conditional source option, behind its own disclosure.
struct RequirementConditionalOptionValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementConditionalOption)
    Q_PROPERTY(QString identity MEMBER identity)
    Q_PROPERTY(QString stateKey MEMBER stateKey)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString actionLine MEMBER actionLine)
    Q_PROPERTY(QStringList periodRows MEMBER periodRows)
    Q_PROPERTY(fw::RequirementMoreValue periodRowsMore MEMBER periodRowsMore)
    Q_PROPERTY(fw::RequirementMetadataPanelValue metadata MEMBER metadata)
    Q_PROPERTY(QList<fw::RequirementSourceExcerptValue> evidence MEMBER evidence)
    Q_PROPERTY(fw::RequirementMoreValue evidenceMore MEMBER evidenceMore)
    Q_PROPERTY(QList<fw::RequirementOwnedContextValue> ownedContexts MEMBER ownedContexts)
    Q_PROPERTY(fw::RequirementMoreValue ownedContextsMore MEMBER ownedContextsMore)
public:
    QString identity;
    // Where the option's disclosure keeps its state: its place in its
    // group, since options without an id share the identity.
    QString stateKey;
    QString label;
    QString actionLine;
    QStringList periodRows;
    RequirementMetadataPanelValue metadata;
    QList<RequirementSourceExcerptValue> evidence; // link "本选项的来源原文"
    QList<RequirementOwnedContextValue> ownedContexts;
    RequirementMoreValue periodRowsMore;
    RequirementMoreValue evidenceMore;
    RequirementMoreValue ownedContextsMore;
    bool operator==(const RequirementConditionalOptionValue&) const = default;
};

// One display group of a validated saved relation display: several
// members' summaries with their cards behind one disclosure, or one
// member's card.
struct RequirementRelationGroupValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementRelationGroup)
    Q_PROPERTY(QString identity MEMBER identity)
    Q_PROPERTY(bool multiMember MEMBER multiMember)
    Q_PROPERTY(bool sourceEvent MEMBER sourceEvent)
    Q_PROPERTY(QString heading MEMBER heading)
    Q_PROPERTY(QStringList warnings MEMBER warnings)
    Q_PROPERTY(fw::RequirementMoreValue warningsMore MEMBER warningsMore)
    Q_PROPERTY(QList<fw::RequirementQuotedSourceValue> gradingAspects MEMBER gradingAspects)
    Q_PROPERTY(fw::RequirementMoreValue gradingAspectsMore MEMBER gradingAspectsMore)
    Q_PROPERTY(QList<fw::RequirementGroupMemberValue> summaries MEMBER summaries)
    Q_PROPERTY(QString disclosureTitle MEMBER disclosureTitle)
    Q_PROPERTY(QString disclosureContext MEMBER disclosureContext)
    Q_PROPERTY(QString disclosureIdentifier MEMBER disclosureIdentifier)
    Q_PROPERTY(QString stateKey MEMBER stateKey)
    Q_PROPERTY(bool initiallyExpanded MEMBER initiallyExpanded)
    Q_PROPERTY(QString courseRuleNote MEMBER courseRuleNote)
    Q_PROPERTY(QString courseRuleDetail MEMBER courseRuleDetail)
    Q_PROPERTY(QList<fw::RequirementCandidateCardValue> memberCards MEMBER memberCards)
    Q_PROPERTY(QList<fw::RequirementSourcePanelValue> sourcePanels MEMBER sourcePanels)
    Q_PROPERTY(fw::RequirementMoreValue sourcePanelsMore MEMBER sourcePanelsMore)
    Q_PROPERTY(QList<fw::RequirementConditionalOptionValue> options MEMBER options)
    Q_PROPERTY(fw::RequirementMoreValue optionsMore MEMBER optionsMore)
    Q_PROPERTY(fw::RequirementMoreValue summariesMore MEMBER summariesMore)
    Q_PROPERTY(fw::RequirementMoreValue memberCardsMore MEMBER memberCardsMore)
public:
    RequirementMoreValue summariesMore;
    RequirementMoreValue memberCardsMore;
    QString identity;
    bool multiMember = false;
    // An unresolved source event: only its one source panel shows.
    bool sourceEvent = false;
    QString heading;
    QStringList warnings;
    QList<RequirementQuotedSourceValue> gradingAspects; // link "来源原文"
    QList<RequirementGroupMemberValue> summaries;
    QString disclosureTitle;
    QString disclosureContext;
    QString disclosureIdentifier;
    // Where the member disclosure keeps its state: the group's place in its
    // lane, since groups whose first member has no id share the identifier.
    QString stateKey;
    bool initiallyExpanded = false;
    QString courseRuleNote;
    QString courseRuleDetail;
    QList<RequirementCandidateCardValue> memberCards;
    QList<RequirementSourcePanelValue> sourcePanels;
    // A single member's conditional source options; the box shows with any.
    QList<RequirementConditionalOptionValue> options;
    RequirementMoreValue warningsMore;
    RequirementMoreValue gradingAspectsMore;
    RequirementMoreValue sourcePanelsMore;
    RequirementMoreValue optionsMore;
    bool operator==(const RequirementRelationGroupValue&) const = default;
};

struct RequirementRelationLaneValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementRelationLane)
    Q_PROPERTY(QString heading MEMBER heading)
    Q_PROPERTY(QList<fw::RequirementRelationGroupValue> groups MEMBER groups)
    Q_PROPERTY(fw::RequirementMoreValue more MEMBER more)
public:
    QString heading;
    QList<RequirementRelationGroupValue> groups;
    RequirementMoreValue more;
    bool operator==(const RequirementRelationLaneValue&) const = default;
};

// One card of the relation part: a related group card or a candidate card.
struct RequirementDisplayCardValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementDisplayCard)
    Q_PROPERTY(QString identity MEMBER identity)
    Q_PROPERTY(bool relatedGroup MEMBER relatedGroup)
    Q_PROPERTY(fw::RequirementRelatedGroupValue group MEMBER group)
    Q_PROPERTY(fw::RequirementCandidateCardValue candidate MEMBER candidate)
public:
    QString identity;
    bool relatedGroup = false;
    RequirementRelatedGroupValue group;
    RequirementCandidateCardValue candidate;
    bool operator==(const RequirementDisplayCardValue&) const = default;
};

struct RequirementSavedReviewValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementSavedReview)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString chapterHeading MEMBER chapterHeading)
    Q_PROPERTY(QString statusLine MEMBER statusLine)
    Q_PROPERTY(bool submitted MEMBER submitted)
    Q_PROPERTY(QString excerpt MEMBER excerpt)
    Q_PROPERTY(QStringList sourceDateRows MEMBER sourceDateRows)
    Q_PROPERTY(fw::RequirementMoreValue sourceDateRowsMore MEMBER sourceDateRowsMore)
    Q_PROPERTY(QStringList nativeDateRows MEMBER nativeDateRows)
    Q_PROPERTY(fw::RequirementMoreValue nativeDateRowsMore MEMBER nativeDateRowsMore)
    Q_PROPERTY(QString readLine MEMBER readLine)
    Q_PROPERTY(QString versionLine MEMBER versionLine)
    Q_PROPERTY(QString readStatusLine MEMBER readStatusLine)
    Q_PROPERTY(int linkIndex MEMBER linkIndex)
public:
    QString id;
    QString title;
    QString chapterHeading;
    QString statusLine;
    bool submitted = false; // green
    QString excerpt;
    QStringList sourceDateRows;
    QStringList nativeDateRows;
    QString readLine;
    QString versionLine;
    QString readStatusLine;
    int linkIndex = -1; // "查看官方来源"
    RequirementMoreValue sourceDateRowsMore;
    RequirementMoreValue nativeDateRowsMore;
    bool operator==(const RequirementSavedReviewValue&) const = default;
};

struct RequirementCourseSourceBlockValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementCourseSourceBlock)
    Q_PROPERTY(QString identity MEMBER identity)
    Q_PROPERTY(QString scopeNote MEMBER scopeNote)
    Q_PROPERTY(fw::RequirementSavedReviewValue card MEMBER card)
public:
    QString identity;
    QString scopeNote;
    RequirementSavedReviewValue card;
    bool operator==(const RequirementCourseSourceBlockValue&) const = default;
};

struct RequirementCourseSourceChapterValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementCourseSourceChapter)
    Q_PROPERTY(QString identity MEMBER identity)
    Q_PROPERTY(QString heading MEMBER heading)
    Q_PROPERTY(QString scopeNote MEMBER scopeNote)
    Q_PROPERTY(QList<fw::RequirementCourseSourceBlockValue> blocks MEMBER blocks)
    Q_PROPERTY(fw::RequirementMoreValue blocksMore MEMBER blocksMore)
public:
    QString identity;
    QString heading;
    QString scopeNote;
    QList<RequirementCourseSourceBlockValue> blocks;
    RequirementMoreValue blocksMore;
    bool operator==(const RequirementCourseSourceChapterValue&) const = default;
};

struct RequirementCourseSourceDocumentValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementCourseSourceDocument)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(fw::RequirementMetadataPanelValue metadata MEMBER metadata)
    Q_PROPERTY(QList<fw::RequirementCourseSourceChapterValue> chapters MEMBER chapters)
    Q_PROPERTY(fw::RequirementMoreValue chaptersMore MEMBER chaptersMore)
public:
    QString title;
    RequirementMetadataPanelValue metadata;
    QList<RequirementCourseSourceChapterValue> chapters;
    RequirementMoreValue chaptersMore;
    bool operator==(const RequirementCourseSourceDocumentValue&) const = default;
};

struct RequirementRuleContextValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementRuleContext)
    Q_PROPERTY(QString identity MEMBER identity)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(fw::RequirementMetadataPanelValue metadata MEMBER metadata)
public:
    QString identity;
    QString label;
    RequirementMetadataPanelValue metadata;
    bool operator==(const RequirementRuleContextValue&) const = default;
};

struct RequirementScheduleEntryValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementScheduleEntry)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString date MEMBER date)
    Q_PROPERTY(QString contextNote MEMBER contextNote)
    Q_PROPERTY(QString contextQuote MEMBER contextQuote)
    Q_PROPERTY(QString timeBasis MEMBER timeBasis)
    Q_PROPERTY(QString qualification MEMBER qualification)
    Q_PROPERTY(QString yearBasis MEMBER yearBasis)
    Q_PROPERTY(QString rawQuote MEMBER rawQuote)
    Q_PROPERTY(QString readLine MEMBER readLine)
    Q_PROPERTY(int linkIndex MEMBER linkIndex)
public:
    QString title;
    QString date;
    QString contextNote;
    QString contextQuote;
    QString timeBasis;
    QString qualification;
    QString yearBasis;
    QString rawQuote;
    QString readLine;
    int linkIndex = -1; // "查看官方来源"
    bool operator==(const RequirementScheduleEntryValue&) const = default;
};


struct RequirementAssociationMemberValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementAssociationMember)
    Q_PROPERTY(QString nameLine MEMBER nameLine)
    Q_PROPERTY(QString headline MEMBER headline)
    Q_PROPERTY(QStringList datedRows MEMBER datedRows)
    Q_PROPERTY(fw::RequirementMoreValue datedRowsMore MEMBER datedRowsMore)
    Q_PROPERTY(QList<fw::RequirementEvidenceExcerptValue> evidence MEMBER evidence)
    Q_PROPERTY(fw::RequirementMoreValue evidenceMore MEMBER evidenceMore)
public:
    QString nameLine;
    QString headline;
    QStringList datedRows;
    QList<RequirementEvidenceExcerptValue> evidence;
    RequirementMoreValue datedRowsMore;
    RequirementMoreValue evidenceMore;
    bool operator==(const RequirementAssociationMemberValue&) const = default;
};

struct RequirementAssociationValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementAssociation)
    Q_PROPERTY(QString identity MEMBER identity)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString decisionLine MEMBER decisionLine)
    Q_PROPERTY(QString reason MEMBER reason)
    Q_PROPERTY(QList<fw::RequirementAssociationMemberValue> members MEMBER members)
    Q_PROPERTY(fw::RequirementMoreValue membersMore MEMBER membersMore)
public:
    QString identity;
    QString label;
    QString decisionLine;
    QString reason;
    QList<RequirementAssociationMemberValue> members;
    RequirementMoreValue membersMore;
    bool operator==(const RequirementAssociationValue&) const = default;
};

struct RequirementDateConditionValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementDateCondition)
    Q_PROPERTY(QString identity MEMBER identity)
    Q_PROPERTY(QStringList quotes MEMBER quotes)
    Q_PROPERTY(fw::RequirementMoreValue quotesMore MEMBER quotesMore)
public:
    QString identity;
    QStringList quotes;
    RequirementMoreValue quotesMore;
    bool operator==(const RequirementDateConditionValue&) const = default;
};

struct RequirementObservationEntryValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementObservationEntry)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString availabilityLine MEMBER availabilityLine)
    Q_PROPERTY(QStringList dateLines MEMBER dateLines)
    Q_PROPERTY(fw::RequirementMoreValue dateLinesMore MEMBER dateLinesMore)
    Q_PROPERTY(QString provenanceLine MEMBER provenanceLine)
public:
    QString title;
    QString availabilityLine;
    QStringList dateLines;
    QString provenanceLine;
    RequirementMoreValue dateLinesMore;
    bool operator==(const RequirementObservationEntryValue&) const = default;
};

struct RequirementObservationValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementObservation)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString courseTitle MEMBER courseTitle)
    Q_PROPERTY(QString observedLine MEMBER observedLine)
    Q_PROPERTY(QString readFailure MEMBER readFailure)
    Q_PROPERTY(QList<fw::RequirementObservationEntryValue> entries MEMBER entries)
    Q_PROPERTY(fw::RequirementMoreValue entriesMore MEMBER entriesMore)
    Q_PROPERTY(QString unlistedNote MEMBER unlistedNote)
    Q_PROPERTY(int linkIndex MEMBER linkIndex)
public:
    QString id;
    QString courseTitle;
    QString observedLine;
    QString readFailure;
    QList<RequirementObservationEntryValue> entries;
    QString unlistedNote;
    int linkIndex = -1; // "查看平台来源"
    RequirementMoreValue entriesMore;
    bool operator==(const RequirementObservationValue&) const = default;
};

// The parts of the section around the candidates.
struct RequirementPartsValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementParts)
    // Course rule contexts: nothing while the heading is "".
    Q_PROPERTY(QString ruleHeading MEMBER ruleHeading)
    Q_PROPERTY(QString ruleNote MEMBER ruleNote)
    Q_PROPERTY(QList<fw::RequirementRuleContextValue> ruleContexts MEMBER ruleContexts)
    Q_PROPERTY(fw::RequirementMoreValue ruleContextsMore MEMBER ruleContextsMore)
    // Saved source associations: nothing while the label is "".
    Q_PROPERTY(QString associationLabel MEMBER associationLabel)
    Q_PROPERTY(QString associationIntroduction MEMBER associationIntroduction)
    Q_PROPERTY(QList<fw::RequirementAssociationValue> associations MEMBER associations)
    Q_PROPERTY(fw::RequirementMoreValue associationsMore MEMBER associationsMore)
    Q_PROPERTY(QStringList unconfirmedNameLinks MEMBER unconfirmedNameLinks)
    Q_PROPERTY(fw::RequirementMoreValue unconfirmedNameLinksMore MEMBER unconfirmedNameLinksMore)
    Q_PROPERTY(QString heldNote MEMBER heldNote)
    Q_PROPERTY(QList<fw::RequirementDateConditionValue> dateConditions MEMBER dateConditions)
    Q_PROPERTY(fw::RequirementMoreValue dateConditionsMore MEMBER dateConditionsMore)
    Q_PROPERTY(QString reviewFlagNote MEMBER reviewFlagNote)
    Q_PROPERTY(QString holdNote MEMBER holdNote)
    Q_PROPERTY(QList<fw::RequirementDisplayCardValue> cards MEMBER cards)
    Q_PROPERTY(fw::RequirementMoreValue cardsMore MEMBER cardsMore)
    // A validated saved relation display, in place of the cards.
    Q_PROPERTY(QList<fw::RequirementRelationLaneValue> relationLanes MEMBER relationLanes)
    // The aspect navigation at the end of the display; shown when true.
    Q_PROPERTY(bool navigationShown MEMBER navigationShown)
    Q_PROPERTY(fw::RequirementAspectNavigationValue navigation MEMBER navigation)
    // Saved schedule: nothing unless shown.
    Q_PROPERTY(bool scheduleShown MEMBER scheduleShown)
    Q_PROPERTY(QString scheduleTitle MEMBER scheduleTitle)
    Q_PROPERTY(QString scheduleNote MEMBER scheduleNote)
    Q_PROPERTY(QList<fw::RequirementScheduleEntryValue> scheduleEntries MEMBER scheduleEntries)
    Q_PROPERTY(fw::RequirementMoreValue scheduleMore MEMBER scheduleMore)
    Q_PROPERTY(QStringList creditWindows MEMBER creditWindows)
    Q_PROPERTY(fw::RequirementMoreValue creditWindowsMore MEMBER creditWindowsMore)
    Q_PROPERTY(QStringList alternatives MEMBER alternatives)
    Q_PROPERTY(fw::RequirementMoreValue alternativesMore MEMBER alternativesMore)
    Q_PROPERTY(QStringList identityLinks MEMBER identityLinks)
    Q_PROPERTY(fw::RequirementMoreValue identityLinksMore MEMBER identityLinksMore)
    Q_PROPERTY(QString scheduleGapsNote MEMBER scheduleGapsNote)
    // Course source documents: nothing while the heading is "".
    Q_PROPERTY(QString courseSourceHeading MEMBER courseSourceHeading)
    Q_PROPERTY(QString courseSourceNote MEMBER courseSourceNote)
    Q_PROPERTY(QList<fw::RequirementCourseSourceDocumentValue> courseSourceDocuments MEMBER courseSourceDocuments)
    Q_PROPERTY(fw::RequirementMoreValue courseSourcesMore MEMBER courseSourcesMore)
    // Saved reviews: nothing while the heading is "".
    Q_PROPERTY(QString savedReviewsHeading MEMBER savedReviewsHeading)
    Q_PROPERTY(QString savedReviewsNote MEMBER savedReviewsNote)
    Q_PROPERTY(QList<fw::RequirementSavedReviewValue> savedReviews MEMBER savedReviews)
    Q_PROPERTY(fw::RequirementMoreValue savedReviewsMore MEMBER savedReviewsMore)
    // Platform observations: nothing while the heading is "".
    Q_PROPERTY(QString observationsHeading MEMBER observationsHeading)
    Q_PROPERTY(QString observationsNote MEMBER observationsNote)
    Q_PROPERTY(QList<fw::RequirementObservationValue> observations MEMBER observations)
    Q_PROPERTY(fw::RequirementMoreValue observationsMore MEMBER observationsMore)
public:
    QString ruleHeading;
    QString ruleNote;
    QList<RequirementRuleContextValue> ruleContexts;
    RequirementMoreValue ruleContextsMore;
    QString associationLabel;
    QString associationIntroduction;
    QList<RequirementAssociationValue> associations;
    RequirementMoreValue associationsMore;
    QStringList unconfirmedNameLinks;
    QString heldNote;
    QList<RequirementDateConditionValue> dateConditions;
    QString reviewFlagNote;
    QString holdNote;
    QList<RequirementDisplayCardValue> cards;
    RequirementMoreValue cardsMore;
    QList<RequirementRelationLaneValue> relationLanes;
    bool navigationShown = false;
    RequirementAspectNavigationValue navigation;
    bool scheduleShown = false;
    QString scheduleTitle;
    QString scheduleNote;
    QList<RequirementScheduleEntryValue> scheduleEntries;
    RequirementMoreValue scheduleMore;
    QStringList creditWindows;
    QStringList alternatives;
    QStringList identityLinks;
    QString scheduleGapsNote;
    QString courseSourceHeading;
    QString courseSourceNote;
    QList<RequirementCourseSourceDocumentValue> courseSourceDocuments;
    RequirementMoreValue courseSourcesMore;
    QString savedReviewsHeading;
    QString savedReviewsNote;
    QList<RequirementSavedReviewValue> savedReviews;
    RequirementMoreValue savedReviewsMore;
    QString observationsHeading;
    QString observationsNote;
    QList<RequirementObservationValue> observations;
    RequirementMoreValue observationsMore;
    RequirementMoreValue unconfirmedNameLinksMore;
    RequirementMoreValue dateConditionsMore;
    RequirementMoreValue creditWindowsMore;
    RequirementMoreValue alternativesMore;
    RequirementMoreValue identityLinksMore;
    bool operator==(const RequirementPartsValue&) const = default;
};

} // namespace fw
