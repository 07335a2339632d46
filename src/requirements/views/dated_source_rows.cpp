/*
 * Turns the dated evidence, period candidates, revisions and date reviews of one requirement item
 * into labelled quote rows, where the label tells the reader how far a quoted date may be relied
 * on. datedSourceRows handles the evidence records first and then appends what sourcePeriodRows
 * derives from the other records. The free functions supply the tests both use: whether a record
 * sits at the same source place, is cited by another, is bound to a read source, or was rejected
 * by a saved review. Records are only read, and a record that lacks a needed value mostly loses
 * its row or gets a more cautious label.
 */
#include "dated_source_rows.h"

#include "action_time_evidence.h"
#include "evidence_rows.h"
#include "source_links.h"
#include "student_presentation.h"
#include "saved_review_rows.h"
#include "view_text.h"

#include "requirements/documents/owned_assessment_metadata.h"

#include <algorithm>

namespace fw {

namespace {

// Role value of the session background rows, whether they come from a period or straight from the
// evidence.
const QString kSessionContext = QStringLiteral("SOURCE_SESSION_CONTEXT");
const QString kWeekBackground = QStringLiteral("周次／活动背景原文 · 非截止");
const QString& kAssociatedNote = kAssociatedDateLabel;

// The value as a plain string, or nothing.
std::optional<QString> rawText(const Json& record, std::string_view key)
{
    // An empty string is returned as a value, unlike a missing key or a value of another type, so
    // callers that need content must test for emptiness themselves.
    const Json* value = member(record, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return toQString(value->get<std::string>());
}

QString rawOrEmpty(const Json& record, std::string_view key)
{
    // Missing, non-string and empty values all become the empty string here, so comparing two
    // results cannot tell these cases apart.
    return rawText(record, key).value_or(QString());
}

bool optionalEqual(const Json& left, const Json& right, std::string_view key)
{
    // Two unknown values count as equal: a gap without a location still matches evidence without
    // one. citesEvidenceExcerpt is stricter and demands known values.
    return knownText(left, key) == knownText(right, key);
}

bool sameRawIdentity(const Json& left, const Json& right)
{
    // A key missing on both sides counts as a match. Callers that need a real identity must first
    // check that the values of one side are not empty, as isTableStructureContext does.
    return std::all_of(evidenceIdentityKeys().begin(), evidenceIdentityKeys().end(), [&](const QString& key) {
        return rawOrEmpty(left, key.toStdString()) == rawOrEmpty(right, key.toStdString());
    });
}

void addRow(std::vector<TextRecord>& rows, TextRecord row)
{
    addDateRow(rows, std::move(row));
}

bool rejectedContext(const Json& evidence, const Json& item)
{
    // Only context evidence for a date or session can be rejected; for anything else the saved
    // reviews are not even looked up.
    const QString field = rawOrEmpty(evidence, "field");
    if (rawOrEmpty(evidence, "relation_type") != QLatin1String("CONTEXT")
        || (field != QLatin1String("date") && field != QLatin1String("session")))
        return false;
    const JsonList rejected = presentableEvidence(item, QStringLiteral("SEMANTIC_REJECTED_CONTEXT"));
    return std::any_of(rejected.begin(), rejected.end(),
                       [&](const Json& record) { return savedAssociationRejectsRow(record, item, evidence); });
}

} // namespace

bool savedAssociationRejectsRow(const Json& record, const Json& item, const Json& row)
{
    // The decision must name this very item as its member, so a rejection saved for one item does
    // not hide the row of another that quotes the same source.
    const Json decision = objectValue(record, "review_decision");
    if (stringValue(decision, "member_id") != stringValue(item, "id")
        || stringValue(decision, "association") != QLatin1String("NOT_SUPPORTED"))
        return false;
    const Json source = objectValue(record, "source");
    // An empty value on the row counts as a mismatch, so a row that lacks one of the keys is never
    // rejected. The excerpt must be equal in full: if the review saved a longer quote than the row
    // shows, the row stays.
    for (const std::string_view key : {"source_id", "version", "evidence_id", "location_id", "excerpt"}) {
        const QString value = stringValue(row, key);
        if (value.isEmpty() || value != stringValue(source, key))
            return false;
    }
    return true;
}

bool citesEvidenceExcerpt(const Json& candidate, const Json& evidence)
{
    // Each identity value must be known on the candidate; otherwise two records without a location
    // would seem to cite each other.
    for (const QString& key : evidenceIdentityKeys()) {
        const std::string name = key.toStdString();
        const auto own = knownText(candidate, name);
        if (!own || own != knownText(evidence, name))
            return false;
    }
    // Containment runs one way. The candidate may quote a whole sentence around the evidence, but
    // a candidate that quotes only part of the evidence does not cite it.
    const QString excerpt = knownOrEmpty(evidence, "excerpt");
    // An empty text is never found inside another.
    return containsText(knownOrEmpty(candidate, "excerpt"), excerpt);
}

bool isTableStructureContext(const Json& record, const Json& item)
{
    // Period records carry raw_quote and evidence records carry excerpt. The fallback applies only
    // when raw_quote is not a string at all; an empty raw_quote stays empty and ends the test
    // below.
    const QString quote = rawText(record, "raw_quote").value_or(stringValue(record, "excerpt"));
    if (quote.isEmpty())
        return false;
    // Needed before sameRawIdentity is used, because that comparison treats values missing on both
    // sides as equal.
    for (const QString& key : evidenceIdentityKeys())
        if (rawOrEmpty(record, key.toStdString()).isEmpty())
            return false;
    const JsonList evidence = recordList(item, "evidence");
    // The item must hold context evidence at the same place whose text overlaps the quote. Either
    // text may contain the other, since a record can quote a single cell or the whole row.
    const bool context = std::any_of(evidence.begin(), evidence.end(), [&](const Json& c) {
        const QString field = stringValue(c, "field");
        const QString excerpt = stringValue(c, "excerpt");
        return stringValue(c, "relation_type") == QLatin1String("CONTEXT")
               && (field == QLatin1String("date") || field == QLatin1String("date_type") || field == QLatin1String("session"))
               && !excerpt.isEmpty() && sameRawIdentity(c, record)
               && (containsText(excerpt, quote) || containsText(quote, excerpt));
    });
    if (!context)
        return false;
    // Builds a predicate for direct evidence at a given place with one of the given fields. The
    // predicate copies fields but only refers to place, so the record passed as place must outlive
    // it.
    const auto directAt = [&](const Json& place, const QStringList& fields) {
        return [&, fields](const Json& d) {
            return rawOrEmpty(d, "relation_type") == QLatin1String("DIRECT") && fields.contains(rawOrEmpty(d, "field"))
                   && sameRawIdentity(d, place);
        };
    };
    // A direct date, session or time at the same place means that the text carries a date of its
    // own, so it must not be labelled as mere structure.
    if (std::any_of(evidence.begin(), evidence.end(),
                    directAt(record, {QStringLiteral("date"), QStringLiteral("session"), QStringLiteral("start_time"),
                                      QStringLiteral("end_time")})))
        return false;
    // The remaining proof is that the real date stands elsewhere in the same evidence. The
    // position review must belong to this item and share source, version and evidence with the
    // record, but name a different location. For example, a record at location 3 qualifies when a
    // review points to location 7 of the same evidence and a direct date there has exactly the
    // reviewed quote.
    for (const Json& p : presentableEvidence(item, QStringLiteral("SEMANTIC_SOURCE_POSITION_CONTEXT"))) {
        const Json s = objectValue(p, "source");
        const Json v = objectValue(p, "review_decision");
        const bool qualifies = strictBoolValue(v, "source_positions_only") && strictFalseValue(v, "deadline_permission")
                               && stringValue(v, "association") == QLatin1String("SUPPORTED_LOCATED_OCCURRENCE_CONTEXT")
                               && stringValue(v, "member_id") == stringValue(item, "id")
                               && rawOrEmpty(s, "source_id") == rawOrEmpty(record, "source_id")
                               && rawOrEmpty(s, "version") == rawOrEmpty(record, "version")
                               && rawOrEmpty(s, "evidence_id") == rawOrEmpty(record, "evidence_id")
                               && stringValue(s, "location_id") != stringValue(record, "location_id");
        if (!qualifies)
            continue;
        const QString quoted = rawOrEmpty(p, "quote");
        // The excerpt must equal the reviewed quote. Evidence with no excerpt never matches, not
        // even an empty quote, because an empty optional differs from every string.
        if (std::any_of(evidence.begin(), evidence.end(), [&](const Json& d) {
                return directAt(s, {QStringLiteral("date"), QStringLiteral("session"),
                                    QStringLiteral("period_action_time")})(d)
                       && rawText(d, "excerpt") == quoted;
            }))
            return true;
    }
    return false;
}

std::optional<Json> dateEvidenceReviewForPeriod(const JsonList& reviews, const Json& period)
{
    // Reviews are tried in list order and the first match wins, so the order of the saved reviews
    // decides which context a period gets.
    for (const Json& review : reviews) {
        const auto state = knownText(review, "state");
        if (knownText(review, "period_id") == knownText(period, "id")
            && (state == QStringLiteral("LOCATED_EVENT_DATE_CANDIDATE")
                || state == QStringLiteral("LOCATED_ASSOCIATED_EVENT_CONTEXT"))
            && strictFalseValue(review, "formal_task_permission"))
            return review;
    }
    return std::nullopt;
}

bool hasRecordWithExcerpt(const JsonList& records, const QString& text)
{
    // The whole excerpt must equal the text, containment is not enough, and a record without a
    // known excerpt never matches.
    return std::any_of(records.begin(), records.end(),
                       [&](const Json& record) { return knownText(record, "excerpt") == text; });
}

bool isQuoteBoundToReadSource(const JsonList& bindings, const QString& quote, const JsonList& provenance)
{
    // One binding that holds is enough; an empty binding list gives false.
    return std::any_of(bindings.begin(), bindings.end(),
                       [&](const Json& binding) { return isExcerptInReadSource(binding, quote, provenance); });
}

std::vector<TextRecord> RequirementStudentPresentation::datedSourceRows() const
{
    // The verified date type is shared by the whole item and feeds the base label of each evidence
    // row below.
    const auto dateType = knownText(objectValue(objectValue(item_, "field_verification"), "date_type"), "value");
    const JsonList gaps = recordList(item_, "source_period_gaps");
    const JsonList revisions = recordList(item_, "source_revision_context");
    // Gathers the records that tie an action to an event. An evidence row cited by one of them is
    // later labelled as something to finish before the event, not as a date in its own right.
    JsonList citing;
    for (const Json& review : recordList(item_, "relative_period_interpretation_review"))
        for (const Json& record : recordList(review, "relative_action_evidence"))
            citing.push_back(record);
    // Records from interpretation reviews are taken as they are, while those of a period count
    // only if it is fresh, bound before an event and without formal task permission.
    for (const Json& period : recordList(item_, "source_period_candidates"))
        if (knownText(period, "time_binding") == QStringLiteral("BEFORE_EVENT") && strictBoolValue(period, "fresh")
            && strictFalseValue(period, "formal_task_permission"))
            for (const Json& record : recordList(period, "action_time_evidence"))
                citing.push_back(record);

    std::vector<TextRecord> rows;
    for (const Json& e : recordList(item_, "evidence")) {
        // Comes before any labelling, so a rejected association removes the row entirely instead
        // of giving it a weaker label.
        if (rejectedContext(e, item_))
            continue;
        // Also acts as the filter for dated fields: evidence whose field has no date label
        // produces no row.
        const auto base = sourceDateFieldLabel(knownText(e, "field"), dateType);
        if (!base)
            continue;
        // Matches by place only. A gap marks each evidence record at its evidence and location,
        // whatever that record quotes.
        const bool bindingUnproven = std::any_of(gaps.begin(), gaps.end(), [&](const Json& gap) {
            return knownText(gap, "reason") == QStringLiteral("PERIOD_OBJECT_BINDING_UNPROVEN")
                   && optionalEqual(gap, e, "evidence_id") && optionalEqual(gap, e, "location_id");
        });
        const QString ownExcerpt = knownOrEmpty(e, "excerpt");
        // A revision replaces this evidence only if one of its bindings sits at the same place and
        // its excerpt contains the evidence text. Sharing the place alone is not enough, as one
        // location may hold several dates.
        const bool replaced = std::any_of(revisions.begin(), revisions.end(), [&](const Json& revision) {
            const JsonList bindings = recordList(revision, "binding_evidence");
            return std::any_of(bindings.begin(), bindings.end(), [&](const Json& b) {
                const QString bound = knownOrEmpty(b, "excerpt");
                return optionalEqual(b, e, "evidence_id") && optionalEqual(b, e, "location_id")
                       && containsText(bound, ownExcerpt);
            });
        });
        const bool actionBound = std::any_of(citing.begin(), citing.end(),
                                             [&](const Json& a) { return citesEvidenceExcerpt(a, e); });
        // The order of these tests is the precedence of the labels. Structure and context come
        // first, so background text is never shown as a deadline; a date that is both cited by an
        // action and replaced by a revision gets the action label.
        QString label;
        if (isTableStructureContext(e, item_))
            label = QStringLiteral("来源表格结构原文 · 非截止");
        else if (knownText(e, "relation_type") == QStringLiteral("CONTEXT"))
            label = QStringLiteral("日期背景原文");
        else if (actionBound)
            label = QStringLiteral("应在关联事件前完成 · 事件日期原文");
        else if (replaced)
            label = QStringLiteral("已被替换的历史日期原文");
        else if (bindingUnproven)
            label = QStringLiteral("动作关联未确认的来源日期");
        else
            label = *base;
        const auto quote = knownText(e, "excerpt");
        if (!quote)
            continue;
        addRow(rows, {{QStringLiteral("label"), label}, {QStringLiteral("quote"), *quote}});
    }
    // These rows already passed addDateRow within their own list. The second pass sets them
    // against the evidence rows, which were added earlier.
    for (TextRecord& row : sourcePeriodRows())
        addRow(rows, std::move(row));
    return rows;
}

std::vector<TextRecord> RequirementStudentPresentation::sourcePeriodRows() const
{
    // A missing or stale source suppresses everything built here, the session background included;
    // the evidence rows of datedSourceRows do not depend on this test.
    if (isFlagSet(item_, "source_gap") || isFlagSet(item_, "source_stale"))
        return {};
    const JsonList provenance = provenanceEvidence(item_);
    // Revisions run through the same loop as the candidates and come after them, so they face the
    // same permission, freshness and binding tests.
    JsonList periods = recordList(item_, "source_period_candidates");
    for (const Json& revision : recordList(item_, "source_revision_context"))
        periods.push_back(revision);
    const JsonList reviews = recordList(item_, "date_evidence_review");
    const bool interpretationReview = !recordList(item_, "relative_period_interpretation_review").empty();

    std::vector<TextRecord> rows;
    for (const Json& period : periods) {
        // Both values must be stated: a period that leaves out either flag is skipped and not
        // assumed to be fresh or permission-free.
        if (!strictFalseValue(period, "formal_task_permission") || !strictBoolValue(period, "fresh"))
            continue;
        const auto quote = knownText(period, "raw_quote");
        const auto role = knownText(period, "role");
        if (!quote || !role)
            continue;
        const auto context = dateEvidenceReviewForPeriod(reviews, period);
        const QString semantic = knownOrEmpty(period, "semantic_state");
        // Marks a cancelled course event that is only background to the item. All four conditions
        // are needed, because the label chosen for it says that the requirement itself is not
        // cancelled.
        const bool cancelledEvent = context
                                    && knownText(*context, "state") == QStringLiteral("LOCATED_ASSOCIATED_EVENT_CONTEXT")
                                    && semantic == QLatin1String("CANCELED")
                                    && knownText(period, "time_binding") == QStringLiteral("CONTEXT_ONLY");
        // A quote normally has to be bound to a source that was read. A cancelled event may
        // instead rely on its review, provided that the review quotes exactly the same text.
        const bool passes = (cancelledEvent && hasRecordWithExcerpt(recordList(*context, "source_quotes"), *quote))
                            || isQuoteBoundToReadSource(recordList(period, "binding_evidence"), *quote, provenance);
        if (!passes)
            continue;
        // With action quotes the period takes a separate path: each quote gets an action row, the
        // period's own text is demoted to session background, and the usual labelling is skipped.
        // Two action quotes therefore lead to three calls of addRow. A present but empty list
        // still takes this path and adds only the background row.
        if (const auto actionQuotes = actionTimeEvidenceQuotes(period, item_, provenance)) {
            QString actionLabel = QStringLiteral("行动关联日期／时段原文 · 用途待核对");
            if (semantic == QLatin1String("CONFLICTED"))
                actionLabel = QStringLiteral("存在冲突 · 行动关联日期／时段原文 · 用途待核对");
            else if (semantic == QLatin1String("CANCELED") || semantic == QLatin1String("SUPERSEDED"))
                actionLabel = QStringLiteral("历史日期／时段关联原文 · 用途待核对");
            for (const QString& text : *actionQuotes)
                addRow(rows, {{QStringLiteral("label"), actionLabel}, {QStringLiteral("quote"), text},
                              {QStringLiteral("role"), *role}});
            addRow(rows, {{QStringLiteral("label"), kWeekBackground}, {QStringLiteral("quote"), *quote},
                          {QStringLiteral("role"), kSessionContext}});
            continue;
        }
        // The label is built in layers. Structure text and then an unresolved interpretation
        // replace the base, and the semantic state adds its prefix last. Superseded table text
        // thus reads 已被替换 · 来源表格结构原文 · 非截止. The prefixes must stay after the replacements, or they
        // would be overwritten.
        QString label = dateRoleLabel(period) + QStringLiteral("原文");
        if (isTableStructureContext(period, item_))
            label = QStringLiteral("来源表格结构原文 · 非截止");
        // Reads the raw value because the test is for the literal word UNKNOWN. One interpretation
        // review on the item is enough to affect each such period.
        if (interpretationReview && rawText(period, "semantic_state") == QStringLiteral("UNKNOWN"))
            label = QStringLiteral("先前日期用途解释待核对的原文");
        if (semantic == QLatin1String("SUPERSEDED")
            || knownText(period, "qualification") == QStringLiteral("SUPERSEDED_SOURCE_PERIOD"))
            label = QStringLiteral("已被替换 · ") + label;
        else if (semantic == QLatin1String("CANCELED"))
            label = cancelledEvent ? QStringLiteral("关联课程活动已取消 · 原文（不表示本项要求取消；关系待核对）")
                                   : QStringLiteral("已取消 · ") + label;
        else if (semantic == QLatin1String("CONFLICTED"))
            label = QStringLiteral("存在冲突 · ") + label;

        // Notes are appended to this copy only; quote stays as found, since the replacement and
        // duplicate checks below compare against it.
        QString text = *quote;
        const QString binding = knownText(period, "time_binding").value_or(QStringLiteral("UNKNOWN"));
        if (binding == QLatin1String("BEFORE_EVENT") && context) {
            // A selected date of 2025-03-04 without a known year state adds " ·
            // 关联事件日期候选：2025-03-04（年份未知）". With no selected date the text says UNKNOWN outright, so
            // the reader sees that the event date is missing.
            if (const auto selected = knownText(*context, "selected_date")) {
                text += QStringLiteral(" · 关联事件日期候选：") + *selected;
                if (!knownText(*context, "year_state"))
                    text += QStringLiteral("（年份未知）");
            } else {
                text += QStringLiteral(" · 关联事件日期候选：UNKNOWN");
            }
            // Applies whether or not a date was selected.
            if (!knownText(*context, "timezone"))
                text += QStringLiteral(" · 时区未知");
        }
        const Json normalized = objectValue(period, "normalized");
        QStringList times;
        // Start and end are optional on their own. 10:00 and 12:00 give 10:00–12:00, while a
        // single known time is shown alone without a dash.
        for (const std::string_view key : {"start_time", "end_time"})
            if (const auto time = knownText(normalized, key))
                times << *time;
        if (!times.isEmpty()) {
            // For these bindings the clock time belongs to the associated event, so the wording
            // must not suggest that the action is due then.
            const bool eventTime = binding == QLatin1String("BEFORE_EVENT") || binding == QLatin1String("CONTEXT_ONLY");
            text += QStringLiteral(" · ") + (eventTime ? QStringLiteral("关联事件时刻候选：") : QStringLiteral("来源本地时刻候选："))
                    + times.join(QChar(0x2013));
        }
        // The row of a cancelled event replaces the generic associated-date
        // rows that quote the same text.
        TextRecord periodRow{{QStringLiteral("label"), label}, {QStringLiteral("quote"), text}, {QStringLiteral("role"), *role}};
        if (cancelledEvent)
            addReplacingDateRow(rows, std::move(periodRow), *quote);
        else
            addRow(rows, std::move(periodRow));
        // The other quotes of the review follow as associated dates under the same role. The
        // period's own quote is left out because its row has just been added.
        if (context)
            for (const Json& source : recordList(*context, "source_quotes"))
                if (const auto excerpt = knownText(source, "excerpt"); excerpt && *excerpt != *quote)
                    addRow(rows, {{QStringLiteral("label"), kAssociatedNote}, {QStringLiteral("quote"), *excerpt},
                                  {QStringLiteral("role"), *role}});
    }
    // Reviews whose date could not be tied to the item get a row of their own, independent of any
    // period. All their excerpts are joined into one quote, and a fixed notice takes their place
    // when there are none, so the doubt itself stays visible.
    for (const Json& review : reviews) {
        const auto state = knownText(review, "state");
        if (!strictFalseValue(review, "formal_task_permission")
            || (state != QStringLiteral("DATE_OBJECT_ASSOCIATION_UNRESOLVED") && state != QStringLiteral("DATE_EVIDENCE_UNVERIFIED")))
            continue;
        QStringList texts;
        for (const Json& source : recordList(review, "source_quotes"))
            if (const auto excerpt = knownText(source, "excerpt"))
                texts << *excerpt;
        addRow(rows, {{QStringLiteral("label"), knownText(review, "model_state") == QStringLiteral("CANCELED")
                                                    ? QStringLiteral("取消状态与日期关联未核实")
                                                    : QStringLiteral("日期与对象关联未核实")},
                      {QStringLiteral("quote"), texts.isEmpty() ? QStringLiteral("来源证据绑定未通过；保留待核对候选")
                                                                : texts.join(QStringLiteral(" · "))}});
    }
    // While a source change or policy update is pending, the rows collected so far are kept but no
    // session background is added.
    if (isFlagSet(item_, "source_change_pending") || isFlagSet(item_, "interpretation_policy_pending"))
        return rows;
    // The action line is built at most once, and only if a session row gets that far. A separate
    // flag is used because the line itself may be empty.
    QString line;
    bool lineBuilt = false;
    for (const Json& e : recordList(item_, "evidence")) {
        if (knownText(e, "field") != QStringLiteral("session") || knownText(e, "relation_type") != QStringLiteral("CONTEXT"))
            continue;
        if (rejectedContext(e, item_))
            continue;
        const auto excerpt = knownText(e, "excerpt");
        if (!excerpt)
            continue;
        if (!lineBuilt) {
            line = actionLine();
            lineBuilt = true;
        }
        // The action line already shows this text, so a background row would repeat it.
        if (containsText(line, *excerpt))
            continue;
        // The session text must have a complete identity and a record among the read sources;
        // otherwise it is left out.
        if (!allKeysKnown(evidenceIdentityKeys(), e) || !hasReadSourceRecord(provenance, e))
            continue;
        addRow(rows, {{QStringLiteral("label"), kWeekBackground}, {QStringLiteral("quote"), *excerpt},
                      {QStringLiteral("role"), kSessionContext}});
    }
    return rows;
}

} // namespace fw
