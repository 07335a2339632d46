/*
 * Works out which source periods still count and whether a member's superseded periods were really
 * replaced. isSupersessionProven drives the proof: it takes each superseded period, has its time
 * evidence checked against the saved reviews, and looks for active replacements that pass the same
 * evidence check. Freshness is measured against the document's display reference time and not the
 * clock, so the same input gives the same answer. A missing or unreadable value mostly ends in
 * false, which leaves the supersession unproven.
 */
#include "period_supersession.h"

#include "core/academic_dates.h"
#include "direct_review_error.h"
#include "direct_review_records.h"
#include "requirements/analysis/evidence_primitives.h"

#include <QSet>

namespace fw {
namespace {

// Names the exact place a period was read from. The same list serves to match evidence to its
// period and a replacement to the period it replaces, so a change here affects both.
const std::vector<std::string_view> kPeriodKeyFields{"source_id", "version", "evidence_id", "location_id"};
// Upper bound in seconds, 7 * 24 * 3600, for the threshold a source may set for itself. A larger
// threshold is refused, not cut down to this value.
constexpr double kLongestFreshnessThreshold = 604800.0;

bool isKnownRole(const QString& role)
{
    return !role.isEmpty() && role != QLatin1String("UNKNOWN");
}

bool hasNoConflicts(const Json& period)
{
    return dictionaryArrayValue(period, "conflicts").empty();
}

QStringList excerpts(const Json& period)
{
    QStringList texts;
    for (const Json& entry : dictionaryArrayValue(period, "action_time_evidence"))
        texts.append(stringValue(entry, "excerpt"));
    return texts;
}

} // namespace

// Collects the known roles that have an active period and leaves the filtering by those roles to
// periodsNotSupersededByRole. Empty and "UNKNOWN" roles are kept out, as they say nothing about
// which periods belong together.
JsonList currentPeriodCandidates(const JsonList& periods)
{
    QSet<QString> activeRoles;
    for (const Json& period : periods) {
        const Json* role = member(period, "role");
        if (stringValue(period, "semantic_state") == QLatin1String("ACTIVE") && role && role->is_string()
            && isKnownRole(stringValue(period, "role")))
            activeRoles.insert(stringValue(period, "role"));
    }
    return periodsNotSupersededByRole(periods, activeRoles);
}

bool isSavedReviewFreshForEvidence(const Json& review, const Json& member, const Json& evidence,
                                   const Json& document, const Json& candidate)
{
    // The parameter member hides the function of the same name, hence the fw:: in this method.
    if (!isStrictTrue(fw::member(review, "fresh")))
        return false;
    // The review must concern the same course and the same evidence at the same version and
    // location; a review of an older version does not carry over.
    if (stringValue(review, "course_id") != stringValue(member, "course_id")
        || stringValue(review, "source_id") != stringValue(evidence, "source_id")
        || stringValue(review, "source_version") != stringValue(evidence, "version")
        || stringValue(review, "evidence_id") != stringValue(evidence, "evidence_id")
        || stringValue(review, "location_id") != stringValue(evidence, "location_id"))
        return false;
    const std::optional<QDateTime> reference = parseDate(stringValue(document, "display_reference_time"));
    const std::optional<QDateTime> observed = parseDate(stringValue(review, "observed_at"));
    if (!reference || !observed)
        return false;
    const JsonList health = dictionaryArrayValue(document, "source_health");
    // The first health entry of the source decides. Later entries for the same source are not
    // consulted, even if the first one fails the checks below.
    const Json* entry = nullptr;
    for (const Json& candidateEntry : health) {
        if (stringValue(candidateEntry, "source_id") == stringValue(evidence, "source_id")) {
            entry = &candidateEntry;
            break;
        }
    }
    if (!entry || stringValue(*entry, "content_version") != stringValue(evidence, "version")
        || stringValue(*entry, "read_status") != QLatin1String("SUCCESS_WITH_CONTENT"))
        return false;
    const Json* threshold = fw::member(*entry, "freshness_threshold_seconds");
    if (!threshold || !threshold->is_number())
        return false;
    const double limit = threshold->get<double>();
    // Age runs from the observation to the reference time and is negative when the observation is
    // later, which is refused. With a threshold of 86400, a review made 25 hours earlier has age
    // 90000 and is too old; exactly 86400 still passes.
    const double age = static_cast<double>(observed->msecsTo(*reference)) / 1000.0;
    if (!(limit > 0 && limit <= kLongestFreshnessThreshold && age >= 0 && age <= limit))
        return false;
    const QString excerpt = stringValue(review, "excerpt");
    // The reviewed excerpt must stand once in the evidence and once in the period's own quote, so
    // it points to a single passage in both.
    return occursExactlyOnce(stringValue(evidence, "excerpt"), excerpt)
           && occursExactlyOnce(stringValue(candidate, "raw_quote"), excerpt);
}

// Every evidence entry must agree with the candidate on all keys, with no empty values, and be
// confirmed by at least one saved review. Different entries may be confirmed by different reviews.
// A candidate without evidence is not fresh.
bool isActionTimeEvidenceFresh(const Json& candidate, const std::vector<std::string_view>& keys,
                               const JsonList& savedReviews, const Json& member, const Json& document)
{
    const JsonList evidence = dictionaryArrayValue(candidate, "action_time_evidence");
    if (evidence.empty())
        return false;
    for (const Json& entry : evidence) {
        for (const std::string_view key : keys) {
            const QString value = stringValue(entry, key);
            if (value.isEmpty() || value != stringValue(candidate, key))
                return false;
        }
        if (stringValue(entry, "excerpt").isEmpty() || stringValue(candidate, "raw_quote").isEmpty()
            || savedReviews.empty())
            return false;
        bool confirmed = false;
        for (const Json& review : savedReviews)
            confirmed = confirmed || isSavedReviewFreshForEvidence(review, member, entry, document, candidate);
        if (!confirmed)
            return false;
    }
    return true;
}

JsonList activeReplacementPeriods(const JsonList& periods, const Json& superseded,
                                  const std::vector<std::string_view>& keys, const JsonList& savedReviews,
                                  const Json& member, const Json& document)
{
    JsonList replacements;
    // A superseded period cannot be its own replacement, as the state must be ACTIVE. Action key,
    // role and all listed keys must equal those of the old period, so the replacement has to come
    // from the same place in the same source version.
    for (const Json& period : periods) {
        if (stringValue(period, "semantic_state") != QLatin1String("ACTIVE") || !hasNoConflicts(period)
            || stringValue(period, "action_key") != stringValue(superseded, "action_key")
            || stringValue(period, "role") != stringValue(superseded, "role"))
            continue;
        bool sameKeys = true;
        for (const std::string_view key : keys)
            sameKeys = sameKeys && stringValue(period, key) == stringValue(superseded, key);
        if (sameKeys && isActionTimeEvidenceFresh(period, keys, savedReviews, member, document))
            replacements.push_back(period);
    }
    return replacements;
}

bool isSupersessionProven(const Json& member, const Json& document)
{
    const JsonList periods = dictionaryArrayValue(member, "source_period_candidates");
    JsonList superseded;
    for (const Json& period : periods) {
        if (stringValue(period, "semantic_state") == QLatin1String("SUPERSEDED"))
            superseded.push_back(period);
    }
    // Without a superseded period there is nothing to prove, and the answer is false, not true by
    // default.
    if (superseded.empty())
        return false;
    // Each superseded semantic relation needs a candidate with the same role and action key. The
    // reverse is not asked: a candidate without such a relation goes on to the checks below.
    for (const Json& semantic : dictionaryArrayValue(objectValue(member, "semantic_relations"), "periods")) {
        if (stringValue(semantic, "state") != QLatin1String("SUPERSEDED"))
            continue;
        const bool matched = std::any_of(superseded.begin(), superseded.end(), [&](const Json& c) {
            return stringValue(c, "role") == stringValue(semantic, "role")
                   && stringValue(c, "action_key") == stringValue(semantic, "action_key");
        });
        if (!matched)
            return false;
    }
    const JsonList savedReviews = dictionaryArrayValue(document, "saved_source_reviews");
    // All superseded periods must pass; a single one without fresh evidence or a replacement
    // undoes the proof for the whole member.
    for (const Json& old : superseded) {
        if (stringValue(old, "qualification") != QLatin1String("SUPERSEDED_SOURCE_PERIOD") || !hasNoConflicts(old)
            || stringValue(old, "action_key").isEmpty() || !isKnownRole(stringValue(old, "role"))
            || !isActionTimeEvidenceFresh(old, kPeriodKeyFields, savedReviews, member, document))
            return false;
        const JsonList replacements =
            activeReplacementPeriods(periods, old, kPeriodKeyFields, savedReviews, member, document);
        if (replacements.empty())
            return false;
        // Excerpts of all replacements are pooled before the comparison, so text shared with any
        // one of them ends the proof. Otherwise the same passage could back both the old period
        // and the new one.
        QStringList replacementExcerpts;
        for (const Json& replacement : replacements)
            replacementExcerpts += excerpts(replacement);
        if (listsShareText(excerpts(old), replacementExcerpts))
            return false;
    }
    return true;
}

} // namespace fw
