#pragma once

// What the record operations of the display projection use of its member
// and pair tests, review texts, presentable evidence and evidence row
// matchers, passed in so the record operations need not know where those
// live; displayProjectionServices() gives the real ones.

#include "core/json_document.h"

#include <QSet>
#include <QStringList>
#include <optional>

namespace fw {

class RequirementServices {
public:
    virtual ~RequirementServices() = default;

    // The provisional course review texts of the members, their duplicate
    // concerns reduced to the given member ids; each text once, first seen
    // first.
    virtual QStringList duplicateReviewTexts(const JsonList& members, const QSet<QString>& memberIDs) const = 0;

    // The item's evidence and metadata panel records it may present for a
    // kind; empty for an item with a source gap, stale source, pending
    // change or pending interpretation.
    virtual JsonList presentableEvidence(const Json& item, const QString& kind) const = 0;

    // Some presentable "SEMANTIC_COURSE_RULE_CONTEXT" record of the item is
    // the item's own course rule.
    virtual bool isCourseRuleSelfContext(const Json& item) const = 0;

    // The row agrees with the reference on the known texts of the keys and
    // its known excerpt is the given one.
    virtual bool matchesEvidenceRow(const Json& row, const QStringList& keys, const Json& reference,
                                    const QString& excerpt) const = 0;

    // The read-record form: the row agrees on the keys and is a current
    // read with a matching excerpt.
    virtual bool matchesReadEvidenceRow(const Json& row, const QStringList& keys, const JsonList& firstRecords,
                                        const JsonList& secondRecords) const = 0;

    // A member's date evidence is free of every sign of trouble (no gap,
    // stale source, task permission, conflict, recurrence or canceled,
    // superseded or conflicted period).
    virtual bool isPeriodStateClear(const Json& member) const = 0;

    // The member of the accepted pair that owns the pair's time, when the
    // saved decisions prove one.
    virtual std::optional<QString> timeOwnerMemberId(const Json& acceptedPair, const std::optional<Json>& review,
                                                     const JsonList& groups) const = 0;

    // The member is tied to the anchor group by an accepted same-source-object
    // only pair of a complete, permission-free review.
    virtual bool hasAcceptedObjectOnlyPairing(const Json& member, qsizetype anchorIndex, const std::optional<Json>& review,
                                              const JsonList& relations, const JsonList& groups) const = 0;

    // Every claim of the member is settled by the review's direct decisions.
    virtual bool isMemberSettledByDirectDecisions(const Json& member, const std::optional<Json>& review,
                                                  const JsonList& relations, const JsonList& groups,
                                                  qsizetype anchorIndex) const = 0;

    // Two members of one course describe compatible periods.
    virtual bool periodsAgree(const Json& first, const Json& second) const = 0;

    // The single member of a clean primary single-member group.
    virtual std::optional<Json> primaryStandaloneMember(const Json& group) const = 0;
};

// The real services of the display projection.
const RequirementServices& displayProjectionServices();

} // namespace fw
