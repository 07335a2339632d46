/*
 * Turns the engine's applicability conclusion into a located record on the result, or leaves the
 * result as it was. A conclusion that the requirement applies or does not apply passes through the
 * context, uncertainties, evidence and personal checks in turn, and the first failure returns
 * without writing. A conflicted conclusion needs only evidence that binds. Any other state changes
 * nothing.
 */
#include "semantic_scope_applicability.h"

#include "core/academic_dates.h"
#include "evidence_binding.h"

namespace fw {

namespace {

// Compared in milliseconds: half a second past the limit is past it.
constexpr qint64 kSevenDaysMilliseconds = qint64(604800) * 1000;

// Follows one object key per piece, so a path cannot step into an array. Only presence counts: a
// key whose value is null still resolves.
bool pathResolves(const Json& lookup, const QStringList& pieces)
{
    const Json* current = &lookup;
    for (const QString& piece : pieces) {
        if (!current->is_object())
            return false;
        const auto found = current->find(piece.toStdString());
        if (found == current->end())
            return false;
        current = &*found;
    }
    return true;
}

bool contextComplete(const QStringList& paths, const Json& semanticContext, const Json& candidate,
                     const QDateTime& referenceTime)
{
    // A path may start at the semantic context or name it first.
    Json lookup = semanticContext;
    // With the context nested under its own name, "student_context.x" and
    // "semantic_context.student_context.x" reach the same value. The change is made to a copy, not
    // to the caller's context.
    lookup["semantic_context"] = semanticContext;
    bool complete = true;
    bool enrollmentChecked = false;
    for (const QString& path : paths) {
        // Empty pieces are dropped, so "a..b" reads as "a.b", and a path with no pieces left is
        // passed over without making the context incomplete.
        const QStringList pieces = path.split(QLatin1Char('.'), Qt::SkipEmptyParts);
        if (pieces.isEmpty())
            continue;
        if (!pathResolves(lookup, pieces))
            complete = false;
        // All paths through the enrollment rest on the same record, so it is judged once, at the
        // first path that names it.
        if (!enrollmentChecked && pieces.contains(QStringLiteral("course_enrollment"))) {
            enrollmentChecked = true;
            const Json enrollment = objectValue(objectValue(semanticContext, "student_context"), "course_enrollment");
            const auto observed = parseDate(stringValue(enrollment, "observed_at"));
            // An observation later than the reference time fails. One exactly seven days old
            // passes, and one a millisecond older does not.
            const bool current = observed && !(referenceTime < *observed)
                                 && observed->msecsTo(referenceTime) <= kSevenDaysMilliseconds
                                 && stringValue(enrollment, "course_id") == stringValue(candidate, "course_id");
            if (!current)
                complete = false;
        }
    }
    return complete;
}

} // namespace

void applyLocatedSemanticScope(Json& result, const Json& candidate, const JsonList& blocks,
                               const QDateTime& referenceTime, const Json& relations, const Json& semanticContext)
{
    const Json conclusion = objectValue(relations, "applicability");
    const QString state = stringValue(conclusion, "state");
    const QStringList paths = stringArrayValue(conclusion, "context_fields").value_or(QStringList());
    const JsonList evidence = dictionaryArrayValue(conclusion, "evidence");
    const Json* evidenceValue = member(conclusion, "evidence");
    const Json writtenEvidence = evidenceValue ? *evidenceValue : Json::array();

    if (state == QLatin1String("APPLIES") || state == QLatin1String("DOES_NOT_APPLY")) {
        if (!contextComplete(paths, semanticContext, candidate, referenceTime))
            return;
        if (!stringArrayValue(conclusion, "uncertainties"))
            return;
        if (!bindEvidenceCitations(evidence, candidate, blocks))
            return;
        const bool personallyNotRequired = stringValue(objectValue(relations, "personal"), "state")
                                           == QLatin1String("NOT_REQUIRED_NOT_COMPLETED");
        // The disposition must already be on the result at this point, so whatever writes it has
        // to run before this function.
        if (personallyNotRequired && !result.contains("personal_disposition"))
            return;
        result["applicability"] = Json{{"state", state.toStdString()},
                                       {"reason", "LOCATED_SEMANTIC_SCOPE_CANDIDATE"},
                                       {"evidence", writtenEvidence},
                                       {"model_output_is_candidate", true}};
        return;
    }
    // The context paths are not checked for a conflict, and its uncertainties are passed on in the
    // record instead of being required as a list.
    if (state == QLatin1String("CONFLICTED") && bindEvidenceCitations(evidence, candidate, blocks)) {
        const Json* uncertainties = member(conclusion, "uncertainties");
        result["applicability"] = Json{{"state", "CONFLICTED"},
                                       {"reason", "LOCATED_SEMANTIC_SCOPE_CANDIDATE"},
                                       {"evidence", writtenEvidence},
                                       {"uncertainties", uncertainties ? *uncertainties : Json::array()}};
    }
}

} // namespace fw
