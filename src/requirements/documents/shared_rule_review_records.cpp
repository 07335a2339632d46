/*
 * Supplies the record-level steps for merging direct source reviews and for validating a shared
 * rule review. Accepted pairs are filtered against the excluded pairs and the primary review.
 * Details are first resolved into "source_quotes", which the citation and membership builders then
 * read, with one membership record per quote. The remaining functions look for a candidate, block
 * row or citation that matches by its text fields. No state is kept between calls.
 */
#include "shared_rule_review_records.h"

#include "citation_identity.h"
#include "review_requirements.h"
#include "shared_rule_quotes.h"
#include "requirements/analysis/text_comparisons.h"

#include <algorithm>

namespace fw {

namespace {

bool sameText(const Json& left, std::string_view leftKey, const Json& right, std::string_view rightKey)
{
    return textsEqual(stringValue(left, leftKey), stringValue(right, rightKey));
}

// The version key is a parameter because the records differ: block rows keep it under
// "source_version" and citations under "version". All four fields have to match.
bool sameSourceLocation(const Json& record, const Json& location, std::string_view versionKey)
{
    return sameText(record, "source_id", location, "source_id") && sameText(record, versionKey, location, "source_version")
           && sameText(record, "evidence_id", location, "evidence_id")
           && sameText(record, "location_id", location, "location_id");
}

} // namespace

const QStringList& sharedRuleDetailRoles()
{
    static const QStringList roles{"REQUIREMENT", "SCORING_RULE", "GROUP_WEIGHT", "ITEM_WEIGHT",
                                   "CONDITION",   "PLATFORM",     "CONTEXT"};
    return roles;
}

JsonList retainedAcceptedPairs(const JsonList& acceptedPairs, const QList<QSet<QString>>& excludedPairKeys,
                               qsizetype reviewPosition, const JsonList& additionalReviews,
                               const JsonList& primaryAcceptedPairs)
{
    // The merge lists the additional reviews first and the primary last.
    const bool isAdditional = reviewPosition < static_cast<qsizetype>(additionalReviews.size());
    JsonList kept;
    for (const Json& pair : acceptedPairs) {
        // The members form a set, so the pair (a, b) is recognised when another review lists it as
        // (b, a).
        const QSet<QString> key = pairMemberSet(objectValue(pair, "decision"));
        if (excludedPairKeys.contains(key))
            continue;
        // An additional review's pair gives way only when the primary accepted the same members as
        // the same source object; another relation in the primary leaves it in. The position test
        // is needed because a primary pair of that kind would otherwise match itself and be
        // dropped.
        const bool primarySaysSameObject =
            isAdditional && std::any_of(primaryAcceptedPairs.begin(), primaryAcceptedPairs.end(), [&](const Json& primary) {
                const Json decision = objectValue(primary, "decision");
                return pairMemberSet(decision) == key
                       && stringValue(decision, "source_object_relation") == QLatin1String("SAME_SOURCE_OBJECT");
            });
        if (!primarySaysSameObject)
            kept.push_back(pair);
    }
    return kept;
}

JsonList conditionDetails(const JsonList& details)
{
    JsonList kept;
    for (const Json& detail : details)
        if (stringValue(detail, "role") == QLatin1String("CONDITION"))
            kept.push_back(detail);
    return kept;
}

JsonList quoteCitationRecords(const JsonList& details)
{
    JsonList records;
    // Records follow the order of the details and then of their quotes. Nothing is merged, so a
    // block cited by two details gives two records.
    for (const Json& detail : details)
        for (const Json& quote : dictionaryArrayValue(detail, "source_quotes"))
            records.push_back(citationRecord(quote));
    return records;
}

JsonList sharedRuleMembershipRecords(const JsonList& quoteRecords, const Json& courseContext, const Json& detail,
                                     const Json& ruleFinding, const JsonList& conditionCitations)
{
    // The finding's list is copied only when it reads as a list of texts, which also means the
    // dereferenced member exists. Anything else becomes an empty array.
    const Json unknowns = [&] {
        const auto texts = stringArrayValue(ruleFinding, "unknowns");
        return texts ? *member(ruleFinding, "unknowns") : Json::array();
    }();
    JsonList records;
    // Within one call the records differ only in "quote" and "source". The same condition
    // citations fill both "source_context" and "exceptions". Each record is context only: the
    // personal scope is "UNKNOWN", no weight is distributed and the permission flags are false.
    for (const Json& quote : quoteRecords)
        records.push_back(Json{{"contract", "source-shared-rule-membership-1"},
                               {"course_id", stdStringValue(courseContext, "course_id")},
                               {"kind", "SEMANTIC_COURSE_RULE_CONTEXT"},
                               {"role", stdStringValue(detail, "role")},
                               {"unit", nullptr},
                               {"quote", stdStringValue(quote, "excerpt")},
                               {"source", citationRecord(quote)},
                               {"owner_name", stdStringValue(ruleFinding, "title")},
                               {"owner_member_ids", Json::array()},
                               {"state", "SOURCE_DOCUMENT_CONTEXT_ONLY"},
                               {"scope", "COURSE_SOURCE_CONTEXT"},
                               {"source_context", conditionCitations},
                               {"exceptions", conditionCitations},
                               {"source_unknowns", unknowns},
                               {"personal_scope", "UNKNOWN"},
                               {"individual_weight_distributed", false},
                               {"formal_task_permission", false},
                               {"canonical_permission", false},
                               {"field_recovery_permission", false}});
    return records;
}

JsonList detailMembershipRecords(const JsonList& details, const Json& courseContext, const Json& ruleFinding,
                                 const JsonList& conditionCitations)
{
    JsonList records;
    for (const Json& detail : details) {
        // The condition citations are those passed in for the whole finding, so the records of
        // each detail carry the same ones. A detail without quotes adds no record.
        const JsonList own = sharedRuleMembershipRecords(dictionaryArrayValue(detail, "source_quotes"), courseContext,
                                                         detail, ruleFinding, conditionCitations);
        records.insert(records.end(), own.begin(), own.end());
    }
    return records;
}

JsonList resolveDetailSourceQuotes(const JsonList& details, const JsonList& payloadBlocks, const Json& proofBlocks)
{
    JsonList resolved;
    resolved.reserve(details.size());
    for (const Json& detail : details) {
        // Exactly these two keys are accepted. A detail that already has "source_quotes" has three
        // and is refused, so this function cannot be run again on its own output.
        requireReviewCondition(detail.is_object() && detail.size() == 2 && detail.contains("role")
                               && detail.contains("source_refs"));
        requireReviewCondition(sharedRuleDetailRoles().contains(stringValue(detail, "role")));
        // The get<std::string> below throws a JSON type error for anything but a string, so it
        // relies on this check for a list of texts.
        const Json& refs = requireReviewField(detail, "source_refs", ReviewFieldType::TextList);
        QStringList sourceRefs;
        for (const Json& ref : refs)
            sourceRefs.append(toQString(ref.get<std::string>()));
        // Works on a copy and leaves the caller's detail as it was. If the third detail throws,
        // the two already resolved are discarded with the list.
        Json changed = detail;
        changed["source_quotes"] = quotedSourceBlocks(sourceRefs, payloadBlocks, proofBlocks);
        resolved.push_back(std::move(changed));
    }
    return resolved;
}

std::optional<Json> candidateForDecisionMember(const JsonList& candidates, const QStringList& decisionTriple)
{
    // Guards the read of the third element. A triple of the wrong size gives the same answer as an
    // unknown member, nothing, where memberReference throws.
    if (decisionTriple.size() != 3)
        return std::nullopt;
    for (const Json& candidate : candidates)
        if (textsEqual(stringValue(candidate, "c"), decisionTriple[2]))
            return candidate;
    return std::nullopt;
}

bool hasFreshBlockRow(const JsonList& rows, const Json& courseContext, const Json& sourceLocation, const Json& block)
{
    return std::any_of(rows.begin(), rows.end(), [&](const Json& row) {
        // The row's excerpt is compared with the block's whole text, not searched for within it,
        // so a row that holds only part of the block does not back it.
        return lenientBoolValue(row, "fresh") && sameText(row, "course_id", courseContext, "course_id")
               && sameSourceLocation(row, sourceLocation, "source_version") && sameText(row, "excerpt", block, "text");
    });
}

bool hasQuoteCitation(const JsonList& citations, const Json& quoteRecord, const Json& sourceLocation)
{
    return std::any_of(citations.begin(), citations.end(), [&](const Json& citation) {
        // The same text has two names: the quote record keeps it under "quote" and the citation
        // under "excerpt".
        return sameText(citation, "field", quoteRecord, "field") && sameText(citation, "excerpt", quoteRecord, "quote")
               && sameSourceLocation(citation, sourceLocation, "version");
    });
}

bool allContainedIn(const QStringList& texts, const QStringList& container)
{
    // An empty list of texts is contained in any container, so a caller that needs at least one
    // text has to check for that itself. Repeats are not counted: a, a is contained in a.
    return std::all_of(texts.begin(), texts.end(), [&](const QString& text) { return container.contains(text); });
}

} // namespace fw
