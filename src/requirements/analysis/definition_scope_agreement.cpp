/*
 * Decides whether two candidates may differ in scope and still be aspects of one defined object.
 * Equal scopes with equal targets agree at once, without a page. Otherwise the definition's block
 * leads through its context record to one captured page, whose single title must explain the scope
 * of both candidates.
 */
#include "definition_scope_agreement.h"

#include "captured_page_links.h"
#include "text_comparisons.h"

#include <QSet>
#include <algorithm>

namespace fw {
namespace {

const QSet<QString> kGeneralScopes = {QStringLiteral("ALL"), QStringLiteral("UNKNOWN"),
                                      QStringLiteral("COURSE_SECTION")};

// Sorting makes the order of targets irrelevant, but repeats still count: A, A differs from A. A
// list that cannot be read counts as empty.
QStringList sortedTargets(const Json& candidate)
{
    QStringList targets = stringArrayValue(candidate, "targets").value_or(QStringList{});
    std::sort(targets.begin(), targets.end());
    return targets;
}

// Without targets any general scope passes. With targets only COURSE_SECTION does, and each target
// must occur in the title: 001 and 002 pass for "Biology 001/002" but not for "Biology 001".
bool scopeExplainedByTitle(const Json& candidate, const QString& title)
{
    const Json scopeCheck = objectValue(objectValue(candidate, "field_verification"), "scope");
    if (stringValue(scopeCheck, "state") == QLatin1String("ACCEPTED"))
        return false;
    const QString scope = stringValue(candidate, "scope");
    if (!kGeneralScopes.contains(scope))
        return false;
    const QStringList targets = stringArrayValue(candidate, "targets").value_or(QStringList{});
    if (targets.isEmpty())
        return true;
    if (scope != QLatin1String("COURSE_SECTION"))
        return false;
    return std::all_of(targets.begin(), targets.end(),
                       [&](const QString& target) { return literalIndexOf(target, title) >= 0; });
}

} // namespace

// May return none or several pages; callers that need the one page of a definition must check the
// size themselves.
JsonList capturedPagesOfBlock(const JsonList& capturedPages, const Json& candidate, const Json& contextRecord)
{
    JsonList pages;
    for (const Json& page : capturedPages) {
        if (stringValue(page, "course_id") == stringValue(candidate, "course_id")
            && stringValue(page, "source_url") == stringValue(contextRecord, "source_url")
            && stringValue(page, "raw_capture_sha256") == stringValue(contextRecord, "raw_capture_sha256"))
            pages.push_back(page);
    }
    return pages;
}

bool scopesAgreeForDefinition(const Json& left, const Json& right, const Json& definitionOccurrence,
                              const Json& contextMap, const JsonList& capturedPages)
{
    if (stringValue(left, "scope") == stringValue(right, "scope") && sortedTargets(left) == sortedTargets(right))
        return true;
    const Json* context = member(contextMap, stdStringValue(definitionOccurrence, "block"));
    if (!context || !context->is_object())
        return false;
    const JsonList pages = capturedPagesOfBlock(capturedPages, left, *context);
    if (pages.size() != 1)
        return false;
    // Titles that could not be read explain nothing.
    const std::optional<QStringList> titles = capturedPageTitles(pages.front());
    if (!titles || titles->size() != 1)
        return false;
    return scopeExplainedByTitle(left, titles->front()) && scopeExplainedByTitle(right, titles->front());
}

} // namespace fw
