#include "applicability_review.h"

#include "core/academic_dates.h"
#include "core/json_equality.h"
#include "evidence_binding.h"
#include "evidence_row_filters.h"
#include "located_action_display.h"
#include "located_occurrence_context.h"
#include "located_semantic_relations.h"
#include "personal_disposition.h"
#include "semantic_scope_applicability.h"

namespace fw {

namespace {

// Compared in milliseconds: half a second past the limit is past it.
constexpr qint64 kSevenDaysMilliseconds = qint64(604800) * 1000;

Json restrictedToStudentContext(const Json& context)
{
    Json restricted = Json::object();
    for (const std::string& key : studentContextKeys())
        if (const Json* value = member(context, key))
            restricted[key] = *value;
    return restricted;
}

// The semantic review passes its gates: a supported contract with a bound
// action, this student's evaluation, made within the last seven days.
bool semanticGatesPass(const Json& candidate, const Json& requirementsDocument, const JsonList& blocks,
                       const QDateTime& referenceTime)
{
    const Json* relations = member(candidate, "semantic_relations");
    if (!relations || !relations->is_object())
        return false;
    if (!supportedSemanticContracts().contains(stringValue(*relations, "contract"))
        || stringValue(*relations, "action_key").isEmpty())
        return false;
    if (lenientBoolValue(candidate, "source_gap"))
        return false;
    if (!bindEvidenceCitations(dictionaryArrayValue(*relations, "action_evidence"), candidate, blocks))
        return false;
    const Json* semanticContext = member(candidate, "semantic_context");
    if (!semanticContext || !semanticContext->is_object())
        return false;
    if (stringValue(*semanticContext, "subject_id") != stringValue(requirementsDocument, "user"))
        return false;
    const auto evaluatedAt = parseDate(stringValue(*semanticContext, "evaluated_at"));
    if (!evaluatedAt || referenceTime < *evaluatedAt || evaluatedAt->msecsTo(referenceTime) > kSevenDaysMilliseconds)
        return false;
    return true;
}

} // namespace

const std::vector<std::string>& studentContextKeys()
{
    static const std::vector<std::string> keys{
        "academic_term", "timezone",    "sections",           "section_membership_complete", "groups",
        "group_membership_complete", "meeting_types", "observation_window", "course_enrollment", "field_track"};
    return keys;
}

Json reviewCandidateApplicability(const Json& candidate, const Json& requirementsDocument, const JsonList& blocks,
                                  const QDateTime& referenceTime)
{
    Json result = candidate.is_object() ? candidate : Json::object();
    result.erase("occurrence_context_candidate");
    if (auto context = locatedOccurrenceContext(candidate, blocks))
        result["occurrence_context_candidate"] = std::move(*context);
    result.erase("personal_disposition");
    result.erase("display_identity_candidate");
    result["evidence"] = annotateLocatedBlockText(dictionaryArrayValue(candidate, "evidence"), candidate, blocks);
    result["applicability"] = Json{{"state", "UNKNOWN"}};

    if (!semanticGatesPass(candidate, requirementsDocument, blocks, referenceTime))
        return result;
    if (auto display = locatedActionDisplay(candidate, blocks))
        result["display_identity_candidate"] = std::move(*display);

    const Json relations = objectValue(candidate, "semantic_relations");
    const Json semanticContext = objectValue(candidate, "semantic_context");
    // An evaluation made in another student context (another section, a
    // changed enrollment) says nothing about the student now.
    if (!jsonValuesEqual(objectValue(semanticContext, "student_context"),
                         restrictedToStudentContext(objectValue(requirementsDocument, "context"))))
        return result;

    applyPersonalDisposition(result, candidate, requirementsDocument, blocks, referenceTime, relations, semanticContext);
    applyLocatedSemanticScope(result, candidate, blocks, referenceTime, relations, semanticContext);
    return result;
}

} // namespace fw
