/*
 * Turns one requirement item held as JSON into the Chinese wording a student reads. Small
 * predicates reduce flags, nested states and dates to yes or no, and the text methods are chains
 * of early returns over those predicates, so the position of a branch decides which statement wins
 * when several hold. A source gap feeds into support and applicability alike, so it withdraws both
 * without a separate test. The members only read the stored item, reference time and zone, so they
 * can be called in any order. Two free functions at the end compare records and summarise scan
 * progress over a whole document.
 */
#include "student_presentation.h"

#include "view_text.h"

#include "requirements/documents/owned_assessment_metadata.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace fw {

namespace {

const QString kSeparator = QStringLiteral(" · ");

// An empty object passes, since there is no entry to fail the test.
bool isRecordMap(const Json& value)
{
    if (!value.is_object())
        return false;
    return std::all_of(value.begin(), value.end(), [](const Json& entry) { return entry.is_object(); });
}

// The record map under the key: an object whose every value is an object.
Json recordMap(const Json& document, std::string_view key)
{
    // One value that is not an object empties the whole map, not just its own entry. Callers then
    // see no verified fields at all, so neither a conflict nor a passed deadline can be derived
    // from a partly malformed map.
    const Json* value = member(document, key);
    return value && isRecordMap(*value) ? *value : Json::object();
}

std::optional<QDate> strictCalendarDay(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    // The pattern checks only the shape: 2025-02-30 matches it but is no valid date. Formatting
    // the day back and comparing also rejects a trailing line break, which $ lets through.
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid() || day.toString(QStringLiteral("yyyy-MM-dd")) != text)
        return std::nullopt;
    return day;
}

} // namespace

RequirementStudentPresentation::RequirementStudentPresentation(Json item, QDateTime referenceDate, QTimeZone timezone)
    : item_(std::move(item)), referenceDate_(std::move(referenceDate)), timezone_(std::move(timezone))
{
    // A value that is not an object becomes an empty one, so later lookups find absent keys and
    // the texts fall back to their fixed wording.
    if (!item_.is_object())
        item_ = Json::object();
}

bool RequirementStudentPresentation::sourceGap() const
{
    return isFlagSet(item_, "source_gap");
}

bool RequirementStudentPresentation::actionSupported() const
{
    return isFlagSet(item_, "action_supported") && !sourceGap();
}

// Shared by applies and doesNotApply, which cannot both be true because they ask for different
// states. Both are false when there is a source gap, an outdated applicability or another state;
// callers must treat that as undecided, not as a no.
static bool applicabilityIs(const Json& item, const QString& state, bool gap)
{
    if (gap || knownText(objectValue(item, "applicability"), "state") != state)
        return false;
    // Only an explicit false marks the applicability as out of date.
    return !strictFalseValue(item, "applicability_current");
}

bool RequirementStudentPresentation::applies() const
{
    return applicabilityIs(item_, QStringLiteral("APPLIES"), sourceGap());
}

bool RequirementStudentPresentation::doesNotApply() const
{
    return applicabilityIs(item_, QStringLiteral("DOES_NOT_APPLY"), sourceGap());
}

// Either signal is enough: one field verified as CONFLICTED, or a non-empty list of conflicts on
// the item.
bool RequirementStudentPresentation::hasFieldConflict() const
{
    const Json verification = recordMap(item_, "field_verification");
    for (const Json& entry : verification)
        if (knownText(entry, "state") == QStringLiteral("CONFLICTED"))
            return true;
    return !textList(item_, "conflicts").isEmpty();
}

bool RequirementStudentPresentation::verifiedDeadlineHasPassed() const
{
    // A relative period still listed for interpretation review leaves the meaning of the date
    // open, so no deadline is called passed.
    if (!recordList(item_, "relative_period_interpretation_review").empty())
        return false;
    const JsonList periods = recordList(item_, "source_period_candidates");
    const auto hasBinding = [&](const QString& binding) {
        return std::any_of(periods.begin(), periods.end(),
                           [&](const Json& period) { return knownText(period, "time_binding") == binding; });
    };
    // A period bound only to something before an event does not bound the action itself. An
    // ACTION_BOUNDARY period beside it lets the check go on.
    if (hasBinding(QStringLiteral("BEFORE_EVENT")) && !hasBinding(QStringLiteral("ACTION_BOUNDARY")))
        return false;
    const Json verification = recordMap(item_, "field_verification");
    const Json date = objectValue(verification, "date");
    const Json dateType = objectValue(verification, "date_type");
    // The date and its type are verified separately, and both must be accepted. An accepted date
    // of another type is not a deadline.
    if (knownText(date, "state") != QStringLiteral("ACCEPTED") || knownText(dateType, "state") != QStringLiteral("ACCEPTED")
        || knownText(dateType, "value") != QStringLiteral("DEADLINE"))
        return false;
    const auto value = knownText(date, "value");
    if (!value)
        return false;
    const auto day = strictCalendarDay(*value);
    if (!day || !referenceDate_.isValid())
        return false;
    // The day is taken in the presentation's zone because it can differ from the UTC day. With a
    // deadline of 2025-03-10, a reference of 16:30 UTC that day is 00:30 on 2025-03-11 in UTC+8,
    // so the deadline has passed there. On the deadline day itself the strict comparison still
    // gives false.
    const QDate referenceDay = referenceDate_.toTimeZone(timezone_).date();
    return *day < referenceDay;
}

