#include "requirement_card_values_builder.h"

#include "displayed_text.h"

#include "requirements/views/assessment_metadata_rows.h"
#include "requirements/views/requirement_section_model.h"

namespace fw {
namespace {

// Every text from the document is laid out bounded.
QString shown(const QString& text)
{
    return displayedText(text);
}
QStringList shown(const QStringList& texts)
{
    return displayedTexts(texts);
}

class Links {
public:
    explicit Links(std::vector<QUrl>& urls) : urls_(urls) {}
    int add(const std::optional<QUrl>& url)
    {
        if (!url)
            return -1;
        urls_.push_back(*url);
        return int(urls_.size()) - 1;
    }

private:
    std::vector<QUrl>& urls_;
};

QString toneName(MetadataTone tone)
{
    switch (tone) {
    case MetadataTone::Orange:
        return QStringLiteral("orange");
    case MetadataTone::Secondary:
        return QStringLiteral("secondary");
    case MetadataTone::Primary:
        break;
    }
    return QStringLiteral("primary");
}

QList<RequirementMetadataLineValue> metadataLines(const std::vector<MetadataLine>& lines, Links& links)
{
    QList<RequirementMetadataLineValue> values;
    for (const MetadataLine& line : lines)
        values.append({shown(line.text), toneName(line.tone), line.pointSize, line.strong, line.selectable,
                       links.add(line.link)});
    return values;
}

// `owner` makes the identities of the panel's disclosures unique in the
// section.
RequirementMetadataPanelValue metadataPanel(const JsonList& attributes, const QString& owner, Links& links)
{
    const AssessmentMetadataPanel panel = assessmentMetadataPanel(attributes);
    RequirementMetadataPanelValue value;
    value.heading = shown(panel.heading);
    int index = 0;
    for (const MetadataAttributeRows& rows : panel.attributes) {
        RequirementMetadataAttributeValue attribute;
        attribute.leading = metadataLines(rows.leading, links);
        attribute.hasContext = rows.contextExcerpts.has_value();
        attribute.contextIdentity = shown(owner + QStringLiteral("/source-context-") + QString::number(index++));
        attribute.contextExcerpts = shown(rows.contextExcerpts.value_or(QStringList()));
        attribute.trailing = metadataLines(rows.trailing, links);
        value.attributes.append(attribute);
    }
    return value;
}

// Gives a row the link to where its text was read, when it has one.
template <typename Value> void setSourceLink(Value& value, const std::optional<SourceLink>& link, Links& links)
{
    if (!link)
        return;
    value.linkTitle = shown(link->title);
    value.checkTime = shown(link->checkTime);
    value.linkIndex = links.add(link->url);
}

RequirementFieldRowValue fieldRow(const FieldEvidenceRowText& row, Links& links)
{
    RequirementFieldRowValue value;
    value.quoteLine = shown(row.quoteLine);
    setSourceLink(value, row.link, links);
    return value;
}

RequirementOwnedContextValue ownedContext(const OwnedSourceContext& context, Links& links)
{
    RequirementOwnedContextValue value;
    value.lines = shown(context.lines);
    setSourceLink(value, context.link, links);
    return value;
}

// `stateKey` is the card's own place in the section: the expanded state
// and the shown rows of its lists are kept under it. The disclosure's
// identifier cannot serve, since every card without a known id has the same
// one.
RequirementCandidateCardValue candidateCard(const RequirementCandidateCardRows& rows, bool initiallyExpanded,
                                            const QString& stateKey, Links& links)
{
    RequirementCandidateCardValue card;
    card.courseLine = shown(rows.courseLine);
    card.actionLine = shown(rows.actionLine);
    card.equivalentNote = shown(rows.equivalentCandidatesNote.value_or(QString()));
    card.stateLine = shown(rows.stateLine);
    card.stateIsHistorical = rows.stateIsHistorical;
    card.provisionalNotices = shown(rows.provisionalReviewNotices);
    card.gapNotes = shown(rows.linkedSourceGapNotes);
    card.personalNotes = shown(rows.personalRecordNotes);
    card.datedRows = shown(rows.datedSourceRows);
    for (const FieldEvidenceRowText& row : rows.fieldRows)
        card.fieldRows.append(fieldRow(row, links));
    for (const OwnedSourceContext& context : rows.ownedContexts)
        card.ownedContexts.append(ownedContext(context, links));
    card.disclosureTitle = shown(rows.disclosureTitle);
    card.disclosureContext = shown(rows.disclosureContext);
    card.disclosureIdentifier = shown(rows.disclosureIdentifier);
    card.stateKey = stateKey;
    card.initiallyExpanded = initiallyExpanded;
    card.explanation = shown(rows.explanation);
    card.pendingNote = shown(rows.pendingInterpretationNote.value_or(QString()));
    card.applicabilityNote = shown(rows.applicabilityNote.value_or(QString()));
    for (const OfficialSourceNote& note : rows.officialSourceNotes)
        card.sourceNotes.append({shown(note.excerpt), shown(note.sourceTitle), shown(note.checkTime), links.add(note.link)});
    card.noEvidenceNote = shown(rows.noEvidenceNote.value_or(QString()));
    card.metadata = metadataPanel(rows.assessmentMetadata, card.stateKey, links);
    return card;
}

QString memberCardPlace(const QString& group, int position)
{
    return group + QStringLiteral("/member-card-") + QString::number(position);
}

RequirementDisplayCardValue displayCard(const RequirementGroupCardModel& model, Links& links)
{
    RequirementDisplayCardValue value;
    value.identity = shown(model.card.identity);
    if (model.related) {
        const RelatedGroupCardRows& rows = *model.related;
        value.relatedGroup = true;
        RequirementRelatedGroupValue& group = value.group;
        group.courseLine = shown(rows.courseLine);
        group.title = shown(rows.title);
        group.warning = shown(rows.warning);
        for (const RelatedGroupMemberEvidence& member : rows.members) {
            RequirementGroupMemberValue evidence;
            evidence.title = shown(member.title);
            evidence.headline = shown(member.headline);
            evidence.datedRows = shown(member.datedSourceRows);
            for (const FieldEvidenceRowText& row : member.fieldRows)
                evidence.fieldRows.append(fieldRow(row, links));
            group.members.append(evidence);
        }
        group.disclosureTitle = shown(rows.disclosureTitle);
        group.disclosureContext = shown(rows.disclosureContext);
        group.disclosureIdentifier = shown(rows.disclosureIdentifier);
        group.initiallyExpanded = model.card.initiallyExpanded;
        // A member's card keeps its own state inside its group, by its
        // position there.
        int position = 0;
        for (const RelatedGroupMemberCard& member : rows.memberCards)
            group.memberCards.append(candidateCard(member.rows, member.initiallyExpanded,
                                                   memberCardPlace(model.card.identity, position++), links));
    } else if (!model.members.empty()) {
        value.candidate = candidateCard(model.members.front(), model.card.initiallyExpanded, model.card.identity, links);
    }
    return value;
}

RequirementSavedReviewValue savedReview(const QString& id, const SavedReviewCard& card, Links& links)
{
    RequirementSavedReviewValue value;
    value.id = shown(id);
    value.title = shown(card.title.value_or(QString()));
    value.chapterHeading = shown(card.chapterHeading.value_or(QString()));
    value.statusLine = shown(card.statusLine);
    value.submitted = card.statusTone == SavedReviewStatusTone::Submitted;
    value.excerpt = shown(card.excerpt);
    value.sourceDateRows = shown(card.sourceDateRows);
    value.nativeDateRows = shown(card.nativeDateRows);
    value.readLine = shown(card.readLine);
    value.versionLine = shown(card.versionLine.value_or(QString()));
    value.readStatusLine = shown(card.readStatusLine.value_or(QString()));
    value.linkIndex = links.add(card.link);
    return value;
}

RequirementSourceExcerptValue sourceExcerpt(const SourceExcerptRow& row, Links& links)
{
    return {shown(row.excerpt), row.linkTitle, row.pointSize, links.add(row.link)};
}

RequirementAspectNavigationValue aspectNavigation(const std::vector<std::vector<AspectNavigationSide>>& edges,
                                                  const QString& identifier, const QString& stateKey, Links& links)
{
    RequirementAspectNavigationValue value;
    value.identifier = identifier;
    value.stateKey = stateKey;
    for (const std::vector<AspectNavigationSide>& edge : edges)
        for (const AspectNavigationSide& side : edge)
            value.sides.append({QString(), shown(side.excerpt), links.add(side.link)});
    return value;
}

// A panel keeps its state by its position: `stateKey` names the place.
RequirementSourcePanelValue sourcePanel(const SourceAspectPanel& panel, const QString& stateKey, Links& links)
{
    RequirementSourcePanelValue value;
    value.title = panel.title;
    value.note = panel.note;
    for (const GradingAspectRows& aspect : panel.gradingAspects)
        value.gradingAspects.append({shown(aspect.line), shown(aspect.excerpt), links.add(aspect.link)});
    value.navigation = aspectNavigation(panel.navigation, QStringLiteral("source-aspect-navigation"),
                                        stateKey + QStringLiteral("/aspect-navigation"), links);
    value.disclosureTitle = panel.disclosureTitle;
    value.disclosureContext = shown(panel.disclosureContext);
    value.disclosureIdentifier = shown(panel.disclosureIdentifier);
    value.stateKey = stateKey;
    value.initiallyExpanded = panel.initiallyExpanded;
    int index = 0;
    for (const SourceAspectPanelMember& member : panel.members) {
        RequirementSourcePanelMemberValue block;
        block.identity = shown(member.identity);
        block.name = shown(member.name);
        block.metadata = metadataPanel(member.metadataAttributes,
                                       stateKey + QStringLiteral("/member-") + QString::number(index++), links);
        block.scopeNote = member.scopeNote;
        block.periodRows = shown(member.periodRows);
        block.datedRows = shown(member.datedSourceRows);
        for (const FieldEvidenceRowText& row : member.fieldRows)
            block.fieldRows.append(fieldRow(row, links));
        for (const SourceExcerptRow& row : member.evidence)
            block.evidence.append(sourceExcerpt(row, links));
        for (const OwnedSourceContext& context : member.ownedContexts)
            block.ownedContexts.append(ownedContext(context, links));
        value.members.append(block);
    }
    return value;
}

RequirementRelationLaneValue relationLane(const SavedRelationLane& lane, Links& links)
{
    RequirementRelationLaneValue value;
    value.heading = lane.heading;
    int position = 0;
    for (const SavedRelationGroupCard& card : lane.cards) {
        const QString place = lane.value + QLatin1Char('/') + QString::number(position++);
        RequirementRelationGroupValue group;
        group.identity = shown(card.identity);
        group.multiMember = card.multiMember;
        group.sourceEvent = card.sourceEvent;
        int panelIndex = 0;
        for (const SourceAspectPanel& panel : card.sourcePanels)
            group.sourcePanels.append(
                sourcePanel(panel, place + QStringLiteral("/source-panel-") + QString::number(panelIndex++), links));
        group.heading = shown(card.heading);
        group.warnings = shown(card.warnings);
        for (const GradingAspectRows& aspect : card.gradingAspects)
            group.gradingAspects.append({shown(aspect.line), shown(aspect.excerpt), links.add(aspect.link)});
        for (const SavedRelationMemberSummary& summary : card.summaries) {
            RequirementGroupMemberValue member;
            member.title = shown(summary.title);
            member.headline = shown(summary.statusLine);
            member.datedRows = shown(summary.datedSourceRows);
            for (const FieldEvidenceRowText& row : summary.fieldRows)
                member.fieldRows.append(fieldRow(row, links));
            group.summaries.append(member);
        }
        group.disclosureTitle = card.disclosureTitle;
        group.disclosureContext = shown(card.disclosureContext);
        group.disclosureIdentifier = shown(card.disclosureIdentifier);
        group.stateKey = place + QStringLiteral("/members");
        group.initiallyExpanded = card.disclosureExpanded;
        group.courseRuleNote = card.courseRuleNote.value_or(QString());
        group.courseRuleDetail = card.courseRuleDetail.value_or(QString());
        // A member's card keeps its own state by its position in the
        // group, as the group keeps its own by its place in the lane.
        int memberPosition = 0;
        for (const RelatedGroupMemberCard& member : card.memberCards)
            group.memberCards.append(candidateCard(member.rows, member.initiallyExpanded,
                                                   memberCardPlace(place, memberPosition++), links));
        int optionPosition = 0;
        for (const ConditionalOptionMember& option : card.options) {
            RequirementConditionalOptionValue optionValue;
            optionValue.identity = shown(option.identity);
            optionValue.stateKey = place + QStringLiteral("/option-") + QString::number(optionPosition++);
            optionValue.label = shown(option.label);
            optionValue.actionLine = shown(option.actionLine);
            optionValue.periodRows = shown(option.periodRows);
            optionValue.metadata = metadataPanel(option.metadataAttributes, optionValue.stateKey, links);
            for (const SourceExcerptRow& evidence : option.evidence)
                optionValue.evidence.append(sourceExcerpt(evidence, links));
            for (const OwnedSourceContext& context : option.ownedContexts)
                optionValue.ownedContexts.append(ownedContext(context, links));
            group.options.append(optionValue);
        }
        value.groups.append(group);
    }
    return value;
}

void addAssociations(const SavedSourceAssociationRows& rows, RequirementPartsValue& parts, Links& links)
{
    parts.associationLabel = shown(rows.label);
    parts.associationIntroduction = shown(rows.introduction);
    int index = 0;
    for (const AssociationDisclosure& disclosure : rows.associations) {
        RequirementAssociationValue association;
        association.identity = QStringLiteral("provisional-source-association-") + QString::number(index++);
        association.label = shown(disclosure.label);
        association.decisionLine = disclosure.decisionLine;
        association.reason = shown(disclosure.reason.value_or(QString()));
        for (const AssociationMemberPanel& panel : disclosure.members) {
            RequirementAssociationMemberValue member;
            member.nameLine = shown(panel.nameLine);
            member.headline = shown(panel.headline);
            member.datedRows = shown(panel.datedSourceRows);
            for (const AssociationMemberEvidence& evidence : panel.evidence)
                member.evidence.append({shown(evidence.excerpt), links.add(evidence.link)});
            association.members.append(member);
        }
        parts.associations.append(association);
    }
    parts.unconfirmedNameLinks = shown(rows.unconfirmedNameLinks);
    parts.heldNote = shown(rows.heldNote.value_or(QString()));
    index = 0;
    for (const QStringList& quotes : rows.dateConditionQuotes) {
        RequirementDateConditionValue condition;
        condition.identity = QStringLiteral("date-condition-") + QString::number(index++);
        condition.quotes = shown(quotes);
        parts.dateConditions.append(condition);
    }
    parts.reviewFlagNote = shown(rows.reviewFlagNote.value_or(QString()));
    parts.holdNote = shown(rows.directReviewHoldNote.value_or(QString()));
}

void addSchedule(const SavedScheduleSection& schedule, RequirementPartsValue& parts, Links& links)
{
    parts.scheduleShown = true;
    parts.scheduleTitle = shown(schedule.title.value_or(QString()));
    parts.scheduleNote = shown(schedule.note.value_or(QString()));
    for (const SavedScheduleEntryRows& entry : schedule.entries)
        parts.scheduleEntries.append({shown(entry.title), shown(entry.date), shown(entry.contextNote.value_or(QString())),
                                      shown(entry.contextQuote.value_or(QString())),
                                      shown(entry.timeBasis.value_or(QString())), shown(entry.qualification),
                                      shown(entry.yearBasis.value_or(QString())), shown(entry.rawQuote),
                                      shown(entry.readLine), links.add(entry.link)});
    parts.creditWindows = shown(schedule.creditWindows);
    parts.alternatives = shown(schedule.alternatives);
    parts.identityLinks = shown(schedule.identityLinks);
    parts.scheduleGapsNote = shown(schedule.gapsNote.value_or(QString()));
}

void addCourseSource(const CourseSourceSection& section, RequirementPartsValue& parts, Links& links)
{
    parts.courseSourceHeading = shown(section.heading);
    parts.courseSourceNote = shown(section.note);
    int index = 0;
    for (const CourseSourceDocumentCard& document : section.documents) {
        RequirementCourseSourceDocumentValue value;
        value.title = shown(document.title);
        value.metadata = metadataPanel(document.metadataAttributes,
                                       QStringLiteral("course-source-document-") + QString::number(index++), links);
        for (const CourseSourceChapter& chapter : document.chapters) {
            RequirementCourseSourceChapterValue chapterValue;
            chapterValue.identity = chapter.identity;
            chapterValue.heading = shown(chapter.heading);
            chapterValue.scopeNote = chapter.scopeNote;
            for (const CourseSourceBlock& block : chapter.blocks)
                chapterValue.blocks.append({block.identity, block.scopeNote, savedReview(QString(), block.card, links)});
            value.chapters.append(chapterValue);
        }
        parts.courseSourceDocuments.append(value);
    }
}

} // namespace

RequirementPartsValue requirementPartsValue(const RequirementSectionModel& model, std::vector<QUrl>& urls)
{
    Links links(urls);
    RequirementPartsValue parts;
    if (model.ruleContextSection) {
        parts.ruleHeading = shown(model.ruleContextSection->heading);
        parts.ruleNote = shown(model.ruleContextSection->note);
        int index = 0;
        for (const RuleContextDisclosure& context : model.ruleContextSection->contexts) {
            const QString identity = QStringLiteral("rule-context-") + QString::number(index++);
            parts.ruleContexts.append({identity, shown(context.label), metadataPanel(context.attributes, identity, links)});
        }
    }
    if (model.associationRows)
        addAssociations(*model.associationRows, parts, links);
    for (const RequirementGroupCardModel& card : model.groupCards)
        parts.cards.append(displayCard(card, links));
    for (const SavedRelationLane& lane : model.relationLanes)
        parts.relationLanes.append(relationLane(lane, links));
    if (model.relationNavigation) {
        parts.navigationShown = true;
        parts.navigation = aspectNavigation(*model.relationNavigation, QStringLiteral("saved-aspect-navigation"),
                                            QStringLiteral("saved-aspect-navigation"), links);
    }
    if (model.schedule)
        addSchedule(*model.schedule, parts, links);
    if (model.courseSource)
        addCourseSource(*model.courseSource, parts, links);
    if (model.savedReviewsHeading) {
        parts.savedReviewsHeading = shown(*model.savedReviewsHeading);
        parts.savedReviewsNote = shown(model.savedReviewsNote.value_or(QString()));
        for (const SavedReviewCardModel& card : model.savedReviewCards)
            parts.savedReviews.append(savedReview(card.id, card.card, links));
    }
    if (model.observationsHeading) {
        parts.observationsHeading = shown(*model.observationsHeading);
        parts.observationsNote = shown(model.observationsNote.value_or(QString()));
        for (const PlatformObservationCard& card : model.observationCards) {
            RequirementObservationValue value;
            value.id = shown(card.id);
            value.courseTitle = shown(card.courseTitle);
            value.observedLine = shown(card.observedLine);
            value.readFailure = shown(card.readFailure.value_or(QString()));
            for (const PlatformObservationEntry& entry : card.entries) {
                RequirementObservationEntryValue row;
                row.title = shown(entry.title);
                row.availabilityLine = shown(entry.availabilityLine);
                row.dateLines = shown(entry.dateLines);
                row.provenanceLine = shown(entry.provenanceLine);
                value.entries.append(row);
            }
            value.unlistedNote = shown(card.unlistedNote.value_or(QString()));
            value.linkIndex = links.add(card.link);
            parts.observations.append(value);
        }
    }
    return parts;
}

} // namespace fw
