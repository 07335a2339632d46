/*
 * Adapts free functions of the `fw` namespace to the RequirementServices interface, so that code
 * holding only the interface can call them. Each override passes its arguments on unchanged and
 * returns the result as it comes, so the rules themselves live in the free functions and a change
 * of behaviour belongs there. The class has no state, which lets one shared constant instance
 * serve all callers of the accessor at the end.
 */
#include "requirement_services.h"

#include "direct_decision_projection.h"
#include "display_group_options.h"
#include "evidence_row_matching.h"
#include "member_period_states.h"
#include "owned_assessment_metadata.h"
#include "provisional_course_review_items.h"

namespace fw {

namespace {

// The `fw::` in front of each call is needed: within the class the bare name finds the override
// first, so the method would call itself without end instead of reaching the free function of the
// same name and parameters.
class DisplayProjectionServices final : public RequirementServices {
public:
    QStringList duplicateReviewTexts(const JsonList& members, const QSet<QString>& memberIDs) const override
    {
        return fw::duplicateReviewTexts(members, memberIDs);
    }
    JsonList presentableEvidence(const Json& item, const QString& kind) const override
    {
        return fw::presentableEvidence(item, kind);
    }
    bool isCourseRuleSelfContext(const Json& item) const override { return fw::isCourseRuleSelfContext(item); }
    bool matchesEvidenceRow(const Json& row, const QStringList& keys, const Json& reference,
                            const QString& excerpt) const override
    {
        return fw::matchesEvidenceRow(row, keys, reference, excerpt);
    }
    bool matchesReadEvidenceRow(const Json& row, const QStringList& keys, const JsonList& evidenceRows,
                                const JsonList& readRows) const override
    {
        return fw::matchesReadEvidenceRow(row, keys, evidenceRows, readRows);
    }
    bool isPeriodStateClear(const Json& member) const override { return fw::isPeriodStateClear(member); }
    std::optional<QString> timeOwnerMemberId(const Json& acceptedPair, const std::optional<Json>& review,
                                             const JsonList& groups) const override
    {
        return fw::timeOwnerMemberId(acceptedPair, review, groups);
    }
    bool hasAcceptedObjectOnlyPairing(const Json& member, qsizetype anchorIndex, const std::optional<Json>& review,
                                      const JsonList& relations, const JsonList& groups) const override
    {
        return fw::hasAcceptedObjectOnlyPairing(member, anchorIndex, review, relations, groups);
    }
    bool isMemberSettledByDirectDecisions(const Json& member, const std::optional<Json>& review,
                                          const JsonList& relations, const JsonList& groups,
                                          qsizetype anchorIndex) const override
    {
        return fw::isMemberSettledByDirectDecisions(member, review, relations, groups, anchorIndex);
    }
    bool periodsAgree(const Json& first, const Json& second) const override { return fw::periodsAgree(first, second); }
    std::optional<Json> primaryStandaloneMember(const Json& group) const override
    {
        return fw::primaryStandaloneMember(group);
    }
};

} // namespace

const RequirementServices& displayProjectionServices()
{
    // A function-local static is built on the first call, and the language makes that thread-safe.
    // Callers that run during static initialisation of other files therefore still get a finished
    // object, and they must not delete the reference they receive.
    static const DisplayProjectionServices services;
    return services;
}

} // namespace fw