bool RequirementStudentPresentation::hasUnverifiedPastDate() const
{
    return knownText(objectValue(item_, "student_presentation"), "temporal_status")
           == QStringLiteral("UNVERIFIED_PAST_DATE");
}

std::optional<QString> RequirementStudentPresentation::personalDispositionState() const
{
    // A personal state read from a stale or missing source is withheld, so headline, explanation
    // and actionLine fall back to the other evidence.
    if (isFlagSet(item_, "source_stale") || sourceGap())
        return std::nullopt;
    return knownText(objectValue(item_, "personal_disposition"), "state");
}

QString RequirementStudentPresentation::title() const
{
    // Prefers the prepared headline, then the candidate meaning, then a fixed text, so the title
    // is never absent.
    const QString base = knownText(objectValue(item_, "student_presentation"), "headline")
                             .value_or(knownText(item_, "action_meaning_candidate")
                                           .value_or(QStringLiteral("课程要求尚待核对")));
    const Json context = objectValue(item_, "occurrence_context_candidate");
    // The context label is added only when the candidate explicitly denies both permissions.
    if (knownText(context, "contract") != QStringLiteral("located-occurrence-context-1")
        || knownText(context, "state") != QStringLiteral("SOURCE_CONTEXT_CANDIDATE")
        || !strictFalseValue(context, "canonical_permission") || !strictFalseValue(context, "formal_task_permission"))
        return base;
    const auto label = knownText(context, "label");
    // A label the title already contains is not appended a second time.
    if (!label || containsText(base, *label))
        return base;
    const bool positioned = !presentableEvidence(item_, QStringLiteral("SEMANTIC_SOURCE_POSITION_CONTEXT")).empty();
    return base + QStringLiteral("（来源上下文：") + *label
           + (positioned ? QStringLiteral("；清单位置已复核，提交实例未核实）") : QStringLiteral("；关联待核对）"));
}

