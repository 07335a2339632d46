/*
 * Decides whether a student's standing on a requirement can be recorded, and writes it into the
 * result as one object. The claimed state and validity are tested first, then the subject and
 * source ids, then the platform records found in the blocks. The cited evidence is bound to those
 * blocks last, and its rows also supply the observation time. A check that does not hold returns
 * early, before the single write at the end, so the result is either completed in one step or left
 * as it was passed in.
 */
#include "personal_disposition.h"

#include "core/academic_dates.h"
#include "evidence_binding.h"
#include "evidence_row_filters.h"
#include "strict_dates.h"
#include "validity_window.h"

#include <QSet>
#include <algorithm>

namespace fw {

namespace {

JsonList concatenated(JsonList first, const JsonList& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

} // namespace

void applyPersonalDisposition(Json& result, const Json& candidate, const Json& requirementsDocument,
                              const JsonList& blocks, const QDateTime& referenceTime, const Json& relations,
                              const Json& semanticContext)
{
    const Json personal = objectValue(relations, "personal");
    const QString state = stringValue(personal, "state");
    const QStringList sourceIDs = stringArrayValue(personal, "record_source_ids").value_or(QStringList());
    const QString validity = stringValue(personal, "validity");

    const bool notMet = state == QLatin1String("CURRENT_REQUIREMENT_NOT_MET");
    // A not-met state accepts either validity value and skips the time window, while the other two
    // states need CURRENT_VALID and a window that holds at the reference time.
    const bool validityHolds =
        notMet ? (validity == QLatin1String("CURRENT_VALID") || validity == QLatin1String("NOT_CURRENT"))
               : (validity == QLatin1String("CURRENT_VALID") && validityWindowState(personal, referenceTime));

    if (!lenientBoolValue(candidate, "interpretation_complete"))
        return;
    const bool fulfilled = state == QLatin1String("FULFILLED_AT_OBSERVATION");
    const bool notRequired = state == QLatin1String("NOT_REQUIRED_NOT_COMPLETED");
    if (!fulfilled && !notRequired && !notMet)
        return;
    // Fulfilled and not-met additionally need a REGISTRATION candidate; not-required applies to
    // other kinds as well, so it is tested separately below.
    if ((fulfilled || notMet)
        && (stringValue(candidate, "kind_candidate") != QLatin1String("REGISTRATION") || !validityHolds))
        return;
    if (notRequired && !validityHolds)
        return;
    if (stringValue(personal, "subject_id") != stringValue(requirementsDocument, "user"))
        return;
    if (!stringArrayValue(personal, "uncertainties"))
        return;
    // A repeated id shrinks the set: two equal ids give a set of 1 against a list of 2, and the
    // disposition is dropped.
    const QSet<QString> sourceIDSet(sourceIDs.begin(), sourceIDs.end());
    if (sourceIDs.isEmpty() || sourceIDSet.size() != sourceIDs.size())
        return;

    const JsonList records = personalPlatformRecords(blocks, sourceIDs, requirementsDocument, candidate);
    const JsonList reviewed = dictionaryArrayValue(personal, "reviewed_record");
    QSet<QString> recordSources;
    for (const Json& record : records)
        recordSources.insert(stringValue(record, "source_id"));
    // Set equality means each cited source yielded a record and no other source slipped in.
    // Several records may share a source, so the count is compared with the reviewed list and not
    // with the ids.
    const bool recordsReviewed = recordSources == sourceIDSet && !records.empty() && records.size() == reviewed.size()
                                 && allFreshWithSingleMatch(records, reviewed);

    const JsonList combined =
        concatenated(dictionaryArrayValue(personal, "evidence"), dictionaryArrayValue(relations, "action_evidence"));
    const auto boundCombined = bindEvidenceCitations(combined, candidate, blocks);

    // A stated start or end date needs citations of its own that bind to the blocks. They are only
    // tested here and do not join the evidence that is written out.
    if (!notMet && (!stringValue(personal, "valid_from").isEmpty() || !stringValue(personal, "valid_until").isEmpty())
        && !bindEvidenceCitations(dictionaryArrayValue(personal, "window_evidence"), candidate, blocks))
        return;
    if (!recordsReviewed)
        return;
    if (!boundCombined || !hasPersonalPlatformRow(*boundCombined, sourceIDs))
        return;
    const bool hasOtherBlock = std::any_of(boundCombined->begin(), boundCombined->end(), [](const Json& block) {
        return stdStringValue(block, "source_type") != kPersonalPlatformRecord;
    });
    if (!hasOtherBlock)
        return;

    // The earliest readable observation wins: rows seen at 09:00 and 08:00 give 08:00. Empty or
    // unparsable times are skipped, and with none left the context's evaluated_at is used as it
    // stands.
    std::optional<QDateTime> earliest;
    for (const Json& row : personalPlatformRows(*boundCombined, sourceIDs)) {
        const QString text = stringValue(row, "observed_at");
        if (text.isEmpty())
            continue;
        if (const auto observed = parseISODate(text); observed && (!earliest || *observed < *earliest))
            earliest = observed;
    }
    const std::string observedAt = earliest ? isoInstantText(*earliest).toStdString()
                                            : stdStringValue(semanticContext, "evaluated_at");

    // Both permissions are constants, so no input can turn this record into a task or a
    // completion.
    result["personal_disposition"] = Json{{"state", state.toStdString()},
                                          {"object_code", stdStringValue(relations, "action_key")},
                                          {"observed_at", observedAt},
                                          {"validated_at", isoInstantText(referenceTime).toStdString()},
                                          {"semantic_contract", stdStringValue(relations, "contract")},
                                          {"credential_validity", validity.toStdString()},
                                          {"model_output_is_candidate", true},
                                          {"requirement_evidence", combined},
                                          {"formal_task_permission", false},
                                          {"completion_permission", false}};
}

} // namespace fw
