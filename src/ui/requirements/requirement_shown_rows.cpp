/*
 * Cuts the lists of a section in place to the rows asked for, and fills in the key and text of the
 * control that shows more. The walk goes from the outside in: a list is cut, then the lists inside
 * its remaining rows, with keys that grow along the path, such as cards/3/members/0/dated-rows.
 * ShownRows does the cutting and carries the stored counts and the set of keys through the
 * helpers. The section passed in must be an uncut copy, since dropped rows are gone from it, and
 * keys must stay the same between calls or a stored count is no longer found.
 */
#include "requirement_shown_rows.h"

#include "requirement_section_view_model.h"

namespace fw {

namespace {

// Cuts the section's bounded lists to the rows the student asked for. Each
// list is named by the view that shows it (a card's state key, a review's
// id, a panel's place), so a republished document finds its count again;
// a list inside a card is cut after the card's own list, so only the cards
// laid out are walked.
class ShownRows {
public:
    ShownRows(const QHash<QString, int>& shown, QSet<QString>& withMore) : shown_(shown), withMore_(withMore) {}

    template <typename Row> void operator()(QList<Row>& rows, RequirementMoreValue& more, const QString& key) const
    {
        // Set before the early return, so that a list that fits also has its key, and no text left
        // from an earlier cut.
        more.key = key;
        more.text.clear();
        const qsizetype count = shown_.value(key, RequirementSectionViewModel::kRowsAtATime);
        // With 45 rows and no stored count, 20 stay and the text says 25 more. A list of exactly
        // 20 returns uncut and its key is not noted.
        if (rows.size() <= count)
            return;
        more.text = QStringLiteral("查看更多（%1）").arg(rows.size() - count);
        rows = rows.mid(0, count);
        withMore_.insert(key);
    }

private:
    // References to the arguments of boundSectionLists(), whose call this object must not outlive.
    // The set can be filled from the const operator, because constness stops at the reference.
    const QHash<QString, int>& shown_;
    QSet<QString>& withMore_;
};

QString at(const QString& place, const char* list)
{
    return place + QLatin1Char('/') + QLatin1String(list);
}

// The place of a list's row: its id where it has one, its position
// otherwise.
QString row(const QString& list, qsizetype index, const QString& id = QString())
{
    // row("saved-reviews", 2, "r7") gives saved-reviews/r7, and without an id saved-reviews/2. A
    // count kept by position belongs to whatever row stands there after a republish, while one
    // kept by id follows its row.
    return list + QLatin1Char('/') + (id.isEmpty() ? QString::number(index) : id);
}

void boundMetadata(const ShownRows& bound, RequirementMetadataPanelValue& panel, const QString& place)
{
    bound(panel.attributes, panel.attributesMore, at(place, "attributes"));
    // The size is read after the cut, so attributes held back are not walked; their inner lists
    // are cut once a later call shows them. The third attribute's excerpts get the key
    // place/attributes/2/context.
    for (qsizetype index = 0; index < panel.attributes.size(); ++index) {
        RequirementMetadataAttributeValue& attribute = panel.attributes[index];
        const QString key = row(at(place, "attributes"), index);
        bound(attribute.leading, attribute.leadingMore, at(key, "leading"));
        bound(attribute.contextExcerpts, attribute.contextExcerptsMore, at(key, "context"));
        bound(attribute.trailing, attribute.trailingMore, at(key, "trailing"));
    }
}

void boundCard(const ShownRows& bound, RequirementCandidateCardValue& card)
{
    // The state key is the root, not the card's position, so the card keeps its counts when it
    // moves. Two cards with the same state key share one count per list.
    const QString& place = card.stateKey;
    bound(card.provisionalNotices, card.provisionalNoticesMore, at(place, "provisional-notices"));
    bound(card.gapNotes, card.gapNotesMore, at(place, "gap-notes"));
    bound(card.personalNotes, card.personalNotesMore, at(place, "personal-notes"));
    bound(card.datedRows, card.datedRowsMore, at(place, "dated-rows"));
    bound(card.fieldRows, card.fieldRowsMore, at(place, "field-rows"));
    bound(card.ownedContexts, card.ownedContextsMore, at(place, "owned-contexts"));
    bound(card.sourceNotes, card.sourceNotesMore, at(place, "source-notes"));
    boundMetadata(bound, card.metadata, at(place, "metadata"));
}

void boundCards(const ShownRows& bound, QList<RequirementCandidateCardValue>& cards)
{
    for (RequirementCandidateCardValue& card : cards)
        boundCard(bound, card);
}

// Expects members already cut by the caller, and the same place that was used as the list's key,
// so that member 0 hangs below it as place/0/dated-rows.
void boundMembers(const ShownRows& bound, QList<RequirementGroupMemberValue>& members, const QString& place)
{
    for (qsizetype index = 0; index < members.size(); ++index) {
        RequirementGroupMemberValue& member = members[index];
        const QString key = row(place, index);
        bound(member.datedRows, member.datedRowsMore, at(key, "dated-rows"));
        bound(member.fieldRows, member.fieldRowsMore, at(key, "field-rows"));
    }
}

void boundNavigation(const ShownRows& bound, RequirementAspectNavigationValue& navigation)
{
    bound(navigation.sides, navigation.sidesMore, at(navigation.stateKey, "sides"));
}

void boundPanel(const ShownRows& bound, RequirementSourcePanelValue& panel)
{
    const QString& place = panel.stateKey;
    bound(panel.gradingAspects, panel.gradingAspectsMore, at(place, "grading-aspects"));
    boundNavigation(bound, panel.navigation);
    bound(panel.members, panel.membersMore, at(place, "members"));
    for (qsizetype index = 0; index < panel.members.size(); ++index) {
        RequirementSourcePanelMemberValue& member = panel.members[index];
        // Written out here instead of through row(): the list has the key place/members, while its
        // first row's lists start with place/member-0. Changing the form would lose the counts
        // stored under it.
        const QString key = place + QStringLiteral("/member-") + QString::number(index);
        boundMetadata(bound, member.metadata, at(key, "metadata"));
        bound(member.periodRows, member.periodRowsMore, at(key, "period-rows"));
        bound(member.datedRows, member.datedRowsMore, at(key, "dated-rows"));
        bound(member.fieldRows, member.fieldRowsMore, at(key, "field-rows"));
        bound(member.evidence, member.evidenceMore, at(key, "evidence"));
        bound(member.ownedContexts, member.ownedContextsMore, at(key, "owned-contexts"));
    }
}

void boundRelationGroup(const ShownRows& bound, RequirementRelationGroupValue& group, const QString& place)
{
    bound(group.warnings, group.warningsMore, at(place, "warnings"));
    bound(group.gradingAspects, group.gradingAspectsMore, at(place, "grading-aspects"));
    bound(group.summaries, group.summariesMore, at(place, "summaries"));
    // Two steps with one place: the line above cuts the summaries, this one the rows within those
    // that remain. Swapped, the inner lists of dropped summaries would be cut and noted as having
    // more.
    boundMembers(bound, group.summaries, at(place, "summaries"));
    bound(group.memberCards, group.memberCardsMore, at(place, "member-cards"));
    boundCards(bound, group.memberCards);
    bound(group.sourcePanels, group.sourcePanelsMore, at(place, "source-panels"));
    for (RequirementSourcePanelValue& panel : group.sourcePanels)
        boundPanel(bound, panel);
    bound(group.options, group.optionsMore, at(place, "options"));
    for (qsizetype index = 0; index < group.options.size(); ++index) {
        RequirementConditionalOptionValue& option = group.options[index];
        const QString key = row(at(place, "options"), index);
        bound(option.periodRows, option.periodRowsMore, at(key, "period-rows"));
        boundMetadata(bound, option.metadata, at(key, "metadata"));
        bound(option.evidence, option.evidenceMore, at(key, "evidence"));
        bound(option.ownedContexts, option.ownedContextsMore, at(key, "owned-contexts"));
    }
}

// Serves the saved reviews and the blocks of course sources alike; the caller's place keeps their
// counts apart.
void boundSavedReview(const ShownRows& bound, RequirementSavedReviewValue& review, const QString& place)
{
    bound(review.sourceDateRows, review.sourceDateRowsMore, at(place, "source-dates"));
    bound(review.nativeDateRows, review.nativeDateRowsMore, at(place, "native-dates"));
}

void boundParts(const ShownRows& bound, RequirementPartsValue& parts)
{
    bound(parts.ruleContexts, parts.ruleContextsMore, QStringLiteral("rule-contexts"));
    for (RequirementRuleContextValue& context : parts.ruleContexts)
        boundMetadata(bound, context.metadata, at(context.identity, "metadata"));
    bound(parts.associations, parts.associationsMore, QStringLiteral("associations"));
    for (RequirementAssociationValue& association : parts.associations) {
        bound(association.members, association.membersMore, at(association.identity, "members"));
        for (qsizetype index = 0; index < association.members.size(); ++index) {
            RequirementAssociationMemberValue& member = association.members[index];
            const QString key = row(at(association.identity, "members"), index);
            bound(member.datedRows, member.datedRowsMore, at(key, "dated-rows"));
            bound(member.evidence, member.evidenceMore, at(key, "evidence"));
        }
    }
    bound(parts.unconfirmedNameLinks, parts.unconfirmedNameLinksMore, QStringLiteral("unconfirmed-name-links"));
    bound(parts.dateConditions, parts.dateConditionsMore, QStringLiteral("date-conditions"));
    for (RequirementDateConditionValue& condition : parts.dateConditions)
        bound(condition.quotes, condition.quotesMore, at(condition.identity, "quotes"));
    bound(parts.cards, parts.cardsMore, QStringLiteral("cards"));
    for (qsizetype index = 0; index < parts.cards.size(); ++index) {
        RequirementDisplayCardValue& card = parts.cards[index];
        // A display card is either one candidate or a related group, and only the half in use is
        // cut. The group is keyed by position, as in cards/4/member-cards, while a candidate and
        // the cards in a group go by their state keys.
        if (!card.relatedGroup) {
            boundCard(bound, card.candidate);
            continue;
        }
        RequirementRelatedGroupValue& group = card.group;
        const QString place = row(QStringLiteral("cards"), index);
        bound(group.members, group.membersMore, at(place, "members"));
        boundMembers(bound, group.members, at(place, "members"));
        bound(group.memberCards, group.memberCardsMore, at(place, "member-cards"));
        boundCards(bound, group.memberCards);
    }
    // The lanes themselves are not bounded: each is walked, and its groups are cut under a key
    // such as relation-lane-1, which makes the first group's warnings relation-lane-1/0/warnings.
    for (qsizetype lane = 0; lane < parts.relationLanes.size(); ++lane) {
        RequirementRelationLaneValue& value = parts.relationLanes[lane];
        const QString laneKey = QStringLiteral("relation-lane-") + QString::number(lane);
        bound(value.groups, value.more, laneKey);
        for (qsizetype index = 0; index < value.groups.size(); ++index)
            boundRelationGroup(bound, value.groups[index], row(laneKey, index));
    }
    boundNavigation(bound, parts.navigation);
    bound(parts.scheduleEntries, parts.scheduleMore, QStringLiteral("schedule"));
    bound(parts.creditWindows, parts.creditWindowsMore, QStringLiteral("credit-windows"));
    bound(parts.alternatives, parts.alternativesMore, QStringLiteral("alternatives"));
    bound(parts.identityLinks, parts.identityLinksMore, QStringLiteral("identity-links"));
    bound(parts.courseSourceDocuments, parts.courseSourcesMore, QStringLiteral("course-sources"));
    for (qsizetype index = 0; index < parts.courseSourceDocuments.size(); ++index) {
        RequirementCourseSourceDocumentValue& document = parts.courseSourceDocuments[index];
        const QString place = row(QStringLiteral("course-sources"), index);
        boundMetadata(bound, document.metadata, at(place, "metadata"));
        bound(document.chapters, document.chaptersMore, at(place, "chapters"));
        for (qsizetype chapterIndex = 0; chapterIndex < document.chapters.size(); ++chapterIndex) {
            RequirementCourseSourceChapterValue& chapter = document.chapters[chapterIndex];
            // A chapter goes by its identity where it has one, and so do the blocks below it, but
            // their document goes by position: course-sources/0/chapters/c1/blocks.
            const QString chapterPlace = row(at(place, "chapters"), chapterIndex, chapter.identity);
            bound(chapter.blocks, chapter.blocksMore, at(chapterPlace, "blocks"));
            for (qsizetype blockIndex = 0; blockIndex < chapter.blocks.size(); ++blockIndex) {
                RequirementCourseSourceBlockValue& block = chapter.blocks[blockIndex];
                boundSavedReview(bound, block.card, row(at(chapterPlace, "blocks"), blockIndex, block.identity));
            }
        }
    }
    bound(parts.savedReviews, parts.savedReviewsMore, QStringLiteral("saved-reviews"));
    for (qsizetype index = 0; index < parts.savedReviews.size(); ++index)
        boundSavedReview(bound, parts.savedReviews[index],
                         row(QStringLiteral("saved-reviews"), index, parts.savedReviews[index].id));
    bound(parts.observations, parts.observationsMore, QStringLiteral("observations"));
    for (qsizetype index = 0; index < parts.observations.size(); ++index) {
        RequirementObservationValue& observation = parts.observations[index];
        const QString place = row(QStringLiteral("observations"), index, observation.id);
        bound(observation.entries, observation.entriesMore, at(place, "entries"));
        // Entries carry no id into their key, so the dates of the first one are found under
        // observations/o1/entries/0/dates, with the observation's id in front.
        for (qsizetype entry = 0; entry < observation.entries.size(); ++entry)
            bound(observation.entries[entry].dateLines, observation.entries[entry].dateLinesMore,
                  at(row(at(place, "entries"), entry), "dates"));
    }
}

} // namespace

void boundSectionLists(RequirementSectionValue& section, const QHash<QString, int>& shown, QSet<QString>& withMore)
{
    // Adds to the set without emptying it, so the caller clears it first; a key left over would
    // let a press raise the count of a list already whole.
    const ShownRows bound(shown, withMore);
    bound(section.incompleteScanNotices, section.incompleteScanNoticesMore, QStringLiteral("incomplete-scans"));
    boundParts(bound, section.parts);
    RequirementCoverageValue& coverage = section.coverage;
    bound(coverage.linkedGroups, coverage.linkedGroupsMore, QStringLiteral("linked-coverage"));
    for (qsizetype index = 0; index < coverage.linkedGroups.size(); ++index) {
        RequirementLinkedGroupValue& group = coverage.linkedGroups[index];
        bound(group.records, group.recordsMore, at(row(QStringLiteral("linked-coverage"), index, group.id), "records"));
    }
    // Rows are dropped from the end only, so a card that stays keeps its index, by which the view
    // model finds its address.
    bound(coverage.courseCards, coverage.courseCardsMore, QStringLiteral("course-coverage"));
}

} // namespace fw
