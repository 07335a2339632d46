/*
 * Turns an item's stored evidence into quote rows for display and decides which records may be
 * quoted. fieldEvidenceRows makes three passes: over the item's own evidence, over the action
 * texts of its source periods, and over qualifiers shared from a parent requirement. A record that
 * fails a check is skipped, and the rest go through appendDistinct, so row order follows pass
 * order. The file-local predicates compare known texts key by key and look for a provenance record
 * that was read with content. distinctRequirementEvidence stands apart and picks one excerpt for
 * each source place.
 */
#include "evidence_rows.h"

#include "student_presentation.h"
#include "view_text.h"

#include "core/character_count.h"
#include "requirements/analysis/evidence_primitives.h"

#include <QHash>
#include <algorithm>

namespace fw {

namespace {

const QString kReadWithContent = QStringLiteral("SUCCESS_WITH_CONTENT");

// Two absent values agree, so records that both lack a key still match on it. A caller that needs
// a real identity has to test that the values are known, as fieldEvidenceRows does for source_id
// and version.
bool agreeOn(const Json& left, const Json& right, const QStringList& keys)
{
    return std::all_of(keys.begin(), keys.end(), [&](const QString& key) { return agreeOnKey(left, right, key); });
}

// Also serves as the filter of the first pass: a field missing from this table, such as "name" or
// "requirement", gets no row of its own there.
std::optional<QString> fieldLabel(const QString& field)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("location"), QStringLiteral("地点原文")},
        {QStringLiteral("start_time"), QStringLiteral("开始时刻原文")},
        {QStringLiteral("end_time"), QStringLiteral("结束时刻原文")},
        {QStringLiteral("session"), QStringLiteral("活动时段原文")},
        {QStringLiteral("graded"), QStringLiteral("评分说明原文")},
        {QStringLiteral("item_weight"), QStringLiteral("本项权重原文")},
    };
    const auto found = labels.constFind(field);
    if (found == labels.constEnd())
        return std::nullopt;
    return *found;
}

// An unknown value leaves its key out of the row instead of storing an empty text, so contains()
// on the row still tells the two apart.
void addSourceKeys(TextRecord& row, const Json& source)
{
    for (const QString& key : sourceKeys())
        if (const auto value = knownText(source, key.toStdString()))
            row[key] = *value;
}

// Rows are compared as whole maps, so the same quote under another label or with other source keys
// is a separate row. The first copy keeps its position.
void appendDistinct(std::vector<TextRecord>& rows, TextRecord row)
{
    if (std::find(rows.begin(), rows.end(), row) == rows.end())
        rows.push_back(std::move(row));
}

// Ties a grading or weight quote to this item through a name record from the same source place.
// Either the quote itself holds the name text, or a verified block owned by the item's name holds
// both the quote and the name excerpt.
bool isVerifiedNameEvidence(const Json& candidate, const Json& entry, const QString& field, const QString& quote,
                            const QStringList& keys, const JsonList& provenance, const Json& item)
{
    if (knownText(candidate, "field") != QStringLiteral("name")
        || knownText(candidate, "relation_type") != QStringLiteral("DIRECT") || !agreeOn(candidate, entry, keys))
        return false;
    if (provenance.empty() || !hasReadSourceRecord(provenance, candidate))
        return false;
    const auto nameQuote = knownText(candidate, "excerpt");
    const auto name = knownText(item, "name");
    if (!nameQuote || !name)
        return false;
    // A weight quote needs only the bare name, a grading quote the whole name excerpt. With name
    // "Essay 1", excerpt "Essay 1 (individual)" and quote "Essay 1 counts 20%", the weight probe
    // is found once, while the grading probe is not and falls to the block test.
    const QString probe = field == QLatin1String("item_weight") ? *name : *nameQuote;
    if (!occursExactlyOnce(probe, quote)) {
        const auto owner = knownText(entry, "verified_block_owner_name");
        const auto block = knownText(entry, "verified_source_block");
        if (owner != name || !block || !occursExactlyOnce(quote, *block) || !occursExactlyOnce(*nameQuote, *block))
            return false;
    }
    // Applies on both paths. Since the name occurs exactly once in its excerpt, testing the first
    // occurrence for whole-word bounds covers the only one.
    return occursExactlyOnce(*name, *nameQuote) && firstOccurrenceIsWholeWord(*nameQuote, *name);
}

