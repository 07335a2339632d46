/*
 * Turns the review state stored on a requirement candidate into a list of display sentences. Texts
 * about the member itself come first, followed by those of its annotations, each annotation having
 * to prove its binding to the member before its concern is translated. A date concern can also
 * quote the local times of a matching period. The duplicate view narrows each member's annotations
 * and runs them through the same path. Texts are collected through one helper that drops repeats,
 * so the order of the calls is the order of display.
 */
#include "provisional_course_review_items.h"

#include "evidence_row_matching.h"
#include "owned_assessment_metadata.h"
#include "requirements/analysis/relation_display_groups.h"

#include <algorithm>

namespace fw {

namespace {

// These four fields together identify a citation, both when an annotation is matched to the
// member's evidence and when it is matched to a period.
const QStringList kCitationKeys{"source_id", "version", "evidence_id", "location_id"};

void addOnce(QStringList& texts, const QString& text)
{
    if (!texts.contains(text))
        texts.append(text);
}

bool hasRecords(const Json& member, std::string_view key)
{
    return !dictionaryArrayValue(member, key).empty();
}

bool hasPositionContext(const Json& member)
{
    return !presentableEvidence(member, QStringLiteral("SEMANTIC_SOURCE_POSITION_CONTEXT")).empty();
}

bool hasUnresolvedIdentity(const Json& member)
{
    const JsonList entries = presentableEvidence(member, QStringLiteral("SOURCE_REQUIREMENT"));
    return std::any_of(entries.begin(), entries.end(), [](const Json& entry) {
        return stringValue(entry, "kind") == QLatin1String("SOURCE_REQUIREMENT")
               && lenientBoolValue(entry, "member_identity_unresolved");
    });
}

JsonList provenanceEvidence(const Json& member)
{
    return dictionaryArrayValue(objectValue(objectValue(member, "student_presentation"), "provenance"), "evidence");
}

// The annotation is the member's own, withholds every permission, awaits
// semantic review and quotes only evidence the member read.
bool isBoundAnnotation(const Json& annotation, const Json& member)
{
    // Two absent values compare equal here, so an annotation without ids would match a member
    // without ids. The entry function prevents that by turning away members that lack an id or a
    // course first.
    if (stringValue(annotation, "contract") != QLatin1String("provisional-course-review-1")
        || knownText(annotation, "candidate_id") != knownText(member, "id")
        || knownText(annotation, "course_id") != knownText(member, "course_id")
        || !lenientFalseValue(annotation, "formal_task_permission")
        || !lenientFalseValue(annotation, "canonical_permission")
        || knownText(annotation, "state") != QStringLiteral("NEEDS_SEMANTIC_REVIEW"))
        return false;
    const JsonList cited = dictionaryArrayValue(annotation, "candidate_evidence");
    // The test below is true for an empty list, so an annotation that cites nothing has to be
    // refused here.
    if (cited.empty())
        return false;
    const JsonList own = dictionaryArrayValue(member, "evidence");
    const JsonList read = provenanceEvidence(member);
    return std::all_of(cited.begin(), cited.end(),
                       [&](const Json& row) { return matchesReadEvidenceRow(row, kCitationKeys, own, read); });
}

// A key missing on both sides counts as equal; a key missing on one side does not.
bool sameCitation(const Json& left, const Json& right)
{
    return std::all_of(kCitationKeys.begin(), kCitationKeys.end(), [&](const QString& key) {
        return knownText(left, key.toStdString()) == knownText(right, key.toStdString());
    });
}

// The time boundary a "DATE_ROLE" annotation can point to: the period's
// own quoted local times, shown as written, never converted.
std::optional<QString> timeBoundaryText(const Json& period, const Json& annotation, const Json& member)
{
    // The period must be fresh, explicitly without task permission, in the member's course and
    // bound as an action boundary. A superseded period is refused whichever of its two fields says
    // so.
    if (!lenientBoolValue(period, "fresh") || !lenientFalseValue(period, "formal_task_permission")
        || knownText(period, "course_id") != knownText(member, "course_id")
        || knownText(period, "time_binding") != QStringLiteral("ACTION_BOUNDARY")
        || stringValue(period, "semantic_state") == QLatin1String("SUPERSEDED")
        || stringValue(period, "qualification") == QLatin1String("SUPERSEDED_SOURCE_PERIOD"))
        return std::nullopt;
    const auto quote = knownText(period, "raw_quote");
    if (!quote)
        return std::nullopt;
    const JsonList cited = dictionaryArrayValue(annotation, "candidate_evidence");
    // The annotation has to cite the same place with exactly the period's quote. An excerpt that
    // is merely longer or shorter does not link the two.
    const bool quotedByAnnotation = std::any_of(cited.begin(), cited.end(), [&](const Json& row) {
        return sameCitation(row, period) && knownText(row, "excerpt") == quote;
    });
    const JsonList binding = dictionaryArrayValue(period, "binding_evidence");
    // The period's own binding evidence must also match its citation and quote, so an annotation
    // alone cannot make a time appear.
    const bool bound = std::any_of(binding.begin(), binding.end(), [&](const Json& row) {
        return matchesEvidenceRow(row, kCitationKeys, period, *quote);
    });
    if (!quotedByAnnotation || !bound)
        return std::nullopt;
    const Json normalized = objectValue(period, "normalized");
    QStringList times;
    // Start comes before end, joined by an en dash: 09:00 and 10:00 show as 09:00–10:00. A single
    // known time is shown alone, and with neither there is no text.
    for (const char* key : {"start_time", "end_time"})
        if (const auto time = knownText(normalized, key))
            times.append(*time);
    if (times.isEmpty())
        return std::nullopt;
    return QStringLiteral("时间边界待核对 · 原文：") + *quote + QStringLiteral("；结构化本地时刻候选：")
           + times.join(QChar(0x2013)) + QStringLiteral("（按原文显示，未转换时区）；未选定提交截止。");
}

// Maps one concern to its sentences. An unknown or absent concern adds nothing, so a new concern
// value needs a branch here before it becomes visible.
void addConcernTexts(QStringList& texts, const Json& annotation, const Json& member)
{
    const QString concern = knownText(annotation, "concern").value_or(QString());
    const bool positioned = hasPositionContext(member);
    if (concern == QLatin1String("SOURCE_OBJECT_ASPECT")) {
        addOnce(texts, QStringLiteral("来源对象的不同描述可能相关；保留各自字段，个人义务与发生时间仍需核对。"));
    } else if (concern == QLatin1String("ACTION_OCCURRENCE")) {
        addOnce(texts, QStringLiteral("具体行动实例的来源关联待复核；保留两条及各自时间、范围。"));
    } else if (concern == QLatin1String("POSSIBLE_DUPLICATE") || concern == QLatin1String("SAME_INSTANCE_CANDIDATE")) {
        const auto name = knownText(annotation, "related_name");
        const auto related = knownText(annotation, "related_id");
        // The sentence names the other record, so it needs both a name and an id, and a relation
        // that points back at the member itself is dropped.
        if (!name || !related || related == knownText(member, "id"))
            return;
        // The plus signs bind tighter than the conditional, so each branch builds its whole
        // sentence, including the related name.
        addOnce(texts, positioned ? QStringLiteral("来源清单周次已核对；与“") + *name
                                        + QStringLiteral("”的实际提交项目关系和个人义务仍待核对。")
                                  : QStringLiteral("可能与“") + *name
                                        + QStringLiteral("”重复；保留两条，需核对具体发生次序。"));
    } else if (concern == QLatin1String("DATE_CONFLICT_CANDIDATE")) {
        addOnce(texts, QStringLiteral("来源日期可能矛盾；请核对同一活动的日期用途与具体发生次序。"));
    } else if (concern == QLatin1String("OTHER_CONTEXT_CANDIDATE")) {
        addOnce(texts, QStringLiteral("这条原文可能属于其他课程范围；保留显示，个人适用性待核对。"));
    } else if (concern == QLatin1String("IDENTITY")) {
        addOnce(texts, positioned ? QStringLiteral("来源清单周次已核对；实际提交项目和个人义务仍待核对。")
                                  : QStringLiteral("活动身份或具体发生次序待核对。"));
    } else if (concern == QLatin1String("DATE_ROLE")) {
        addOnce(texts, QStringLiteral("来源日期用途待核对；开放、课程时段与提交截止应分别确认。"));
        // The general sentence above is already added, so a member with a pending change still
        // shows the date concern but none of its period times, which may rest on the old reading.
        if (lenientBoolValue(member, "source_change_pending") || lenientBoolValue(member, "interpretation_policy_pending"))
            return;
        for (const Json& period : dictionaryArrayValue(member, "source_period_candidates"))
            if (const auto text = timeBoundaryText(period, annotation, member))
                addOnce(texts, *text);
    } else if (concern == QLatin1String("CONDITIONAL_SCOPE")) {
        addOnce(texts, QStringLiteral("原文包含条件或适用范围；个人是否需要完成待核对。"));
    } else if (concern == QLatin1String("SOURCE_CONTEXT")) {
        addOnce(texts, QStringLiteral("来源课程、学期或当前有效性待核对。"));
    } else if (concern == QLatin1String("UNREAD_DEPENDENCY")) {
        addOnce(texts, QStringLiteral("相关来源正文尚未读取；要求范围仍待核对。"));
    }
}

} // namespace

QStringList provisionalCourseReviewItems(const Json& member)
{
    if (lenientBoolValue(member, "source_gap") || lenientBoolValue(member, "source_stale")
        || !knownText(member, "id") || !knownText(member, "course_id"))
        return {};
    QStringList texts;
    if (hasUnresolvedIdentity(member))
        addOnce(texts, QStringLiteral("记录身份待核对：这份要求原文可读取，但名称或对象身份尚无唯一来源证据；暂按独立记录保留。"));
    if (hasRecords(member, "relation_projection_review_history"))
        addOnce(texts, QStringLiteral("先前关联关系的来源绑定已变化；原复核记录仍保留，成员分别展示。"));
    if (hasRecords(member, "course_review_annotation_history"))
        addOnce(texts, QStringLiteral("既有复核意见已保留；当前来源绑定有变化，仍需核对。"));
    if (hasRecords(member, "relative_period_interpretation_review"))
        addOnce(texts, QStringLiteral("来源提出事件前完成要求；先前日期用途解释保留供复核，事件日期不代表精确提交截止。"));
    // An annotation that fails the binding test is passed over silently; the remaining ones are
    // still considered.
    for (const Json& annotation : dictionaryArrayValue(member, "course_review_annotations"))
        if (isBoundAnnotation(annotation, member))
            addConcernTexts(texts, annotation, member);
    return texts;
}

QStringList duplicateReviewTexts(const JsonList& members, const QSet<QString>& memberIDs)
{
    QStringList texts;
    for (const Json& item : members) {
        // The work is done on a copy, and only its annotations are replaced. The member's other
        // fields stay, so its source-gap and stale checks and its member-level texts apply here
        // too.
        Json narrowed = item;
        if (narrowed.is_object())
            narrowed["course_review_annotations"] =
                duplicateConcernAnnotations(dictionaryArrayValue(item, "course_review_annotations"), memberIDs);
        // Repeats are also dropped across members, so two members with the same sentence show it
        // once.
        for (const QString& text : provisionalCourseReviewItems(narrowed))
            addOnce(texts, text);
    }
    return texts;
}

} // namespace fw
