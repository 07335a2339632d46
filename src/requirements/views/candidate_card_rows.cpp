/*
 * Assembles everything a candidate card shows from the item, its student presentation and a
 * separate list of source context rows. The wording of deadlines, explanations and notes is taken
 * from the presentation; the code here adds the fixed labels and replaces missing values with
 * visible notices. Small converters turn one record each into a note, a link or a context block,
 * and the card function calls them in loops that keep the input order.
 */
#include "candidate_card_rows.h"

#include "owned_source_lines.h"
#include "source_links.h"

#include "requirements/documents/provisional_course_review_items.h"

namespace fw {

QString verbatimTimeZoneQuoteText(const TextRecord& row)
{
    return labeledQuoteText(row, QStringLiteral("（按原文显示，未转换时区）"));
}

QString unconvertedTimeZoneQuoteText(const TextRecord& row)
{
    return labeledQuoteText(row, QStringLiteral("（未转换时区）"));
}

QString personalRecordNote(const Json& record)
{
    // There are two wordings only: each state other than the registered one, a missing state
    // included, is worded as an approved exemption.
    QString note = knownText(record, "state") == QStringLiteral("SOURCE_REPORTED_REGISTERED")
                       ? QStringLiteral("个人平台原文记录：已注册。")
                       : QStringLiteral("个人平台原文记录：豁免已批准。");
    // The notice ends with a semicolon because the closing sentence is appended straight after it.
    if (!strictBoolValue(record, "fresh"))
        note += QStringLiteral("读取记录已过期；");
    return note + QStringLiteral("该状态仅关联此对象；未传播为其他活动的提交或完成状态。");
}

namespace {

// Without an official address there is no link at all, and the title and check time are dropped
// with it.
std::optional<SourceLink> sourceLinkOf(const Json& row, const RequirementStudentPresentation& presentation)
{
    const auto url = officialSourceURL(row);
    if (!url)
        return std::nullopt;
    return SourceLink{*url, knownText(row, "source_title").value_or(QStringLiteral("课程官方说明")),
                      presentation.checkTimeText(row)};
}

} // namespace

// The values follow the field order of OfficialSourceNote. Unlike the link helper above, a note
// without an address keeps its title and check time, and the title is then plain text.
OfficialSourceNote officialSourceNotesPanel(const Json& entry, const RequirementStudentPresentation& presentation)
{
    return {knownText(entry, "excerpt").value_or(QStringLiteral("原文暂不可用")),
            knownText(entry, "source_title").value_or(QStringLiteral("课程官方说明")), officialSourceURL(entry),
            presentation.checkTimeText(entry)};
}

OwnedSourceContext ownedSourceContextRow(const TextRecord& row, const RequirementStudentPresentation& presentation)
{
    return {ownedSourceQuoteLines(row), sourceLinkOf(anyValuedDictionary(row), presentation)};
}

RequirementCandidateCardRows candidateCardRows(const RequirementStudentPresentation& presentation,
                                               const std::vector<TextRecord>& sourceContext)
{
    const Json& item = presentation.item();
    RequirementCandidateCardRows card;
    card.courseLine = knownText(item, "course_name").value_or(QStringLiteral("课程名称待确认"));
    card.actionLine = presentation.actionLine();
    // Left unset otherwise, so the card has no line for it.
    if (strictBoolValue(item, "display_equivalent_candidates"))
        card.equivalentCandidatesNote = QStringLiteral("多个来源给出相同的行动与截止候选；候选身份仍待核对。");
    card.stateLine = presentation.displayHeadline();
    card.stateIsHistorical = presentation.verifiedDeadlineHasPassed();
    card.provisionalReviewNotices = provisionalCourseReviewItems(item);
    card.linkedSourceGapNotes = presentation.linkedSourceGapNotes();
    for (const Json& record : recordList(item, "personal_record_context"))
        card.personalRecordNotes << personalRecordNote(record);
    for (const TextRecord& row : presentation.datedSourceRows())
        card.datedSourceRows << verbatimTimeZoneQuoteText(row);
    for (const TextRecord& row : presentation.fieldEvidenceRows())
        card.fieldRows.push_back(fieldRow(row, presentation));
    // These rows come from the caller and not from the presentation, so they have to belong to the
    // same item.
    for (const TextRecord& row : sourceContext)
        card.ownedContexts.push_back(ownedSourceContextRow(row, presentation));
    card.disclosureTitle = QStringLiteral("查看依据");
    // Copied from the action line, which must therefore be filled in before this point.
    card.disclosureContext = card.actionLine;
    // All items without a known id share the ending "unkeyed", so the identifier tells cards apart
    // only when ids are known.
    card.disclosureIdentifier = QStringLiteral("requirement-evidence-") + knownText(item, "id").value_or(QStringLiteral("unkeyed"));
    card.explanation = presentation.explanation();
    card.pendingInterpretationNote = presentation.pendingInterpretationNote();
    card.applicabilityNote = presentation.applicabilityNote();
    for (const Json& entry : presentation.distinctRequirementEvidence())
        card.officialSourceNotes.push_back(officialSourceNotesPanel(entry, presentation));
    // Has to follow the loop above: the notice stands in for the notes only when none were
    // produced.
    if (card.officialSourceNotes.empty())
        card.noEvidenceNote = QStringLiteral("原文依据暂不可用，请直接核对课程官网。");
    // Passed on as raw records; no lines are built from them here.
    card.assessmentMetadata = recordList(item, "assessment_metadata_source_panel");
    return card;
}

} // namespace fw