// The relation is written before the last tests, so it may be set even when the result is false;
// use it only after true.
bool sharedQualifierPasses(const Json& qualifier, const Json& item, const JsonList& evidence,
                           const JsonList& provenance, QString& relation)
{
    if (knownText(qualifier, "contract") != QStringLiteral("located-source-qualifier-1")
        || !strictFalseValue(qualifier, "formal_task_permission") || !strictFalseValue(qualifier, "canonical_permission"))
        return false;
    // Two absent ids pass this comparison, which is why the parent test below looks at itemId
    // before reading it. That test rejects a qualifier that names the item as its own parent.
    const auto itemId = knownText(item, "id");
    if (knownText(qualifier, "child_id") != itemId)
        return false;
    const auto parentId = knownText(qualifier, "parent_id");
    if (!knownText(qualifier, "parent_name") || !parentId || (itemId && *itemId == *parentId))
        return false;
    const auto quote = knownText(qualifier, "quote");
    const auto field = knownText(qualifier, "field");
    if (!quote || !field || (*field != QLatin1String("requirement") && *field != QLatin1String("location")))
        return false;
    // All five parts must be present as objects before any comparison, because agreeOn would take
    // texts missing on both sides for agreement.
    for (const std::string_view key : {"source", "source_provenance", "owner_rule", "child_anchor", "child_name_evidence"}) {
        const Json* value = member(qualifier, key);
        if (!value || !value->is_object())
            return false;
    }
    const Json source = objectValue(qualifier, "source");
    const Json sourceProvenance = objectValue(qualifier, "source_provenance");
    const Json ownerRule = objectValue(qualifier, "owner_rule");
    const Json anchor = objectValue(qualifier, "child_anchor");
    const Json childName = objectValue(qualifier, "child_name_evidence");
    const auto childExcerpt = knownText(childName, "excerpt");
    const auto name = knownText(item, "name");
    // The excerpt may be longer than the item's name but must hold it exactly once, and the
    // qualifier's child_name must equal the whole excerpt, not just the name.
    if (!childExcerpt || !name || !occursExactlyOnce(*name, *childExcerpt)
        || knownText(qualifier, "child_name") != childExcerpt)
        return false;
    if (knownText(source, "excerpt") != quote || knownText(source, "field") != field
        || knownText(source, "relation_type") != QStringLiteral("DIRECT")
        || knownText(ownerRule, "relation_type") != QStringLiteral("DIRECT")
        || knownText(sourceProvenance, "source_read_status") != kReadWithContent
        || !knownFieldsAgree(source, sourceProvenance, evidenceIdentityKeys()))
        return false;
    // The name evidence and the anchor must each appear in the item's own evidence under all seven
    // keys, and in provenance under the four identity keys with content read. A qualifier
    // therefore cannot vouch for itself with evidence the item lacks.
    QStringList entryKeys = evidenceIdentityKeys();
    entryKeys << QStringLiteral("excerpt") << QStringLiteral("field") << QStringLiteral("relation_type");
    for (const Json* part : {&childName, &anchor}) {
        if (std::none_of(evidence.begin(), evidence.end(),
                         [&](const Json& entry) { return agreeOn(entry, *part, entryKeys); }))
            return false;
        if (std::none_of(provenance.begin(), provenance.end(), [&](const Json& record) {
                return agreeOn(record, *part, evidenceIdentityKeys())
                       && knownText(record, "source_read_status") == kReadWithContent;
            }))
            return false;
    }
    relation = knownOrEmpty(qualifier, "relation");
    // Without location_id, the defining rule and the child's name may stand at different locations
    // of one evidence record; the quoted source and the rule must share the location too.
    const QStringList sameBlock{QStringLiteral("source_id"), QStringLiteral("version"), QStringLiteral("evidence_id")};
    if (relation == QLatin1String("EXPLICIT_DEFINITION")) {
        if (!agreeOn(ownerRule, childName, sameBlock) || !agreeOn(source, ownerRule, sameBlock)
            || !agreeOnKey(source, ownerRule, QStringLiteral("location_id")))
            return false;
        // For the child excerpt "Lab Report" the rule has to begin "A Lab Report is " or "An Lab
        // Report is "; "Every Lab Report is " fails. The closing space keeps "isn't" from
        // matching.
        const QString rule = knownOrEmpty(ownerRule, "excerpt");
        return startsWithText(rule, QStringLiteral("A ") + *childExcerpt + QStringLiteral(" is "))
               || startsWithText(rule, QStringLiteral("An ") + *childExcerpt + QStringLiteral(" is "));
    }
    // A shared rule carries only requirement text, and the anchor, the owner rule and the quote
    // must be the same passage word for word. The source excerpt was already matched to the quote
    // above.
    if (relation == QLatin1String("EXPLICIT_SHARED_RULE"))
        return *field == QLatin1String("requirement")
               && knownText(anchor, "relation_type") == QStringLiteral("EXPLICIT_SAME_CATEGORY")
               && knownText(anchor, "excerpt") == quote && knownText(ownerRule, "excerpt") == quote;
    return false;
}

} // namespace

