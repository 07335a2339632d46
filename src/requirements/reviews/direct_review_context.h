#pragma once

// What the checks of a saved direct source review hand on to each other:
// the decoded saved texts, the tables of the source input and the document,
// and the sets the later checks consult. One context lives for one
// validation and is never shared.

#include "direct_review_records.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <map>
#include <optional>

namespace fw {

struct DirectReviewContext {
    Json wrapper;
    Json document;

    // The saved review wrapper, decoded and pinned.
    Json sourceInput;
    Json schema;
    Json report;
    Json provenance;

    // Source tables and freshness.
    JsonList candidates;
    std::map<QString, Json> candidatesByOriginalId;
    std::map<QString, Json> candidatesByKey;
    JsonList items;
    std::map<QString, Json> itemsById;
    BlockMap blocksById;
    QDateTime referenceTime;
    std::map<QString, Json> sourceHealthById;
    JsonList savedSourceReviews;

    // The captured and expanded source context.
    std::optional<Json> validatedExpandedContext;

    // Current members and literal references.
    JsonList literalReferences;
    std::map<QString, Json> referencesById;

    // Question, member and attribute coverage.
    std::map<QString, Json> sourceQuestionsById;
    JsonList questionReviews;
    JsonList questionCoverage;
    QSet<QString> reviewedMemberIds;
    bool attributeReviewed = false;

    // Typed ownership, holds and bounds.
    Json typedReviewCoverage;
    QSet<QString> heldMemberIds;
    QSet<QString> boundedMemberIds;

    // What the guarded units produce.
    JsonList held;
    JsonList acceptedPairs;
    JsonList acceptedContext;
    JsonList attributes;
    JsonList ruleExclusions;
    // The first body context record of each member.
    std::map<QString, Json> bodyContextByMember;
};

} // namespace fw
