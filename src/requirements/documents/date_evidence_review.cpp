/*
 * Checks proposed event dates against semantic periods and cited source text, and collects the
 * unfinished work that bears on a candidate. The review passes the candidate-wide gates first,
 * then matches each proposed period to one semantic period, binds the quotes and compares the
 * dates; recorded gaps follow through a check of their own. Quote binding is shared by both paths
 * and fails as a whole if one citation fails. The entries built here carry formal_task_permission
 * false, so a located date remains a candidate.
 */
#include "date_evidence_review.h"

#include "binding_and_membership_records.h"
#include "evidence_binding.h"
#include "located_semantic_relations.h"

#include "core/json_equality.h"

#include <algorithm>

namespace fw {
namespace {

const QString kBeforeEvent = QStringLiteral("BEFORE_EVENT");

// An absent key or a value that cannot be read as a boolean counts as not true.
bool flagIsTrue(const Json& record, std::string_view key)
{
    const Json* value = member(record, key);
    return value && lenientBool(*value) == std::optional<bool>(true);
}

std::optional<std::int64_t> integerOf(const Json& record, std::string_view key)
{
    return strictIntValue(member(record, key));
}

// Zero padding lets dates be compared as text: 2025, 3, 7 gives "2025-03-07". The casts match the
// %lld format whatever type std::int64_t stands for.
QString fullDateText(std::int64_t year, std::int64_t month, std::int64_t day)
{
    return QString::asprintf("%04lld-%02lld-%02lld", static_cast<long long>(year), static_cast<long long>(month),
                             static_cast<long long>(day));
}

// The two leading dashes take the place of the year, so March 7 gives "--03-07".
QString monthDayText(std::int64_t month, std::int64_t day)
{
    return QString::asprintf("--%02lld-%02lld", static_cast<long long>(month), static_cast<long long>(day));
}

} // namespace

QString sourcePeriodDateKey(const Json& periodCandidate)
{
    const Json normalized = objectValue(periodCandidate, "normalized");
    const auto month = integerOf(normalized, "month");
    const auto day = integerOf(normalized, "day");
    if (!month || !day)
        return QString();
    // The normalized year wins; the year candidate is read only when that one is missing.
    auto year = integerOf(normalized, "year");
    if (!year)
        year = integerOf(periodCandidate, "year_candidate");
    return year ? fullDateText(*year, *month, *day) : monthDayText(*month, *day);
}

namespace {

JsonList concatenated(JsonList first, const JsonList& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Marks a period that was reviewed but could not be confirmed, so it stays visible instead of
// vanishing.
Json unverifiedEntry(const Json& periodCandidate)
{
    return Json{{"period_id", stdStringValue(periodCandidate, "id")},
                {"state", "DATE_EVIDENCE_UNVERIFIED"},
                {"formal_task_permission", false}};
}

// The selected date of a located record against the period's local date;
// nothing when they disagree, which drops the candidate without an entry.
std::optional<QString> selectedDate(const Json& located, const QString& localDate)
{
    const auto year = integerOf(located, "year");
    const auto month = integerOf(located, "month");
    const auto day = integerOf(located, "day");
    // With a full date on the located record the text must be equal, so a period that gives only
    // month and day does not match it.
    if (year && month && day) {
        const QString text = fullDateText(*year, *month, *day);
        return text == localDate ? std::optional<QString>(text) : std::nullopt;
    }
    if (month && day) {
        const QString text = monthDayText(*month, *day);
        // Dropping one dash turns "--03-07" into "-03-07", which ends "2025-03-07". A period with
        // a year therefore agrees with a record without one, and the text returned stays free of a
        // year.
        if (localDate == text || localDate.endsWith(text.mid(1)))
            return text;
        return std::nullopt;
    }
    // Without both month and day there is nothing to contradict, so the candidate is kept with an
    // unknown date.
    return QStringLiteral("UNKNOWN");
}

// Has three outcomes: no value when the candidate is not of a reviewed kind, a JSON null when its
// date contradicts the period, and an object to show. The caller keeps only objects.
std::optional<Json> reviewedEntry(const Json& periodCandidate, const Json& candidate, const Json& relations,
                                  const JsonList& blocks)
{
    const QString timeBinding = stringValue(periodCandidate, "time_binding");
    const bool eventDate = timeBinding == kBeforeEvent;
    // A context-only period is reviewed just when it is a canceled event date; it then ends in the
    // associated-context state, not the event-date state.
    const bool canceledContext = timeBinding == QLatin1String("CONTEXT_ONLY")
        && stringValue(periodCandidate, "semantic_state") == QLatin1String("CANCELED")
        && stringValue(periodCandidate, "role_candidate") == QLatin1String("SOURCE_EVENT_DATE");
    if (!eventDate && !canceledContext)
        return std::nullopt;

    const JsonList matches = periodsOfTimeBinding(dictionaryArrayValue(relations, "periods"), sourcePeriodDateKey(periodCandidate),
                                                  periodCandidate, timeBinding);
    // No match leaves nothing to confirm, and several leave no way to tell which is meant; both
    // give an unverified entry.
    if (matches.size() != 1)
        return unverifiedEntry(periodCandidate);
    const Json& period = matches.front();
    const auto located = locatedSemanticRelations(periodCandidate, candidate, blocks);
    const auto bindingQuotes = boundSourceQuotes(dictionaryArrayValue(periodCandidate, "binding_evidence"), candidate, blocks);
    // Both evidence lists are bound in one call, so a failure in either voids the quotes, and a
    // quote found in both appears once.
    const auto periodQuotes = boundSourceQuotes(
        concatenated(dictionaryArrayValue(period, "evidence"), dictionaryArrayValue(period, "action_time_evidence")),
        candidate, blocks);
    // Binding quotes must exist and be non-empty, while the period quotes only have to bind. The
    // period must also cite evidence for its object.
    if (dictionaryArrayValue(period, "object_evidence").empty() || !located || !bindingQuotes || bindingQuotes->empty()
        || !periodQuotes)
        return unverifiedEntry(periodCandidate);

    const auto selected = selectedDate(*located, stringValue(period, "local_date"));
    if (!selected)
        return Json(nullptr); // contradicts its only period: no entry at all
    return Json{{"period_id", stdStringValue(periodCandidate, "id")},
                {"state", eventDate ? "LOCATED_EVENT_DATE_CANDIDATE" : "LOCATED_ASSOCIATED_EVENT_CONTEXT"},
                {"model_state", stdStringValue(period, "state")},
                {"selected_date", selected->toStdString()},
                {"year_state", integerOf(*located, "year") ? "SOURCE_YEAR_CANDIDATE" : "UNKNOWN"},
                {"timezone", stdStringValue(*located, "timezone")},
                {"source_quotes", *periodQuotes},
                {"formal_task_permission", false},
                {"cancellation_association", "UNVERIFIED_CONTEXT_ONLY"}};
}

// Reports a gap only for this one reason, and only if its raw relation can be traced to the
// current relations.
std::optional<Json> gapEntry(const Json& gap, const Json& candidate, const Json& relations, const JsonList& blocks)
{
    if (stringValue(gap, "reason") != QLatin1String("SEMANTIC_PERIOD_PROVENANCE_OR_COMPONENTS_INVALID"))
        return std::nullopt;
    const Json* raw = member(gap, "raw_relation");
    if (!raw || !raw->is_object())
        return std::nullopt;
    const JsonList periods = dictionaryArrayValue(relations, "periods");
    // The raw relation must equal a listed period in full, so a gap recorded for a relation that
    // has since changed is ignored.
    const bool known = std::any_of(periods.begin(), periods.end(),
                                   [&](const Json& period) { return jsonValuesEqual(period, *raw); });
    if (!known || stringValue(*raw, "action_key") != stringValue(relations, "action_key"))
        return std::nullopt;
    // Failed binding does not drop the gap; it yields the unverified state with an empty quote
    // list.
    const auto quotes = boundSourceQuotes(dictionaryArrayValue(*raw, "evidence"), candidate, blocks);
    return Json{{"state", quotes ? "DATE_OBJECT_ASSOCIATION_UNRESOLVED" : "DATE_EVIDENCE_UNVERIFIED"},
                {"source_quotes", quotes.value_or(JsonList{})},
                {"model_state", stdStringValue(*raw, "state")},
                {"formal_task_permission", false}};
}

} // namespace

JsonList reviewSourcePeriodCandidates(const Json& candidate, const JsonList& blocks)
{
    // A candidate with a source gap or stale source gets no review at all, not even unverified
    // entries.
    if (flagIsTrue(candidate, "source_gap") || flagIsTrue(candidate, "source_stale"))
        return {};
    const Json* relations = member(candidate, "semantic_relations");
    // The contract must be supported and the action evidence must bind before a period is looked
    // at, since each entry rests on that action.
    if (!relations || !relations->is_object()
        || !supportedSemanticContracts().contains(stringValue(*relations, "contract"))
        || !bindEvidenceCitations(dictionaryArrayValue(*relations, "action_evidence"), candidate, blocks))
        return {};

    JsonList review;
    for (const Json& periodCandidate : dictionaryArrayValue(candidate, "source_period_candidates")) {
        const auto entry = reviewedEntry(periodCandidate, candidate, *relations, blocks);
        // This filters out the JSON null of a contradicted date as well as the missing value.
        if (entry && entry->is_object())
            review.push_back(*entry);
    }
    for (const Json& gap : dictionaryArrayValue(candidate, "source_period_gaps")) {
        if (auto entry = gapEntry(gap, candidate, *relations, blocks))
            review.push_back(std::move(*entry));
    }
    return review;
}

std::optional<JsonList> boundSourceQuotes(const JsonList& citations, const Json& candidate, const JsonList& blocks)
{
    const auto bound = bindEvidenceCitations(citations, candidate, blocks);
    // Citations and blocks are paired by index below, so the counts have to agree.
    if (!bound || bound->size() != citations.size())
        return std::nullopt;
    JsonList quotes;
    for (std::size_t index = 0; index < citations.size(); ++index) {
        const Json& citation = citations[index];
        const Json& block = (*bound)[index];
        const QString version = stringValue(citation, "version");
        const QString sourceID = stringValue(citation, "source_id");
        // A blank version or source id on the citation is accepted as unstated; a stated one must
        // equal the block's.
        if ((!version.isEmpty() && version != stringValue(block, "source_version"))
            || (!sourceID.isEmpty() && sourceID != stringValue(block, "source_id")))
            return std::nullopt;
        // Excerpt and location come from the citation, while evidence id, source and version come
        // from the bound block. The same excerpt at two locations therefore gives two quotes.
        Json quote{{"excerpt", stdStringValue(citation, "excerpt")},
                   {"evidence_id", stdStringValue(block, "evidence_id")},
                   {"location_id", stdStringValue(citation, "location_id")},
                   {"source_id", stdStringValue(block, "source_id")},
                   {"version", stdStringValue(block, "source_version")}};
        const bool seen = std::any_of(quotes.begin(), quotes.end(),
                                      [&](const Json& earlier) { return jsonValuesEqual(earlier, quote); });
        if (!seen)
            quotes.push_back(std::move(quote));
    }
    return quotes;
}

JsonList incompleteSegmentCheckpoints(const Json& document, const QString& courseID)
{
    JsonList checkpoints;
    for (const Json& followup : rowsMatching(dictionaryArrayValue(document, "followups"), "course_id", courseID)) {
        for (const Json& checkpoint : dictionaryArrayValue(followup, "segment_checkpoints")) {
            // Any state other than COMPLETE counts as unfinished, including a missing one.
            if (stringValue(checkpoint, "state") != QLatin1String("COMPLETE"))
                checkpoints.push_back(checkpoint);
        }
    }
    return checkpoints;
}

// Narrows the course's unfinished checkpoints to those that the dependency lookup ties to this
// candidate and its blocks.
JsonList pendingInterpretationContext(const Json& document, const Json& candidate, const JsonList& blocks)
{
    return pendingEvidenceDependencies(incompleteSegmentCheckpoints(document, stringValue(candidate, "course_id")),
                                       blocks, candidate);
}

JsonList resolveItemsGroupMembership(const JsonList& candidates, const JsonList& blocks)
{
    return confirmGroupMembershipApplicability(candidates, blocks, candidates);
}

} // namespace fw