const QStringList& sourceKeys()
{
    // Built on the first call and then shared by reference. The identity keys are copied before
    // the three extra keys are added, so evidenceIdentityKeys stays at four.
    static const QStringList keys = [] {
        QStringList all = evidenceIdentityKeys();
        all << QStringLiteral("source_title") << QStringLiteral("source_url") << QStringLiteral("observed_at");
        return all;
    }();
    return keys;
}

bool hasReadSourceRecord(const JsonList& records, const Json& row)
{
    return std::any_of(records.begin(), records.end(), [&](const Json& record) {
        return agreeOn(record, row, evidenceIdentityKeys())
               && knownText(record, "source_read_status") == kReadWithContent;
    });
}

// Stricter than hasReadSourceRecord: a row and a record that both lack location_id match there,
// but not here, where the identity values must be known.
bool isExcerptInReadSource(const Json& row, const QString& text, const JsonList& records)
{
    const auto excerpt = knownText(row, "excerpt");
    if (!excerpt || !containsText(*excerpt, text))
        return false;
    return std::any_of(records.begin(), records.end(), [&](const Json& record) {
        return knownFieldsAgree(row, record, evidenceIdentityKeys())
               && knownText(record, "source_read_status") == kReadWithContent;
    });
}

std::vector<TextRecord> RequirementStudentPresentation::fieldEvidenceRows() const
{
    // A gap or a stale source suppresses every row, including those from periods and shared
    // qualifiers.
    if (isFlagSet(item_, "source_gap") || isFlagSet(item_, "source_stale"))
        return {};
    const JsonList provenance = provenanceEvidence(item_);
    const JsonList evidence = recordList(item_, "evidence");
    std::vector<TextRecord> rows;
    for (const Json& entry : evidence) {
        const auto field = knownText(entry, "field");
        const auto label = field ? fieldLabel(*field) : std::nullopt;
        const auto quote = knownText(entry, "excerpt");
        // source_id and version are required here because hasReadSourceRecord accepts values
        // absent on both sides. evidence_id and location_id may still be missing, provided the
        // provenance record lacks them as well.
        if (knownText(entry, "relation_type") != QStringLiteral("DIRECT") || !label || !quote
            || !knownText(entry, "source_id") || !knownText(entry, "version") || !hasReadSourceRecord(provenance, entry))
            continue;
        const bool weighted = *field == QLatin1String("graded") || *field == QLatin1String("item_weight");
        if (weighted) {
            const Json verified = objectValue(objectValue(item_, "field_verification"), field->toStdString());
            if (knownText(verified, "state") != QStringLiteral("ACCEPTED"))
                continue;
            // ACCEPTED for the field is not enough: the verification must list this very excerpt
            // at this place, so a second, unverified quote of the same field is still dropped.
            const JsonList verifiedEvidence = recordList(verified, "evidence");
            const QStringList agreeKeys{QStringLiteral("evidence_id"), QStringLiteral("location_id"),
                                        QStringLiteral("excerpt"), QStringLiteral("relation_type")};
            if (std::none_of(verifiedEvidence.begin(), verifiedEvidence.end(),
                             [&](const Json& record) { return agreeOn(record, entry, agreeKeys); }))
                continue;
            // A grading quote needs the name at the same location; a weight may stand at another
            // location of the same evidence record, so location_id is left out.
            const QStringList keys = *field == QLatin1String("graded")
                                         ? evidenceIdentityKeys()
                                         : QStringList{QStringLiteral("source_id"), QStringLiteral("version"),
                                                       QStringLiteral("evidence_id")};
            if (std::none_of(evidence.begin(), evidence.end(), [&](const Json& candidate) {
                    return isVerifiedNameEvidence(candidate, entry, *field, *quote, keys, provenance, item_);
                }))
                continue;
        }
        TextRecord row{{QStringLiteral("label"), *label}, {QStringLiteral("quote"), *quote}};
        // Only weighted rows carry source keys. Two sources with the same location quote thus
        // collapse into one row, while the same grading quote from two sources stays as two.
        if (weighted)
            addSourceKeys(row, entry);
        appendDistinct(rows, std::move(row));
    }
    QStringList withExcerpt = evidenceIdentityKeys();
    withExcerpt << QStringLiteral("excerpt");
    for (const Json& candidate : recordList(item_, "source_period_candidates")) {
        if (knownText(candidate, "role") != QStringLiteral("SOURCE_OPEN_DATE") || !isFlagSet(candidate, "fresh")
            || !strictFalseValue(candidate, "formal_task_permission"))
            continue;
        for (const Json& action : recordList(candidate, "action_time_evidence")) {
            // An action text that already contains the candidate's raw quote is skipped: with raw
            // quote "Opens May 3", the excerpt "Opens May 3 at noon" adds no row.
            const auto excerpt = knownText(action, "excerpt");
            const auto rawQuote = knownText(candidate, "raw_quote");
            if (!excerpt || !rawQuote || containsText(*excerpt, *rawQuote)
                || knownText(action, "relation_type") == QStringLiteral("CONTEXT"))
                continue;
            // The match ignores the field, so an action text found in the item's evidence is left
            // out here even if the first pass gave it no row.
            if (std::any_of(evidence.begin(), evidence.end(),
                            [&](const Json& entry) { return agreeOn(entry, action, withExcerpt); }))
                continue;
            if (!hasReadSourceRecord(provenance, action))
                continue;
            TextRecord row{{QStringLiteral("label"), QStringLiteral("开放相关来源说明")}, {QStringLiteral("quote"), *excerpt}};
            addSourceKeys(row, action);
            appendDistinct(rows, std::move(row));
        }
    }
    // These conditions block only the shared qualifiers; rows gathered so far are still returned.
    if (!recordList(item_, "context_exceptions").empty() || hasFieldConflict()
        || isFlagSet(item_, "interpretation_policy_pending"))
        return rows;
    const Json presentation = objectValue(item_, "student_presentation");
    for (const Json& qualifier : recordList(presentation, "source_qualifiers")) {
        QString relation;
        if (!sharedQualifierPasses(qualifier, item_, evidence, provenance, relation))
            continue;
        const bool location = knownText(qualifier, "field") == QStringLiteral("location");
        // parent_id and association are part of the row, so one quote shared by two parents gives
        // two rows. sharedQualifierPasses has already made sure that the parent's name and id and
        // the quote are known.
        TextRecord row{{QStringLiteral("label"), QStringLiteral("来自共同要求（") + knownOrEmpty(qualifier, "parent_name")
                                                     + QStringLiteral("）的")
                                                     + (location ? QStringLiteral("提交地点原文") : QStringLiteral("说明原文"))},
                       {QStringLiteral("quote"), knownOrEmpty(qualifier, "quote")},
                       {QStringLiteral("parent_id"), knownOrEmpty(qualifier, "parent_id")},
                       {QStringLiteral("association"), relation}};
        addSourceKeys(row, objectValue(qualifier, "source"));
        appendDistinct(rows, std::move(row));
    }
    return rows;
}

