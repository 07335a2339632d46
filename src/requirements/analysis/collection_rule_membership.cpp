/*
 * Decides which items a collection rule covers by checking the rule first, then each item, then
 * each piece of the item's name evidence. A failed rule check ends the search with no members,
 * whereas a failed item or evidence check only skips that one. Evidence that passes is collected
 * per item, and the item joins the result when exactly one piece remains. Exception statements met
 * on the way go into the two lists owned by the caller, so those lists can grow even when no
 * member is found.
 */
#include "collection_rule_membership.h"

#include "assessment_attribute_predicates.h"
#include "core/regex_search.h"
#include "evidence_primitives.h"
#include "requirement_item_standing.h"
#include "text_comparisons.h"

namespace fw {

namespace {

// An empty or UNKNOWN scope is accepted like ALL; any other text, such as a single group, rules
// the record out.
bool isAllowedScope(const Json& record)
{
    const QString scope = stringValue(record, "scope");
    return scope.isEmpty() || scope == QLatin1String("ALL") || scope == QLatin1String("UNKNOWN");
}

// An explicit target list, however short, names the items itself.
bool hasNoTargets(const Json& record)
{
    // A targets value that is not an array counts as a target list and fails the test.
    const Json* targets = member(record, "targets");
    return !targets || (targets->is_array() && targets->empty());
}

bool isAssignmentColumn(const QString& header)
{
    // The whole header has to equal one of the words, so "Assignment" passes and "Assignment
    // title" does not.
    const QString folded = normalizedWords(header);
    return folded == QLatin1String("assignment") || folded == QLatin1String("assessment")
        || folded == QLatin1String("activity") || folded == QLatin1String("task");
}

// The first cell of an unambiguous table row, when its column is an
// assignment-type column.
std::optional<QString> assignmentCell(const Json& block)
{
    const Json location = objectValue(block, "location");
    if (!lenientFalseValue(location, "table_structure_ambiguous"))
        return std::nullopt;
    const std::optional<QStringList> cells = stringArrayValue(location, "table_cells");
    const std::optional<QStringList> columns = stringArrayValue(location, "table_columns");
    // Cells belong to columns by position. With three cells under two headers it would be unclear
    // which header covers the first cell, so unequal counts are refused.
    if (!cells || cells->isEmpty() || !columns || columns->size() != cells->size())
        return std::nullopt;
    if (!isAssignmentColumn(columns->front()))
        return std::nullopt;
    return cells->front();
}

void appendOnce(JsonList& list, const Json& record)
{
    if (!containsEqualDocument(list, record))
        list.push_back(record);
}

// These conditions concern the rule as a whole: one failure means that no item at all is examined.
bool candidateMayHaveMembers(const CollectionRuleInputs& inputs)
{
    const Json& history = inputs.candidateHistory;
    return !hasOpenIssues(history) && !mayMatchPattern(gradingExceptionPattern, inputs.quote)
        && inputs.categoryExceptions.empty() && inputs.weightBlockCount <= 1 && isAllowedScope(history)
        && hasNoTargets(history);
}

// These conditions concern one item, so a failure here leaves the other items in play.
bool itemMayBeMember(const Json& item, const QString& courseID)
{
    return textsEqual(stringValue(item, "course_id"), courseID) && !hasOpenIssues(item) && isAllowedScope(item)
        && hasNoTargets(item) && hasAcceptedName(item);
}

} // namespace

bool hasOpenIssues(const Json& record)
{
    if (lenientBoolValue(record, "source_gap") || lenientBoolValue(record, "source_stale")
        || lenientBoolValue(record, "interpretation_policy_pending"))
        return true;
    if (hasContent(record, "context_exceptions", false) || hasContent(record, "conflicts", false)
        || hasContent(record, "wire_field_conflicts", true))
        return true;
    const Json* verification = member(record, "field_verification");
    // The fallback applies when field_verification is absent or not an object; an empty object is
    // still used and keeps field_results from being read.
    if (!verification || !verification->is_object())
        verification = member(record, "field_results");
    return verification && hasConflictedEntry(*verification);
}

CollectionRuleMembers collectionRuleMembers(const CollectionRuleInputs& inputs, JsonList& sourceContext,
                                            JsonList& exceptions)
{
    CollectionRuleMembers members;
    if (!candidateMayHaveMembers(inputs))
        return members;
    const JsonList sourceVersions = dictionaryArrayValue(inputs.candidateHistory, "source_versions");
    for (const Json& item : inputs.items) {
        if (!itemMayBeMember(item, inputs.courseID))
            continue;
        const QString name = stringValue(item, "name");
        // Gathers one entry for each row that proves membership; the count decides after the loop.
        JsonList itemEvidence;
        for (const Json& nameEvidence : dictionaryArrayValue(item, "evidence")) {
            if (stringValue(nameEvidence, "field") != QLatin1String("name")
                || stringValue(nameEvidence, "relation_type") != QLatin1String("DIRECT"))
                continue;
            const std::optional<Json> memberBlock = inputs.fresh(nameEvidence, inputs.courseID);
            if (!memberBlock || !foldedEqual(blockHeading(*memberBlock), inputs.category))
                continue;
            const std::optional<QString> firstCell = assignmentCell(*memberBlock);
            const QString quotedRow = stringValue(nameEvidence, "excerpt");
            // The two tests form a chain from the item's name to the quoted row and from there to
            // the first cell, so a quote that does not involve the assignment column proves
            // nothing.
            if (!firstCell || !occursOnceAsWord(quotedRow, *firstCell) || !occursOnceAsWord(name, quotedRow))
                continue;
            // Looks at the full captured row, because exception wording may stand outside the part
            // that was quoted.
            if (mayMatchPattern(gradingExceptionPattern, stringValue(*memberBlock, "excerpt")))
                continue;
            const JsonList categoryBlocks =
                categoryHeadingBlocks(inputs.capturedBlocks, inputs.courseID,
                                      locatedEvidence(*memberBlock, QStringLiteral("requirement"), QStringLiteral("DIRECT")),
                                      inputs.category, inputs.fresh);
            // No block leaves the category unproven for this document, and several leave it
            // ambiguous.
            if (categoryBlocks.size() != 1)
                continue;
            const JsonList memberExceptions = memberExceptionBlocks(
                memberSourceBlocks(inputs.capturedBlocks, inputs.courseID, *memberBlock, sourceVersions), item,
                inputs.category, inputs.wordPattern);
            if (memberExceptions.empty()) {
                itemEvidence.push_back(Json{
                    {"member_id", stdStringValue(item, "id")},
                    {"name_evidence", nameEvidence},
                    {"category_evidence", locatedEvidence(categoryBlocks.front(), QStringLiteral("grading_category"),
                                                          QStringLiteral("EXPLICIT_SAME_CATEGORY"))},
                    {"listed_member",
                     locatedEvidence(*memberBlock, QStringLiteral("name"), QStringLiteral("EXPLICIT_SAME_CATEGORY"))},
                });
                // Rows with exceptions go on to the loop below and add no evidence, though another
                // row of the same item may still qualify.
                continue;
            }
            for (const Json& exceptionBlock : memberExceptions) {
                const Json statement = locatedEvidence(exceptionBlock, QStringLiteral("requirement"), QStringLiteral("DIRECT"));
                appendOnce(sourceContext, statement);
                // A statement that neither stands under the category heading nor mentions the
                // category stays in the source context alone.
                if (foldedEqual(blockHeading(exceptionBlock), inputs.category)
                    || mayMatchPattern(inputs.wordPattern, stringValue(exceptionBlock, "excerpt")))
                    appendOnce(exceptions, statement);
            }
        }
        // A name quoted from two rows is ambiguous, not twice a member.
        if (itemEvidence.size() == 1) {
            // Both lists grow together, so equal positions describe the same item here. The
            // attribute builder later sorts the identifiers but not the evidence, so from then on
            // the two must be matched through member_id.
            members.memberIDs.push_back(stringValue(item, "id"));
            members.memberEvidence.push_back(itemEvidence.front());
        }
    }
    return members;
}

} // namespace fw
