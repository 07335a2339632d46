/*
 * Decides whether a citation still rests on current source material. The captured blocks are
 * narrowed to those with the citation's course and identity, then a chain of refusals runs over
 * the single survivor and the source's single health entry. The first failed check ends the chain
 * with nothing, and passing them all hands back a copy of the block. The relation test adds its
 * own field, type and same-place conditions before entering that same chain, so both answers rest
 * on one notion of freshness.
 */
#include "source_context_freshness.h"

#include "citation_identity.h"
#include "core/academic_dates.h"
#include "requirements/analysis/evidence_primitives.h"
#include "text_comparison.h"

namespace fw {

namespace {

const QString kReadWithContent = QStringLiteral("SUCCESS_WITH_CONTENT");

bool identitiesEqual(const QStringList& left, const QStringList& right)
{
    if (left.size() != right.size())
        return false;
    for (qsizetype index = 0; index < left.size(); ++index)
        if (!textEquals(left[index], right[index]))
            return false;
    return true;
}

double thresholdSeconds(const Json& health)
{
    // A missing or non-numeric threshold reads as 0, which the later demand for a threshold above
    // 0 turns into a refusal.
    const Json* value = member(health, "freshness_threshold_seconds");
    return value && value->is_number() ? value->get<double>() : 0.0;
}

} // namespace

JsonList capturedBlocksForCitation(const JsonList& blocks, const QString& courseID, const Json& citation)
{
    const QStringList wanted = citationIdentity(citation);
    JsonList matching;
    for (const Json& block : blocks) {
        if (!textEquals(stringValue(block, "course_id"), courseID))
            continue;
        // The keys stand in the order of the citation's identity list, because the two lists are
        // compared position by position.
        const QStringList identity = stringValues(block, {"source_id", "source_version", "evidence_id", "location_id"});
        if (identitiesEqual(identity, wanted))
            matching.push_back(block);
    }
    return matching;
}

std::optional<Json> isSourceContextFresh(const Json& citation, const QString& courseID, const JsonList& blocks,
                                         const Json& sourceDocument, const QDateTime& now)
{
    const JsonList candidates = capturedBlocksForCitation(blocks, courseID, citation);
    const QString sourceID = stringValue(citation, "source_id");
    JsonList healthEntries;
    for (const Json& entry : dictionaryArrayValue(sourceDocument, "source_health"))
        if (textEquals(stringValue(entry, "source_id"), sourceID))
            healthEntries.push_back(entry);
    // Exactly one of each is needed: with two, nothing here could tell which one applies, so a
    // duplicate refuses just as an absence does. The front() calls below rely on this test.
    if (candidates.size() != 1 || healthEntries.size() != 1)
        return std::nullopt;
    const Json& block = candidates.front();
    const Json& health = healthEntries.front();
    const double threshold = thresholdSeconds(health);

    const Json* blockFresh = member(block, "fresh");
    if (!blockFresh || lenientBool(*blockFresh) != true)
        return std::nullopt;
    // This flag is weaker than the block's: the block has to affirm that it is fresh, while the
    // health entry refuses only when its flag is present and reads as false.
    if (const Json* healthFresh = member(health, "fresh"); healthFresh && lenientBool(*healthFresh) == false)
        return std::nullopt;
    if (stringValue(health, "read_status") != kReadWithContent || stringValue(block, "read_status") != kReadWithContent)
        return std::nullopt;
    if (!textEquals(stringValue(health, "content_version"), stringValue(citation, "version")))
        return std::nullopt;
    if (stringValue(block, "projection_origin") != QLatin1String("AUTOMATIC_ALL_LOCATED_BLOCKS"))
        return std::nullopt;
    const auto observed = parseDate(stringValue(block, "observed_at"));
    // An observation later than now is refused, so the age below cannot be negative. Writing the
    // test as !(threshold > 0) also refuses a NaN, which compares false with everything.
    if (!observed || now < *observed || !(threshold > 0) || threshold > kMaximumFreshnessThresholdSeconds)
        return std::nullopt;
    const double ageSeconds = static_cast<double>(observed->msecsTo(now)) / 1000.0;
    // The limit itself still passes: with a threshold of 3600, an age of 3600.0 seconds is fresh
    // and 3600.001 is not.
    if (ageSeconds > threshold)
        return std::nullopt;
    if (!occursExactlyOnce(stringValue(citation, "excerpt"), stringValue(block, "excerpt")))
        return std::nullopt;
    return block;
}

bool isFreshNameContextRelation(const Json& relation, const Json& targetCitation, const JsonList& blocks,
                                const Json& sourceDocument, const QDateTime& now, const QString& courseID)
{
    if (stringValue(relation, "field") != QLatin1String("name"))
        return false;
    const QString type = stringValue(relation, "relation_type");
    if (type != QLatin1String("CONTEXT") && type != QLatin1String("DIRECT"))
        return false;
    if (!identitiesEqual(citationIdentity(relation), citationIdentity(targetCitation)))
        return false;
    // The target citation counts only for its identity; the version and excerpt judged here are
    // the relation's own.
    return isSourceContextFresh(relation, courseID, blocks, sourceDocument, now).has_value();
}

} // namespace fw