// The first matching branch wins, so moving one changes what is claimed. An item with both a
// conflict and a passed deadline is shown as conflicting, and one that is also stale gets the
// combined stale wording.
QString RequirementStudentPresentation::headline() const
{
    if (isFlagSet(item_, "source_stale"))
        return hasFieldConflict() ? QStringLiteral("信息存在冲突 · 保存依据已过期")
                                  : QStringLiteral("保存依据已过期 · 待重新核对");
    if (isCourseRuleSelfContext(item_))
        return QStringLiteral("课程共同规则 · 非独立作业实例 · 个人适用情况 UNKNOWN");
    // A state other than the three below falls through to the later branches.
    const auto disposition = personalDispositionState();
    if (disposition == QStringLiteral("FULFILLED_AT_OBSERVATION"))
        return QStringLiteral("该注册要求在来源读取时已履行");
    if (disposition == QStringLiteral("NOT_REQUIRED_NOT_COMPLETED"))
        return QStringLiteral("批准豁免在读取时生效 · 无需完成该要求");
    if (disposition == QStringLiteral("CURRENT_REQUIREMENT_NOT_MET"))
        return QStringLiteral("来源读取时该注册要求未满足 · 完成情况未知");
    if (isFlagSet(item_, "interpretation_policy_pending"))
        return QStringLiteral("保存解释待重新核对 · 完整来源仍可查看");
    const Json* relations = member(item_, "semantic_relations");
    if (relations && relations->is_object() && !relations->empty()) {
        const Json* personal = member(*relations, "personal");
        // Personal relations count only when they name at least one source record. Without a
        // NOT_CURRENT validity, the wording says uncertain and not expired.
        if (personal && personal->is_object() && !personal->empty() && !textList(*personal, "record_source_ids").isEmpty())
            return knownText(*personal, "validity") == QStringLiteral("NOT_CURRENT")
                       ? QStringLiteral("个人记录已失效 · 当前履行情况未确认")
                       : QStringLiteral("个人状态存在不确定性 · 查看完整来源记录");
    }
    // Records not flagged fresh are ignored here. Among the fresh ones a waiver is reported before
    // a registration, whatever their order in the list.
    JsonList fresh;
    for (const Json& record : recordList(item_, "personal_record_context"))
        if (isFlagSet(record, "fresh"))
            fresh.push_back(record);
    const auto anyFreshState = [&](const QString& state) {
        return std::any_of(fresh.begin(), fresh.end(),
                           [&](const Json& record) { return knownText(record, "state") == state; });
    };
    if (anyFreshState(QStringLiteral("SOURCE_REPORTED_APPROVED_WAIVER")))
        return QStringLiteral("个人来源已有批准豁免记录 · 请核对原文适用范围");
    if (anyFreshState(QStringLiteral("SOURCE_REPORTED_REGISTERED")))
        return QStringLiteral("个人来源已有注册记录 · 文件提交情况分别核对");
    if (!recordList(item_, "context_exceptions").empty())
        return QStringLiteral("原文有例外 · 不按原候选安排待办");
    if (isFlagSet(item_, "source_change_pending"))
        return QStringLiteral("公告已变更 · 保留旧依据待复核");
    if (hasFieldConflict())
        return QStringLiteral("信息存在冲突 · 查看依据");
    if (verifiedDeadlineHasPassed())
        return QStringLiteral("历史要求 · 已过期");
    if (sourceGap())
        return QStringLiteral("发现一项可能的课程要求 · 来源需重新确认");
    if (hasUnverifiedPastDate())
        return QStringLiteral("候选日期已过 · 当前是否需要行动待确认");
    if (doesNotApply())
        return QStringLiteral("这项要求不适用于你");
    // Applicability is worded positively only past this point, so an unsupported action never
    // reaches the completion wording.
    if (!actionSupported())
        return QStringLiteral("发现一项可能的课程要求");
    if (applies())
        return QStringLiteral("完成情况尚未核实");
    return QStringLiteral("是否适用于你，还需确认");
}

QString RequirementStudentPresentation::displayHeadline() const
{
    if (isFlagSet(item_, "mock_inference"))
        return QStringLiteral("离线模拟解释（非真实模型结果） · ") + headline();
    return headline();
}

// Follows the order of headline for the states they share, but has no branch for course rules, a
// pending interpretation policy, semantic relations or fresh personal records. For those the text
// comes from whichever later state holds. A new state usually needs a branch in both.
QString RequirementStudentPresentation::explanation() const
{
    if (isFlagSet(item_, "source_stale"))
        return hasFieldConflict() ? QStringLiteral("已有说明存在冲突且读取记录已过期，请核对官方来源。")
                                  : QStringLiteral("来源读取记录已过期；下面保留上次确认的说明。");
    const auto disposition = personalDispositionState();
    if (disposition == QStringLiteral("FULFILLED_AT_OBSERVATION"))
        return QStringLiteral("个人平台的当前对象注册记录与该注册要求一致；这不证明其他文件、工作表或活动已完成。");
    if (disposition == QStringLiteral("NOT_REQUIRED_NOT_COMPLETED"))
        return QStringLiteral("原文豁免规则与当前学生的已批准记录一致；该对象无需提交，未标记为已提交或已完成。");
    if (!recordList(item_, "context_exceptions").empty())
        return QStringLiteral("原候选与同一来源的明确例外不一致，需核对完整原文；下面保留原推断依据。");
    if (isFlagSet(item_, "source_change_pending"))
        return QStringLiteral("公告内容已变更；下面保留旧说明，新要求还需核对。");
    if (hasFieldConflict())
        return QStringLiteral("已有说明不一致，请核对官方来源后再决定怎么做。");
    if (verifiedDeadlineHasPassed())
        return QStringLiteral("原文所列截止已过。这条历史说明不代表你当前还有待办。");
    if (sourceGap())
        return QStringLiteral("目前无法重新读取来源，下面保留的是上次看到的说明。");
    if (hasUnverifiedPastDate())
        return QStringLiteral("保存的候选日期早于今天，但截止关系尚未核实。这条说明不代表你当前未完成；请查看原文确认。");
    if (doesNotApply())
        return QStringLiteral("已核对适用范围，这项要求不适用于你。");
    if (actionSupported())
        return applies() ? QStringLiteral("要求有依据且适用范围已确认；你的完成情况尚未核实。")
                         : QStringLiteral("要求有依据，但还不能确认它是否适用于你。");
    return QStringLiteral("这项要求的具体含义还需核对课程说明。");
}

