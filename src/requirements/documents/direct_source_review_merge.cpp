/*
 * Compares the pair decisions of several reviews and removes contradicted pairs from their
 * accepted lists. The reviews are lined up with the additional ones first and the current one
 * last, and that position decides both which report counts as older and which review gives way.
 * All comparisons finish before any list is filtered, because a contradiction between two reviews
 * must remove the pair from every one of them.
 */
#include "direct_source_review_merge.h"

#include "citation_identity.h"

#include <algorithm>

namespace fw {
namespace {

// Only these three relations are compared; decisions that differ in other fields alone produce no
// record.
const std::vector<std::string_view> kComparedRelations{"source_object_relation", "occurrence_relation",
                                                       "date_role_relation"};

// As a set, the two texts compare without regard to which review is older, and equal texts
// collapse to one element.
QSet<QString> relationTexts(const Json& a, const Json& b, std::string_view key)
{
    return {stringValue(a, key), stringValue(b, key)};
}

// Only opposite answers conflict. DISTINCT_OCCURRENCE against SAME_SOURCE_EVENT does, while
// DISTINCT_OCCURRENCE against UNRESOLVED is just a disagreement.
bool isConflict(const Json& older, const Json& newer)
{
    const QSet<QString> objects = relationTexts(older, newer, "source_object_relation");
    if (objects == QSet<QString>{QStringLiteral("SAME_SOURCE_OBJECT"), QStringLiteral("DISTINCT_SOURCE_OBJECT")})
        return true;
    const QSet<QString> occurrences = relationTexts(older, newer, "occurrence_relation");
    return occurrences.contains(QStringLiteral("DISTINCT_OCCURRENCE"))
           && (occurrences.contains(QStringLiteral("SAME_SOURCE_EVENT"))
               || occurrences.contains(QStringLiteral("SAME_DIRECT_STUDENT_ACTION")));
}

// Decisions come from the original report, not from the accepted pairs, so one that was not
// accepted can still raise a conflict.
JsonList pairDecisions(const Json& review)
{
    return dictionaryArrayValue(objectValue(review, "original_report"), "pair_decisions");
}

// Display is blocked only for a conflict, whereas formal task permission is refused in both cases.
Json mergeRecord(bool conflict, const Json& olderReview, const Json& newerReview, const Json& olderDecision,
                 const Json& newerDecision)
{
    return Json{{"state", conflict ? "DIRECT_REVIEW_PAIR_CONFLICT_KEEP_SEPARATE"
                                   : "DIRECT_REVIEW_PAIR_DISAGREEMENT_KEEP_REPORTS"},
                {"older_report_sha256", stdStringValue(olderReview, "report_sha256")},
                {"newer_report_sha256", stdStringValue(newerReview, "report_sha256")},
                {"older_decision", olderDecision},
                {"newer_decision", newerDecision},
                {"pair_display_blocked", conflict},
                {"formal_task_permission", false}};
}

// Pairs are compared as sets, so the order of the two members does not matter.
bool containsPair(const std::vector<QSet<QString>>& pairs, const QSet<QString>& pair)
{
    return std::find(pairs.begin(), pairs.end(), pair) != pairs.end();
}

} // namespace

JsonList filterMergedAcceptedPairs(const JsonList& acceptedPairs, const std::vector<QSet<QString>>& conflictPairs,
                                   std::size_t position, const JsonList& additional,
                                   const JsonList& currentAcceptedPairs)
{
    // Positions below the number of additional reviews belong to them. With two additional
    // reviews, 0 and 1 yield to the current review and 2 is the current one itself.
    const bool yieldsToCurrent = position < additional.size() && !currentAcceptedPairs.empty();
    JsonList kept;
    for (const Json& pair : acceptedPairs) {
        const QSet<QString> members = pairMemberSet(objectValue(pair, "decision"));
        if (containsPair(conflictPairs, members))
            continue;
        // The current review displaces an older pair only if it accepted the same two members as
        // the same source object; acceptance with another object relation leaves the older pair
        // in.
        const bool currentHoldsObject =
            yieldsToCurrent
            && std::any_of(currentAcceptedPairs.begin(), currentAcceptedPairs.end(), [&](const Json& current) {
                   const Json decision = objectValue(current, "decision");
                   return pairMemberSet(decision) == members
                          && stringValue(decision, "source_object_relation") == QLatin1String("SAME_SOURCE_OBJECT");
               });
        if (!currentHoldsObject)
            kept.push_back(pair);
    }
    return kept;
}

MergedDirectSourceReviews mergeDirectSourceReviews(const Json& current, const JsonList& additional)
{
    JsonList reviews = additional;
    reviews.push_back(current);
    std::vector<JsonList> decisions;
    // Keeps decisions[i] in step with reviews[i], which the loops below depend on.
    for (const Json& review : reviews)
        decisions.push_back(pairDecisions(review));

    JsonList records;
    std::vector<QSet<QString>> conflictPairs;
    // Exhaustive on purpose: every decision of every report against every
    // decision of every later report.
    for (std::size_t i = 0; i < reviews.size(); ++i) {
        // Starting after i visits each two reviews once and keeps the older one first: three
        // reviews give (0,1), (0,2) and (1,2).
        for (std::size_t j = i + 1; j < reviews.size(); ++j) {
            for (const Json& a : decisions[i]) {
                for (const Json& b : decisions[j]) {
                    if (pairMemberSet(a) != pairMemberSet(b))
                        continue;
                    if (std::all_of(kComparedRelations.begin(), kComparedRelations.end(),
                                    [&](std::string_view key) { return stringValue(a, key) == stringValue(b, key); }))
                        continue;
                    const bool conflict = isConflict(a, b);
                    // The pair is stored once however often it conflicts, while every disagreement
                    // still gets its own record.
                    if (conflict && !containsPair(conflictPairs, pairMemberSet(a)))
                        conflictPairs.push_back(pairMemberSet(a));
                    records.push_back(mergeRecord(conflict, reviews[i], reviews[j], a, b));
                }
            }
        }
    }

    const JsonList currentAccepted = dictionaryArrayValue(current, "accepted_pairs");
    for (std::size_t k = 0; k < reviews.size(); ++k) {
        Json& review = reviews[k];
        const JsonList kept = filterMergedAcceptedPairs(dictionaryArrayValue(review, "accepted_pairs"), conflictPairs,
                                                        k, additional, currentAccepted);
        // The check avoids a text-key write into a review that is not an object; such a review is
        // passed on unchanged.
        if (review.is_object())
            review["accepted_pairs"] = kept;
    }
    // The current review was appended last, so taking it off the end leaves the additional reviews
    // in their given order.
    Json mergedCurrent = std::move(reviews.back());
    reviews.pop_back();
    return {std::move(mergedCurrent), std::move(reviews), std::move(records)};
}

} // namespace fw
