#include "located_action_display.h"

#include "evidence_binding.h"
#include "requirements/analysis/evidence_primitives.h"
#include "text_comparison.h"

#include <algorithm>

namespace fw {

namespace {

const char* const kDisplayContract = "located-action-display-1";

bool someExcerptContains(const JsonList& citations, const QString& label)
{
    return std::any_of(citations.begin(), citations.end(),
                       [&](const Json& citation) { return textContains(stringValue(citation, "excerpt"), label); });
}

} // namespace

std::optional<Json> locatedActionDisplay(const Json& candidate, const JsonList& blocks)
{
    if (lenientBoolValue(candidate, "source_gap") || lenientBoolValue(candidate, "source_stale"))
        return std::nullopt;
    const Json identity = objectValue(candidate, "display_identity");
    const QString objectLabel = stringValue(identity, "object_label");
    const QString actionLabel = stringValue(identity, "action_label");
    const QString occurrenceLabel = stringValue(identity, "occurrence_label");
    const auto uncertainties = stringArrayValue(identity, "uncertainties");
    if (stdStringValue(identity, "contract") != kDisplayContract
        || stringValue(identity, "state") != QLatin1String("LOCATED_SINGLE_ACTION_CANDIDATE") || !uncertainties
        || !uncertainties->isEmpty() || objectLabel.isEmpty() || actionLabel.isEmpty())
        return std::nullopt;

    const JsonList objectEvidence = dictionaryArrayValue(identity, "object_evidence");
    const JsonList actionEvidence = dictionaryArrayValue(identity, "action_evidence");
    const auto objectBound = bindEvidenceCitations(objectEvidence, candidate, blocks);
    const auto actionBound = bindEvidenceCitations(actionEvidence, candidate, blocks);
    if (!objectBound || !actionBound)
        return std::nullopt;
    if (!someExcerptContains(objectEvidence, objectLabel))
        return std::nullopt;
    // The action must be cited from a block that also names the object.
    const bool actionAnchored = std::any_of(actionEvidence.begin(), actionEvidence.end(), [&](const Json& citation) {
        return stdStringValue(citation, "location_id") != kMetadataTitleLocation
               && textContains(stringValue(citation, "excerpt"), objectLabel)
               && hasMatchingEvidenceCitation(objectEvidence, citation, objectLabel, "location_id", "location_id");
    });
    if (!actionAnchored)
        return std::nullopt;

    JsonList occurrenceBound;
    if (!occurrenceLabel.isEmpty()) {
        const JsonList occurrenceEvidence = dictionaryArrayValue(identity, "occurrence_evidence");
        const auto bound = bindEvidenceCitations(occurrenceEvidence, candidate, blocks);
        if (!bound || !someExcerptContains(occurrenceEvidence, occurrenceLabel))
            return std::nullopt;
        for (const Json& record : *bound)
            if (!occursExactlyOnce(occurrenceLabel, stringValue(record, "excerpt")))
                return std::nullopt;
        occurrenceBound = *bound;
    }

    Json spans = Json::array();
    for (std::size_t index = 0; index < actionEvidence.size(); ++index) {
        const Json& citation = actionEvidence[index];
        const Json& bound = (*actionBound)[index];
        if (!occursExactlyOnce(stringValue(citation, "excerpt"), stringValue(bound, "excerpt")))
            continue;
        Json span = bound;
        span["excerpt"] = stdStringValue(citation, "excerpt");
        span["action_span_binding"] = "EXACT_LOCATED_CITATION";
        spans.push_back(std::move(span));
    }

    Json bindingEvidence = Json::array();
    for (const JsonList* group : std::initializer_list<const JsonList*>{&*objectBound, &*actionBound, &occurrenceBound})
        for (const Json& record : *group)
            bindingEvidence.push_back(record);

    return Json{{"contract", kDisplayContract},
                {"key_components",
                 {stdStringValue(candidate, "course_id"), objectLabel.toStdString(), actionLabel.toStdString(),
                  occurrenceLabel.toStdString()}},
                {"state", "LOCATED_DISPLAY_CANDIDATE"},
                {"model_output_is_candidate", true},
                {"canonical_permission", false},
                {"formal_task_permission", false},
                {"binding_evidence", std::move(bindingEvidence)},
                {"instance_state", occurrenceLabel.isEmpty() ? "UNKNOWN" : "EXPLICIT_OCCURRENCE"},
                {"action_binding_evidence", std::move(spans)}};
}

} // namespace fw
