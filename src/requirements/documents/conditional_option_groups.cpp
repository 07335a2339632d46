/*
 * Picks out the groups whose single course action follows a rule that the source applies only
 * under a condition, and tests dated records against the same citations. The index scan first
 * rules out members that have a period of their own or use a date as more than context. It then
 * filters the saved rule reviews for that member and looks for one whose source is quoted by the
 * member's direct requirement. The remaining functions answer yes or no about a member or record
 * by comparing citation identities and excerpts. No state is kept between calls, so they can run
 * in any order.
 */
#include "conditional_option_groups.h"

#include "citation_identity.h"
#include "core/json_equality.h"
#include "requirements/analysis/text_comparisons.h"

#include <algorithm>

namespace fw {

namespace {

// An empty list passes too. Callers mostly hand in a citation identity, where one blank part makes
// the whole identity unusable for matching.
bool noneEmpty(const QStringList& texts)
{
    return std::none_of(texts.begin(), texts.end(), [](const QString& text) { return text.isEmpty(); });
}

// The owner list must equal a list of just this member's id. For member a, [a] passes, while [a,
// b], [a, a] and a missing list fail, so a shared attribute never counts as the member's own.
bool ownedOnlyBy(const Json& attribute, const Json& member)
{
    const auto owners = stringArrayValue(attribute, "owner_member_ids");
    return owners && *owners == QStringList{stringValue(member, "id")};
}

} // namespace

bool directRequirementQuotesSource(const Json& member, const Json& source)
{
    const JsonList evidence = dictionaryArrayValue(member, "evidence");
    return std::any_of(evidence.begin(), evidence.end(), [&](const Json& entry) {
        // An empty excerpt quotes nothing, so it is refused below. The match runs one way: the
        // entry may quote part of the source's excerpt, not more than it.
        const QString excerpt = stringValue(entry, "excerpt");
        return stringValue(entry, "field") == QLatin1String("requirement")
               && stringValue(entry, "relation_type") == QLatin1String("DIRECT")
               && citationIdentity(entry) == citationIdentity(source) && !excerpt.isEmpty()
               && containsText(stringValue(source, "excerpt"), excerpt);
    });
}

// The result holds positions in the whole group list, in ascending order, not offsets from start.
QList<qsizetype> conditionalOptionGroupIndices(qsizetype start, qsizetype end, const JsonList& groups,
                                               const JsonList& attributes, const Json& review,
                                               const RequirementServices& services)
{
    QList<qsizetype> indices;
    // The range is clamped to the list: start -3 and end 10 over four groups visit 0 to 3. A start
    // at or past the end gives an empty result.
    for (qsizetype index = std::max<qsizetype>(start, 0); index < std::min<qsizetype>(end, groups.size()); ++index) {
        const auto sole = services.primaryStandaloneMember(groups[static_cast<std::size_t>(index)]);
        if (!sole)
            continue;
        const Json& m = *sole;
        // A period counts whether it is still a proposed candidate or already a semantic relation,
        // so both lists must be empty.
        if (stringValue(m, "kind_candidate") != QLatin1String("COURSE_ACTION") || stringValue(m, "course_id").isEmpty()
            || !dictionaryArrayValue(m, "source_period_candidates").empty()
            || !dictionaryArrayValue(objectValue(m, "semantic_relations"), "periods").empty())
            continue;
        const JsonList evidence = dictionaryArrayValue(m, "evidence");
        // Entries for other fields pass untouched, and so does a member without evidence. A "date"
        // entry related as DIRECT rejects the group, while the same entry related as CONTEXT does
        // not.
        const bool datesOnlyContext = std::all_of(evidence.begin(), evidence.end(), [](const Json& entry) {
            const QString field = stringValue(entry, "field");
            if (field != QLatin1String("date") && field != QLatin1String("session") && field != QLatin1String("start_time")
                && field != QLatin1String("end_time"))
                return true;
            const QString type = stringValue(entry, "relation_type");
            return type == QLatin1String("CONTEXT") || type == QLatin1String("EXPLICIT_SAME_CATEGORY");
        });
        if (!datesOnlyContext)
            continue;
        const JsonList reviews = savedRuleMembershipReviews(attributes, m, review);
        // One quoted review is enough, and several still add the index once.
        if (std::any_of(reviews.begin(), reviews.end(), [&](const Json& attribute) {
                return directRequirementQuotesSource(m, objectValue(attribute, "source"));
            }))
            indices.append(index);
    }
    return indices;
}

// Keeps the qualifying attributes as they are and in their given order. Each group of checks below
// can only drop an attribute, never change it.
JsonList savedRuleMembershipReviews(const JsonList& attributes, const Json& member, const Json& review)
{
    // When the report holds no reviews this list is empty and nothing can be kept, because the
    // last check needs an equal entry in it.
    const JsonList reviewed = dictionaryArrayValue(objectValue(review, "original_report"), "rule_membership_reviews");
    JsonList kept;
    for (const Json& attribute : attributes) {
        const QString kind = stringValue(attribute, "kind");
        // The contract, state, relation and scope must match exactly, and each of the three
        // permission flags must read as false.
        if (stringValue(attribute, "contract") != QLatin1String("saved-direct-source-review-1")
            || (kind != QLatin1String("SEMANTIC_SHARED_RULE") && kind != QLatin1String("SEMANTIC_COURSE_RULE_CONTEXT"))
            || stringValue(attribute, "course_id") != stringValue(member, "course_id") || !ownedOnlyBy(attribute, member)
            || stringValue(attribute, "state") != QLatin1String("OWNED_ASSESSMENT_METADATA")
            || stringValue(attribute, "relation_type") != QLatin1String("AI_ADJUDICATED_APPLIES_TO")
            || stringValue(attribute, "personal_scope") != QLatin1String("UNKNOWN")
            || !lenientFalseValue(attribute, "formal_task_permission") || !lenientFalseValue(attribute, "canonical_permission")
            || !lenientFalseValue(attribute, "field_recovery_permission"))
            continue;
        const Json evidence = objectValue(attribute, "membership_evidence");
        const auto nonEmptyList = [&](std::string_view key) {
            // The fw:: prefix is needed because the parameter named member hides the lookup
            // function of the same name. An absent key, a value that is no array and an empty
            // array all fail.
            const Json* value = fw::member(evidence, key);
            return value && value->is_array() && !value->empty();
        };
        if (stringValue(evidence, "listed_member_id") != stringValue(member, "id")
            || stringValue(evidence, "membership") != QLatin1String("SUPPORTED")
            || stringValue(evidence, "application") != QLatin1String("CONDITIONAL_IN_SOURCE")
            || !nonEmptyList("rule_block_ids") || !nonEmptyList("condition_block_ids"))
            continue;
        const Json* context = fw::member(attribute, "source_context");
        const Json source = objectValue(attribute, "source");
        // The attribute's quote must be the source's full excerpt, not a part of it, and the
        // source needs a complete citation.
        if (!context || !context->is_array() || context->empty() || !noneEmpty(citationIdentity(source))
            || stringValue(source, "excerpt") != stringValue(attribute, "quote"))
            continue;
        // The evidence must equal a reviewed entry as a whole, so an attribute whose evidence
        // differs in one field from the report is dropped.
        if (std::any_of(reviewed.begin(), reviewed.end(), [&](const Json& entry) { return jsonValuesEqual(entry, evidence); }))
            kept.push_back(attribute);
    }
    return kept;
}

// Finds the unconditional counterpart: a rule that the source applies outright, owned by this
// member alone and quoted by its direct requirement.
bool hasAppliesInSourceAttribute(const JsonList& attributes, const Json& member)
{
    return std::any_of(attributes.begin(), attributes.end(), [&](const Json& attribute) {
        return ownedOnlyBy(attribute, member)
               && stringValue(objectValue(attribute, "membership_evidence"), "application")
                      == QLatin1String("APPLIES_IN_SOURCE")
               && directRequirementQuotesSource(member, objectValue(attribute, "source"));
    });
}

// An empty candidate list answers true, so a caller that needs at least one date has to test for
// that itself.
bool arePeriodCandidatesCited(const JsonList& candidates, const Json& member)
{
    const JsonList evidence = dictionaryArrayValue(member, "evidence");
    return std::all_of(candidates.begin(), candidates.end(), [&](const Json& candidate) {
        const QString role = stringValue(candidate, "role");
        const QString rawQuote = stringValue(candidate, "raw_quote");
        if (!lenientBoolValue(candidate, "fresh") || !lenientFalseValue(candidate, "formal_task_permission")
            || (role != QLatin1String("SOURCE_EVENT_DATE") && role != QLatin1String("SOURCE_EVENT_INTERVAL"))
            || !noneEmpty(citationIdentity(candidate)) || rawQuote.isEmpty())
            return false;
        // Citation and quote must meet in the same evidence entry; a match spread over two entries
        // does not count.
        return std::any_of(evidence.begin(), evidence.end(), [&](const Json& entry) {
            return citationIdentity(entry) == citationIdentity(candidate)
                   && containsText(stringValue(entry, "excerpt"), rawQuote);
        });
    });
}

bool sourceContextCites(const JsonList& contexts, const Json& record)
{
    return std::any_of(contexts.begin(), contexts.end(), [&](const Json& context) {
        const QString excerpt = stringValue(context, "excerpt");
        // Without the blank test, two records that both lack a citation part could compare as
        // equal. The excerpts must be identical here, not merely contained.
        return noneEmpty(citationIdentity(context)) && citationIdentity(context) == citationIdentity(record)
               && !excerpt.isEmpty() && excerpt == stringValue(record, "excerpt");
    });
}

} // namespace fw
