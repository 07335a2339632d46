/*
 * Flattens a section value into a list of text lines, in a fixed order from entry title to
 * observations. The entry point makes one Lines object and hands it by reference to a function for
 * each part, which appends to it, so the order of calls is the order of the output. Empty texts
 * leave no line, which lets the functions pass optional fields without testing them. Buttons,
 * links and disclosures are marked by a prefix, and a disclosure's content is written in full,
 * indented under its title. The section itself is only read.
 */
#include "requirement_section_dump.h"

namespace fw {
namespace {

// Collects the output and holds the current indentation, which add and disclosure put before every
// line they write. The callers therefore need not know how deep they are nested.
class Lines {
public:
    void add(const QString& text)
    {
        // Without this test an absent field would leave a line of bare indentation. A text that
        // contains line breaks stays one entry, indented only at its start.
        if (!text.isEmpty())
            lines_ << indent_ + text;
    }
    void add(const QStringList& texts)
    {
        // Goes through the single-text overload, so empty entries drop out one by one: "a", "",
        // "b" gives two lines.
        for (const QString& text : texts)
            add(text);
    }
    void more(const RequirementMoreValue& value)
    {
        // Tested before the prefix is joined on, because the joined text is never empty and add
        // would let a bare button mark through.
        if (!value.text.isEmpty())
            add(QStringLiteral("[按钮] ") + value.text);
    }
    void link(const QString& title, int index)
    {
        // Zero is a valid index; a negative one means there is no link, and then the title is
        // dropped as well. Callers that must keep the title test the index themselves.
        if (index >= 0)
            add(QStringLiteral("[链接] ") + title);
    }
    // Runs `content` as the content of a disclosure titled `title`.
    template <typename Content> void disclosure(const QString& title, Content content)
    {
        // Written with no test for emptiness, so a disclosure leaves its mark even when its title
        // or content is empty. Callers that want nothing in that case must check first.
        lines_ << indent_ + QStringLiteral("▸ ") + title;
        // Keeping the old indentation and putting it back makes nesting work: from "" an outer
        // disclosure writes at two spaces, an inner one at four, and afterwards the indentation
        // returns to two and then to "".
        const QString outer = indent_;
        indent_ += QStringLiteral("  ");
        // Runs once, before this function returns, so callers can capture locals and loop
        // variables by reference.
        content();
        indent_ = outer;
    }
    QStringList result() const { return lines_; }

private:
    QStringList lines_;
    QString indent_;
};

void metadata(Lines& out, const RequirementMetadataPanelValue& panel)
{
    out.add(panel.heading);
    // Keeps the text of a line whether or not it has a link; calling link alone would lose the
    // lines with a negative index.
    const auto lines = [&](const QList<RequirementMetadataLineValue>& values) {
        for (const RequirementMetadataLineValue& line : values) {
            if (line.linkIndex >= 0)
                out.link(line.text, line.linkIndex);
            else
                out.add(line.text);
        }
    };
    for (const RequirementMetadataAttributeValue& attribute : panel.attributes) {
        lines(attribute.leading);
        out.more(attribute.leadingMore);
        // The disclosure stands between the leading and trailing lines. It needs this check
        // because it would otherwise write its title for attributes without context.
        if (attribute.hasContext)
            out.disclosure(QStringLiteral("查看完整来源上下文"), [&] {
                out.add(attribute.contextExcerpts);
                out.more(attribute.contextExcerptsMore);
            });
        lines(attribute.trailing);
        out.more(attribute.trailingMore);
    }
    out.more(panel.attributesMore);
}

void fieldRows(Lines& out, const QList<RequirementFieldRowValue>& rows, const RequirementMoreValue& more)
{
    for (const RequirementFieldRowValue& row : rows) {
        out.add(row.quoteLine);
        // The check time belongs to the link: a row with linkIndex -1 yields its quote line at
        // most, even if linkTitle and checkTime are filled.
        if (row.linkIndex >= 0) {
            out.link(row.linkTitle, row.linkIndex);
            out.add(row.checkTime);
        }
    }
    out.more(more);
}

void ownedContexts(Lines& out, const QList<RequirementOwnedContextValue>& contexts, const RequirementMoreValue& more)
{
    for (const RequirementOwnedContextValue& context : contexts) {
        out.add(context.lines);
        out.link(context.linkTitle, context.linkIndex);
        // link tests the index for itself, but the check time goes through add, which looks only
        // at the text, so the condition is repeated here.
        if (context.linkIndex >= 0)
            out.add(context.checkTime);
    }
    out.more(more);
}

void sourceExcerpts(Lines& out, const QList<RequirementSourceExcerptValue>& rows, const RequirementMoreValue& more)
{
    // A row without a link still shows its excerpt; only its link title is left out.
    for (const RequirementSourceExcerptValue& row : rows) {
        out.add(row.excerpt);
        out.link(row.linkTitle, row.linkIndex);
    }
    out.more(more);
}

void gradingAspects(Lines& out, const QList<RequirementQuotedSourceValue>& aspects, const RequirementMoreValue& more)
{
    for (const RequirementQuotedSourceValue& aspect : aspects) {
        out.add(aspect.line);
        out.add(aspect.excerpt);
        out.link(QStringLiteral("来源原文"), aspect.linkIndex);
    }
    out.more(more);
}

// Writes a plain list and then its button, keeping the two next to each other for the many lists
// that need no markup of their own.
void rows(Lines& out, const QStringList& texts, const RequirementMoreValue& more)
{
    out.add(texts);
    out.more(more);
}

// The short form of a group's members, written in the open ahead of the disclosure that holds
// their full cards, both for related groups and for groups with several members.
void groupMembers(Lines& out, const QList<RequirementGroupMemberValue>& members, const RequirementMoreValue& more)
{
    for (const RequirementGroupMemberValue& member : members) {
        out.add(member.title);
        out.add(member.headline);
        rows(out, member.datedRows, member.datedRowsMore);
        fieldRows(out, member.fieldRows, member.fieldRowsMore);
    }
    out.more(more);
}

// Writes its title line even when there are no sides. sourcePanel calls it for each panel, whereas
// relationPart first checks navigationShown.
void aspectNavigation(Lines& out, const RequirementAspectNavigationValue& navigation)
{
    out.disclosure(QStringLiteral("原有对象说明与评分来源 · 各自归属保留"), [&] {
        for (const RequirementQuotedSourceValue& side : navigation.sides) {
            out.add(side.excerpt);
            out.link(QStringLiteral("该记录的来源原文"), side.linkIndex);
        }
        out.more(navigation.sidesMore);
    });
}

void sourcePanel(Lines& out, const RequirementSourcePanelValue& panel)
{
    out.add(panel.title);
    out.add(panel.note);
    gradingAspects(out, panel.gradingAspects, panel.gradingAspectsMore);
    aspectNavigation(out, panel.navigation);
    // Title, note, grading aspects and navigation stay outside at the panel's own level; only the
    // details of the members go one level deeper.
    out.disclosure(panel.disclosureTitle, [&] {
        for (const RequirementSourcePanelMemberValue& member : panel.members) {
            out.add(member.name);
            metadata(out, member.metadata);
            out.add(member.scopeNote);
            rows(out, member.periodRows, member.periodRowsMore);
            rows(out, member.datedRows, member.datedRowsMore);
            fieldRows(out, member.fieldRows, member.fieldRowsMore);
            sourceExcerpts(out, member.evidence, member.evidenceMore);
            ownedContexts(out, member.ownedContexts, member.ownedContextsMore);
        }
        out.more(panel.membersMore);
    });
}

// Used both at the top level and inside the disclosures of groups. Everything a reader sees
// without opening the card comes first, then the explanation, the sources and the metadata follow
// indented.
void candidateCard(Lines& out, const RequirementCandidateCardValue& card)
{
    out.add(card.courseLine);
    out.add(card.actionLine);
    out.add(card.equivalentNote);
    out.add(card.stateLine);
    rows(out, card.provisionalNotices, card.provisionalNoticesMore);
    rows(out, card.gapNotes, card.gapNotesMore);
    rows(out, card.personalNotes, card.personalNotesMore);
    rows(out, card.datedRows, card.datedRowsMore);
    fieldRows(out, card.fieldRows, card.fieldRowsMore);
    ownedContexts(out, card.ownedContexts, card.ownedContextsMore);
    out.disclosure(card.disclosureTitle, [&] {
        out.add(card.explanation);
        out.add(card.pendingNote);
        out.add(card.applicabilityNote);
        for (const RequirementSourceNoteValue& note : card.sourceNotes) {
            out.add(note.excerpt);
            // The source title is kept as plain text when there is no link. The check time below
            // is written in both cases, unlike in fieldRows and ownedContexts, where it depends on
            // the link.
            if (note.linkIndex >= 0)
                out.link(note.sourceTitle, note.linkIndex);
            else
                out.add(note.sourceTitle);
            out.add(note.checkTime);
        }
        out.more(card.sourceNotesMore);
        out.add(card.noEvidenceNote);
        metadata(out, card.metadata);
    });
}

// Handles the display cards flagged relatedGroup: a summary of the members first, then the same
// candidateCard output for each of them, one level deeper.
void relatedGroup(Lines& out, const RequirementRelatedGroupValue& group)
{
    out.add(group.courseLine);
    out.add(group.title);
    out.add(group.warning);
    groupMembers(out, group.members, group.membersMore);
    out.disclosure(group.disclosureTitle, [&] {
        for (const RequirementCandidateCardValue& card : group.memberCards)
            candidateCard(out, card);
        out.more(group.memberCardsMore);
    });
}

// Shared by the two lists in savedSources, the blocks under a chapter and the separate saved
// reviews, so a change here shows in both.
void savedReview(Lines& out, const RequirementSavedReviewValue& card)
{
    out.add(card.title);
    out.add(card.chapterHeading);
    out.add(card.statusLine);
    out.add(card.excerpt);
    rows(out, card.sourceDateRows, card.sourceDateRowsMore);
    rows(out, card.nativeDateRows, card.nativeDateRowsMore);
    out.add(card.readLine);
    out.add(card.versionLine);
    out.add(card.readStatusLine);
    out.link(QStringLiteral("查看官方来源"), card.linkIndex);
}

// Writes rules, associations, relation lanes, navigation and display cards in that order. Each
// block decides for itself whether it appears, so any of them can be absent without affecting the
// next.
void relationPart(Lines& out, const RequirementPartsValue& parts)
{
    // The heading acts as the switch for the whole block: while it is empty, the note and the
    // contexts are left out even if they are filled.
    if (!parts.ruleHeading.isEmpty()) {
        out.add(parts.ruleHeading);
        out.add(parts.ruleNote);
        for (const RequirementRuleContextValue& context : parts.ruleContexts)
            out.disclosure(context.label, [&] { metadata(out, context.metadata); });
        out.more(parts.ruleContextsMore);
    }
    // Needed because disclosure would write a bare mark for an empty label. With a label, the
    // depth grows step by step: the label at no indentation, the introduction and each
    // association's label at two spaces, and an association's decision line at four.
    if (!parts.associationLabel.isEmpty()) {
        out.disclosure(parts.associationLabel, [&] {
            out.add(parts.associationIntroduction);
            for (const RequirementAssociationValue& association : parts.associations)
                out.disclosure(association.label, [&] {
                    out.add(association.decisionLine);
                    out.add(association.reason);
                    for (const RequirementAssociationMemberValue& member : association.members) {
                        out.add(member.nameLine);
                        out.add(member.headline);
                        rows(out, member.datedRows, member.datedRowsMore);
                        for (const RequirementEvidenceExcerptValue& evidence : member.evidence) {
                            out.add(evidence.excerpt);
                            out.link(QStringLiteral("这份记录的来源原文"), evidence.linkIndex);
                        }
                        out.more(member.evidenceMore);
                    }
                    out.more(association.membersMore);
                });
            out.more(parts.associationsMore);
            rows(out, parts.unconfirmedNameLinks, parts.unconfirmedNameLinksMore);
            out.add(parts.heldNote);
            // These disclosures share one fixed title, so only the quotes inside tell them apart.
            for (const RequirementDateConditionValue& condition : parts.dateConditions)
                out.disclosure(QStringLiteral("日期条件仍待核对"), [&] { rows(out, condition.quotes, condition.quotesMore); });
            out.more(parts.dateConditionsMore);
            out.add(parts.reviewFlagNote);
            out.add(parts.holdNote);
        });
    }
    for (const RequirementRelationLaneValue& lane : parts.relationLanes) {
        out.add(lane.heading);
        for (const RequirementRelationGroupValue& group : lane.groups) {
            // A source event is shown through its source panels alone. The continue skips the
            // course rule notes, the cards and the options, so a field added below does not appear
            // for such groups.
            if (group.sourceEvent) {
                for (const RequirementSourcePanelValue& panel : group.sourcePanels)
                    sourcePanel(out, panel);
                out.more(group.sourcePanelsMore);
                continue;
            }
            out.add(group.courseRuleNote);
            out.add(group.courseRuleDetail);
            // Groups with several members put their cards in a disclosure behind a summary; the
            // other groups write their cards in the open. Heading, warnings, grading aspects and
            // summaries belong to the first branch only, conditional options to the second.
            if (group.multiMember) {
                out.add(group.heading);
                rows(out, group.warnings, group.warningsMore);
                gradingAspects(out, group.gradingAspects, group.gradingAspectsMore);
                groupMembers(out, group.summaries, group.summariesMore);
                out.disclosure(group.disclosureTitle, [&] {
                    for (const RequirementCandidateCardValue& card : group.memberCards)
                        candidateCard(out, card);
                    out.more(group.memberCardsMore);
                });
                for (const RequirementSourcePanelValue& panel : group.sourcePanels)
                    sourcePanel(out, panel);
                out.more(group.sourcePanelsMore);
            } else {
                for (const RequirementCandidateCardValue& card : group.memberCards)
                    candidateCard(out, card);
                out.more(group.memberCardsMore);
                for (const RequirementSourcePanelValue& panel : group.sourcePanels)
                    sourcePanel(out, panel);
                out.more(group.sourcePanelsMore);
                // These two lines are fixed texts that add would always write, so the test keeps
                // them from standing over an empty list.
                if (!group.options.isEmpty()) {
                    out.add(QStringLiteral("条件来源选项 · 个人分配待核对"));
                    out.add(QStringLiteral("各选项的行动和日期分别保留。来源条件是否适用于本人、具体分配到哪次仍为 UNKNOWN。"));
                }
                for (const RequirementConditionalOptionValue& option : group.options)
                    out.disclosure(option.label, [&] {
                        out.add(option.actionLine);
                        rows(out, option.periodRows, option.periodRowsMore);
                        metadata(out, option.metadata);
                        sourceExcerpts(out, option.evidence, option.evidenceMore);
                        ownedContexts(out, option.ownedContexts, option.ownedContextsMore);
                    });
                out.more(group.optionsMore);
            }
        }
        out.more(lane.more);
    }
    if (parts.navigationShown)
        aspectNavigation(out, parts.navigation);
    for (const RequirementDisplayCardValue& card : parts.cards) {
        // The flag selects which of the two payloads is read, group or candidate; the other one is
        // ignored whatever it holds.
        if (card.relatedGroup)
            relatedGroup(out, card.group);
        else
            candidateCard(out, card.candidate);
    }
    out.more(parts.cardsMore);
}

void coverage(Lines& out, const RequirementCoverageValue& coverage)
{
    // The title goes straight to disclosure, so without this flag a hidden part would still leave
    // its mark.
    if (coverage.linkedShown)
        out.disclosure(coverage.linkedTitle, [&] {
            for (const RequirementLinkedGroupValue& group : coverage.linkedGroups) {
                out.add(group.heading);
                out.add(group.address);
                for (const RequirementLinkedRecordValue& record : group.records)
                    out.add(record.lines);
                out.more(group.recordsMore);
            }
            out.more(coverage.linkedGroupsMore);
        });
    if (coverage.courseShown) {
        out.add(coverage.courseHeading);
        out.add(coverage.courseSummaryLine);
        out.disclosure(coverage.courseTitle, [&] {
            for (const RequirementCourseCardValue& card : coverage.courseCards) {
                out.add(card.courseCode);
                out.add(card.stateLabel);
                out.add(card.summary);
                out.add(card.surfacesLine);
                // The card carries a flag instead of a link index, so the mark is built by hand
                // here rather than through link.
                if (card.hasLink)
                    out.add(QStringLiteral("[链接] 查看课程官网"));
            }
            out.more(coverage.courseCardsMore);
        });
    }
}

void schedule(Lines& out, const RequirementPartsValue& parts)
{
    // Covers the credit windows, alternatives, identity links and gaps note as well, not just the
    // entries.
    if (!parts.scheduleShown)
        return;
    out.add(parts.scheduleTitle);
    out.add(parts.scheduleNote);
    for (const RequirementScheduleEntryValue& entry : parts.scheduleEntries) {
        out.add(entry.title);
        out.add(entry.date);
        out.add(entry.contextNote);
        out.add(entry.contextQuote);
        out.add(entry.timeBasis);
        out.add(entry.qualification);
        out.add(entry.yearBasis);
        out.add(entry.rawQuote);
        out.add(entry.readLine);
        out.link(QStringLiteral("查看官方来源"), entry.linkIndex);
    }
    out.more(parts.scheduleMore);
    rows(out, parts.creditWindows, parts.creditWindowsMore);
    rows(out, parts.alternatives, parts.alternativesMore);
    rows(out, parts.identityLinks, parts.identityLinksMore);
    out.add(parts.scheduleGapsNote);
}

void savedSources(Lines& out, const RequirementPartsValue& parts)
{
    // Documents, chapters and blocks are nested loops but not disclosures, so all their lines stay
    // at the same indentation and only their order shows which block belongs to which chapter.
    if (!parts.courseSourceHeading.isEmpty()) {
        out.add(parts.courseSourceHeading);
        out.add(parts.courseSourceNote);
        for (const RequirementCourseSourceDocumentValue& document : parts.courseSourceDocuments) {
            out.add(document.title);
            metadata(out, document.metadata);
            for (const RequirementCourseSourceChapterValue& chapter : document.chapters) {
                out.add(chapter.heading);
                out.add(chapter.scopeNote);
                for (const RequirementCourseSourceBlockValue& block : chapter.blocks) {
                    out.add(block.scopeNote);
                    savedReview(out, block.card);
                }
                out.more(chapter.blocksMore);
            }
            out.more(document.chaptersMore);
        }
        out.more(parts.courseSourcesMore);
    }
    // Independent of the course sources above: either heading can be empty while the other list is
    // written.
    if (!parts.savedReviewsHeading.isEmpty()) {
        out.add(parts.savedReviewsHeading);
        out.add(parts.savedReviewsNote);
        for (const RequirementSavedReviewValue& card : parts.savedReviews)
            savedReview(out, card);
        out.more(parts.savedReviewsMore);
    }
}

void observations(Lines& out, const RequirementPartsValue& parts)
{
    if (parts.observationsHeading.isEmpty())
        return;
    out.add(parts.observationsHeading);
    out.add(parts.observationsNote);
    for (const RequirementObservationValue& card : parts.observations) {
        out.add(card.courseTitle);
        out.add(card.observedLine);
        // A read failure does not end the card; entries it still holds are written after it.
        out.add(card.readFailure);
        for (const RequirementObservationEntryValue& entry : card.entries) {
            out.add(entry.title);
            out.add(entry.availabilityLine);
            rows(out, entry.dateLines, entry.dateLinesMore);
            out.add(entry.provenanceLine);
        }
        out.more(card.entriesMore);
        out.add(card.unlistedNote);
        out.link(QStringLiteral("查看平台来源"), card.linkIndex);
    }
    out.more(parts.observationsMore);
}

} // namespace

// The only function here visible outside this file. It starts with a fresh Lines on each call, so
// nothing carries over from one dump to the next.
QStringList requirementSectionDump(const RequirementSectionValue& section)
{
    Lines out;
    out.add(section.entryTitle);
    if (section.showsEntryButton)
        out.add(QStringLiteral("[按钮] 查看要求与依据"));
    out.add(section.applicabilityWarning);
    out.add(section.simulationNotice);
    out.add(section.refreshStateLine);
    out.add(section.summaryGapNotice);
    rows(out, section.incompleteScanNotices, section.incompleteScanNoticesMore);
    out.add(section.linkedCoverageSummary);
    out.add(section.heading);
    out.add(section.headingNote);
    // section.parts is read by four calls, this one and the schedule, saved sources and
    // observations further down. They are separate because the empty state text, the gap notice
    // and the coverage come in between.
    relationPart(out, section.parts);
    out.add(section.emptyStateText);
    out.add(section.gapNotice);
    coverage(out, section.coverage);
    schedule(out, section.parts);
    savedSources(out, section.parts);
    observations(out, section.parts);
    return out.result();
}

} // namespace fw