// Requirement entries displace all others; without one, the whole evidence list is used. That
// choice comes before the excerpt test, so requirement entries that all lack an excerpt give an
// empty result, not a fallback.
JsonList RequirementStudentPresentation::distinctRequirementEvidence() const
{
    JsonList entries = recordList(item_, "evidence");
    JsonList requirements;
    for (const Json& entry : entries)
        if (knownText(entry, "field") == QStringLiteral("requirement"))
            requirements.push_back(entry);
    if (!requirements.empty())
        entries = std::move(requirements);
    JsonList chosen;
    // Version and evidence_id are ignored, so entries that differ only there compete for one slot,
    // as do entries that lack both of these keys.
    const QStringList place{QStringLiteral("source_id"), QStringLiteral("location_id")};
    for (const Json& entry : entries) {
        const auto excerpt = knownText(entry, "excerpt");
        if (!excerpt)
            continue;
        const auto same = std::find_if(chosen.begin(), chosen.end(),
                                       [&](const Json& kept) { return agreeOn(kept, entry, place); });
        // A longer excerpt replaces the kept one in its slot, so order follows the first entry of
        // each place. With 40, 55 and 55 characters at one place, the second wins and the third,
        // being no longer, is dropped.
        if (same == chosen.end())
            chosen.push_back(entry);
        else if (characterCount(*excerpt) > characterCount(knownOrEmpty(*same, "excerpt")))
            *same = entry;
    }
    return chosen;
}

} // namespace fw
