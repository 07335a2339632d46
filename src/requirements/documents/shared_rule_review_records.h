#pragma once

// The record-level pieces of the saved direct source review merge and of
// the independent shared rule review validation: which accepted pair
// decisions survive the merge, whether a detail, block or quote is backed
// by the captured input, and the shared rule membership records.

#include "core/json_document.h"

#include <QSet>
#include <QStringList>
#include <optional>

namespace fw {

// The detail roles a shared rule finding may use.
const QStringList& sharedRuleDetailRoles();

JsonList retainedAcceptedPairs(const JsonList& acceptedPairs, const QList<QSet<QString>>& excludedPairKeys,
                               qsizetype reviewPosition, const JsonList& additionalReviews,
                               const JsonList& primaryAcceptedPairs);
JsonList conditionDetails(const JsonList& details);
JsonList quoteCitationRecords(const JsonList& details);
JsonList detailMembershipRecords(const JsonList& details, const Json& courseContext, const Json& ruleFinding,
                                 const JsonList& conditionCitations);
JsonList sharedRuleMembershipRecords(const JsonList& quoteRecords, const Json& courseContext, const Json& detail,
                                     const Json& ruleFinding, const JsonList& conditionCitations);
// Every detail checked and given its `source_quotes`, or the corrupt-file
// error for the whole list.
JsonList resolveDetailSourceQuotes(const JsonList& details, const JsonList& payloadBlocks, const Json& proofBlocks);
// `decisionTriple` is (kind, rule, member).
std::optional<Json> candidateForDecisionMember(const JsonList& candidates, const QStringList& decisionTriple);
bool hasFreshBlockRow(const JsonList& rows, const Json& courseContext, const Json& sourceLocation, const Json& block);
bool hasQuoteCitation(const JsonList& citations, const Json& quoteRecord, const Json& sourceLocation);
bool allContainedIn(const QStringList& texts, const QStringList& container);

} // namespace fw
