// Per candidate: the window between one full-credit and one reduced-credit
// cutoff of the same source, quoting the penalty policy without computing
// a grade, and the competing event or deadline dates of which none is
// chosen.

#include "automatic_period_passes.h"

#include "evidence_binding.h"
#include "period_records.h"

#include "core/academic_dates.h"

#include <QStringList>

namespace fw {
namespace {

// Ids come out in order of first appearance, which fixes the order of the results: entries for B,
// A, B give B, A.
QStringList candidateIDsInOrder(const JsonList& entries)
{
    QStringList ids;
    for (const Json& entry : entries) {
        const QString id = stringValue(entry, "candidate_id");
        if (!ids.contains(id))
            ids << id;
    }
    return ids;
}

// Starting from an explicit array makes an empty list come out as [] rather than null.
Json idsOf(const JsonList& rows)
{
    Json ids = Json::array();
    for (const Json& row : rows)
        ids.push_back(stdStringValue(row, "id"));
    return ids;
}

// Both dates must parse and the full-credit one must be strictly earlier: 1 May before 8 May is
// settled, the same day twice is not. An unsettled qualification on either row also answers false.
bool settledOrder(const Json& fullCredit, const Json& reducedCredit)
{
    if (hasUnsettledQualification({fullCredit, reducedCredit}))
        return false;
    const auto fullStart = parseDate(stringValue(fullCredit, "utc_start"));
    const auto reducedStart = parseDate(stringValue(reducedCredit, "utc_start"));
    return fullStart && reducedStart && *fullStart < *reducedStart;
}

// Returns nothing when the two cutoffs cannot be tied to each other. A doubtful order does not
// suppress the window; it only changes its state.
std::optional<Json> creditWindow(const QString& candidateID, const JsonList& rows, const JsonList& items,
                                 const JsonList& blocks)
{
    // This flag selects both how the cutoffs are found and which proof of a common origin is asked
    // for below.
    const bool semantic = hasSemanticContract(rows);
    const JsonList fullCredit = fullCreditCutoffPeriods(rows, semantic);
    const JsonList reducedCredit = reducedCreditCutoffPeriods(rows, semantic);
    // Exactly one cutoff of each kind is required. Two full-credit rows and one reduced-credit row
    // would allow two windows, so none is built.
    if (fullCredit.size() != 1 || reducedCredit.size() != 1)
        return std::nullopt;
    const auto item = firstRecordWithValue(items, "candidate_id", candidateID);
    if (!item)
        return std::nullopt;
    const Json& full = fullCredit.front();
    const Json& reduced = reducedCredit.front();
    // Only evidence cited by both cutoffs can supply the policy, which keeps a penalty statement
    // belonging to one of them out of the window.
    const JsonList shared = rowsWithEvidenceKeyIn(dictionaryArrayValue(full, "binding_evidence"),
                                                  evidenceRowKeys(dictionaryArrayValue(reduced, "binding_evidence")));
    const JsonList policy = reducedCreditStatementRows(shared);
    const JsonList inclusivity = inclusiveBoundaryRows(policy);
    if (semantic) {
        const QString actionKey = stringValue(full, "action_key");
        const Json relations = objectValue(*item, "semantic_relations");
        // Under the semantic contract both cutoffs need the same non-empty action key, at least
        // one shared policy row, and policy and action evidence that still bind to the item's
        // blocks.
        if (actionKey.isEmpty() || actionKey != stringValue(reduced, "action_key") || policy.empty()
            || !bindEvidenceCitations(policy, *item, blocks)
            || !bindEvidenceCitations(dictionaryArrayValue(relations, "action_evidence"), *item, blocks))
            return std::nullopt;
    } else if (stringValue(full, "evidence_id") != stringValue(reduced, "evidence_id")
               || stringValue(full, "location_id") != stringValue(reduced, "location_id")) {
        // Without that contract, the same evidence and location stand as the proof. The policy may
        // then be empty, leaving the window without penalty quotes.
        return std::nullopt;
    }

    // The number of final cutoffs decides the state below: none is UNKNOWN, one is a located
    // candidate, two or more are CONFLICTED, with all their ids listed.
    const JsonList finalClose = explicitFinalCutoffPeriods(rows, *item, blocks);
    Json quotes = Json::array();
    for (const Json& row : policy)
        quotes.push_back(stdStringValue(row, "excerpt"));
    const std::string fullID = stdStringValue(full, "id");
    const std::string reducedID = stdStringValue(reduced, "id");
    // When no row states that the end is inclusive, end_inclusive is null and not false, since
    // silence in the source does not make the end exclusive. The window refers to its cutoffs by
    // id and copies no dates.
    return Json{
        {"id", "automatic-credit:" + candidateID.toStdString()},
        {"state", settledOrder(full, reduced) ? "SOURCE_CREDIT_WINDOW" : "UNCONFIRMED_WINDOW_ORDER"},
        {"start_after_projection", fullID},
        {"end_projection", reducedID},
        {"start_relation", "AFTER_FULL_CREDIT_CUTOFF"},
        {"full_credit_cutoff_projection", fullID},
        {"reduced_credit_cutoff_projection", reducedID},
        {"end_relation", inclusivity.empty() ? "REDUCED_CREDIT_END_INCLUSIVITY_UNKNOWN" : "AT_OR_BEFORE_REDUCED_CREDIT_CUTOFF"},
        {"end_inclusive", inclusivity.empty() ? Json(nullptr) : Json(true)},
        {"end_inclusivity_evidence", inclusivity},
        {"policy_evidence", policy},
        {"penalty_policy_quotes", quotes},
        {"penalty_state", "SOURCE_POLICY_QUOTED_NOT_COMPUTED"},
        {"final_close_state", finalClose.empty() ? "UNKNOWN"
                              : finalClose.size() == 1 ? "LOCATED_FINAL_ACCEPTANCE_CANDIDATE"
                                                       : "CONFLICTED"},
        {"final_close_projection_ids", idsOf(finalClose)},
        {"personal_state", "UNKNOWN"},
        {"formal_task_permission", false},
    };
}

} // namespace

// Appends to both output lists and leaves what they already hold in place.
void appendCreditWindowsAndAlternatives(const JsonList& entries, const JsonList& items, const JsonList& blocks,
                                        JsonList& creditWindows, JsonList& alternatives)
{
    for (const QString& candidateID : candidateIDsInOrder(entries)) {
        const JsonList rows = rowsMatching(entries, "candidate_id", candidateID);
        if (auto window = creditWindow(candidateID, rows, items, blocks))
            creditWindows.push_back(std::move(*window));
        // Alternatives are gathered even when the candidate got no window. A single period has no
        // rival, so an entry needs at least two, and chosen_period stays null.
        const JsonList competing = alternativeEventPeriods(rows);
        if (competing.size() >= 2)
            alternatives.push_back(Json{{"id", "automatic-alternatives:" + candidateID.toStdString()},
                                        {"state", "UNCONFIRMED_PERIODS"},
                                        {"entity_state", "UNCONFIRMED"},
                                        {"chosen_period", nullptr},
                                        {"projection_ids", idsOf(competing)},
                                        {"formal_task_permission", false}});
    }
}

} // namespace fw