QString RequirementStudentPresentation::actionLine() const
{
    // Any known disposition state suffices here, including one headline has no wording for; the
    // title then stands without a "需要" prefix.
    if (personalDispositionState())
        return title();
    const JsonList exceptions = recordList(item_, "context_exceptions");
    // Only the first exception is quoted.
    if (!exceptions.empty())
        return QStringLiteral("保存原文有例外：")
               + knownText(exceptions.front(), "excerpt").value_or(QStringLiteral("请核对完整说明"));
    if (hasFieldConflict() || verifiedDeadlineHasPassed() || hasUnverifiedPastDate() || doesNotApply()
        || !actionSupported())
        return title();
    return (applies() ? QStringLiteral("需要") : QStringLiteral("可能需要")) + QStringLiteral("：") + title();
}

std::optional<QString> RequirementStudentPresentation::applicabilityNote() const
{
    // No note where the question is settled, or where a passed deadline or a conflict matters
    // more. A source gap alone makes both applicability predicates false, so the note is still
    // given.
    if (applies() || doesNotApply() || verifiedDeadlineHasPassed() || hasFieldConflict())
        return std::nullopt;
    if (knownText(item_, "scope") == QStringLiteral("GROUP"))
        return QStringLiteral("说明涉及搭档或分组；你的具体适用情况还需确认。");
    return QStringLiteral("是否适用于你：尚未确认。");
}

std::optional<QString> RequirementStudentPresentation::pendingInterpretationNote() const
{
    if (recordList(item_, "pending_interpretation_context").empty())
        return std::nullopt;
    return QStringLiteral("这项说明的部分来源内容仍待解释核对。");
}

QStringList RequirementStudentPresentation::linkedSourceGapNotes() const
{
    QStringList notes;
    for (const Json& gap : recordList(item_, "linked_source_gaps")) {
        // Names the link by its label, then its address, then a fixed word. Each gap gets its own
        // note, repeated names included.
        const QString name = knownText(gap, "link_label")
                                 .value_or(knownText(gap, "linked_url").value_or(QStringLiteral("来源链接")));
        notes << QStringLiteral("链接正文尚未读取或不可用：") + name + QStringLiteral("。详细要求仍为 UNKNOWN。");
    }
    return notes;
}

bool knownFieldsAgree(const Json& first, const Json& second, const QStringList& keys)
{
    for (const QString& key : keys) {
        const std::string name = key.toStdString();
        const auto left = knownText(first, name);
        const auto right = knownText(second, name);
        // Two missing values would compare equal as optionals, so absence is tested first and
        // counts as disagreement.
        if (!left || !right || *left != *right)
            return false;
    }
    return true;
}

QStringList incompleteSourceScanNotices(const Json& document)
{
    QSet<QString> courses;
    for (const Json& followup : recordList(document, "followups")) {
        const JsonList checkpoints = recordList(followup, "segment_checkpoints");
        // A checkpoint without a known state counts as incomplete, while a followup without
        // checkpoints does not.
        const bool incomplete = std::any_of(checkpoints.begin(), checkpoints.end(), [](const Json& checkpoint) {
            return knownText(checkpoint, "state") != QStringLiteral("COMPLETE");
        });
        if (!incomplete)
            continue;
        // The set merges several followups of one course into one notice; a followup without a
        // course id yields none.
        if (const auto course = knownText(followup, "course_id"))
            courses.insert(*course);
    }
    QStringList ids(courses.begin(), courses.end());
    // Code point order: QString compares UTF-16 units, which differs for
    // scalars beyond the basic plane, so compare by scalars.
    std::sort(ids.begin(), ids.end(), [](const QString& a, const QString& b) { return a.toUcs4() < b.toUcs4(); });
    const JsonList items = recordList(document, "items");
    QStringList notices;
    for (const QString& id : ids) {
        QString label = QStringLiteral("课程 ") + id;
        // Only the first item of the course is asked for a name. If it has none, the label stays
        // "课程 " with the id.
        const auto match = std::find_if(items.begin(), items.end(),
                                        [&](const Json& item) { return knownText(item, "course_id") == id; });
        if (match != items.end())
            if (const auto name = knownText(*match, "course_name"))
                label = *name;
        notices << label + QStringLiteral("：来源扫描尚未完成，部分保存内容仍待核对。");
    }
    return notices;
}

} // namespace fw
