/*
 * Turns the document's grading-rule candidates into attribute objects that say what kind of
 * grading material a quote is and who owns it. Each DIRECT `requirement` evidence entry must first
 * resolve to a fresh captured block; its excerpt is then classified by regular expressions, with
 * the PDF page test as the fallback. The kind decides how the owner is sought: tables go by the
 * name quoted at the same place, page requirements by linked coverage. Conflicts in the
 * candidate's history remove the owner but keep the fact. One set of seen facts spans all
 * candidates, so their order decides which one supplies a repeated fact.
 */
#include "assessment_source_attributes.h"

#include "assessment_attribute_predicates.h"
#include "collection_rule_attributes.h"
#include "core/json_equality.h"
#include "core/regex_search.h"
#include "evidence_primitives.h"
#include "linked_coverage_owner.h"
#include "requirement_item_standing.h"
#include "requirements/documents/citation_identity.h"
#include "requirements/documents/source_context_freshness.h"
#include "text_comparisons.h"

#include <QSet>
#include <algorithm>
#include <map>
#include <set>

namespace fw {

namespace {

const QString kRubricPattern =
    QStringLiteral(R"((?i)\b(?:partial credit|all or nothing|rubric|grading criteria|marking criteria)\b)");
// Both words must stand on one line, since the gap between them cannot cross a newline.
const QString kPointsHeaderPattern = QStringLiteral(R"((?i)\b(?:Question|Topic)\b[^\n]*\bPoints\b)");
const QString kPointsTotalPattern = QStringLiteral(R"((?im)^\s*Total\s*[:| ]+\d+(?:\.\d+)?\s*$)");
// The label may hold neither a digit nor a bar: "Loops | 10" matches, while "Question 1 | 10" does
// not.
const QString kPointsRowPattern = QStringLiteral(R"((?m)^\s*[^\n\d|]+\s*(?:\|\s*)?\d+(?:\.\d+)?\s*$)");

// Whether the pattern matches; nothing when the search could not finish.
std::optional<bool> settledMatch(const QString& pattern, const QString& text)
{
    // An unfinished search is kept apart from "no match", because callers act on a definite no.
    const RegexSearch search = regexSearch(pattern, text);
    if (!search.complete())
        return std::nullopt;
    return !search.matches.empty();
}

bool isDirect(const Json& entry, QLatin1String field)
{
    return stringValue(entry, "field") == field && stringValue(entry, "relation_type") == QLatin1String("DIRECT");
}

bool identitiesEqual(const QStringList& left, const QStringList& right)
{
    if (left.size() != right.size())
        return false;
    for (qsizetype index = 0; index < left.size(); ++index) {
        if (!textsEqual(left[index], right[index]))
            return false;
    }
    return true;
}

bool isPDFPage(const Json& block)
{
    const QString type = stringValue(block, "source_type");
    if (type != QLatin1String("pdf") && type != QLatin1String("public_pdf"))
        return false;
    // A missing or non-integer page counts as 0 and fails, so a PDF block without a usable page
    // number is not a page.
    const std::optional<std::int64_t> page = strictIntValue(member(objectValue(block, "location"), "page"));
    return page.value_or(0) >= 1;
}

// No `name` means no known owner. `evidence` is filled only on the linked-coverage path; the name
// path leaves it empty.
struct Owner {
    std::optional<QString> name;
    QStringList ids;
    JsonList evidence;
};

// The owner named by the location's accepted name evidence: every fresh
// name quoted at that place must be the candidate's own single name, and
// some item in good standing must carry it.
Owner ownerByName(const Json& document, const JsonList& blocks, const QDateTime& now, const Json& candidate,
                  const Json& requirementEvidence, const QString& courseID)
{
    const QStringList place = citationIdentity(requirementEvidence);
    QSet<QString> seenNames;
    std::map<QString, QSet<QString>> ownersByName;
    for (const Json& item : dictionaryArrayValue(document, "items")) {
        if (!textsEqual(stringValue(item, "course_id"), courseID))
            continue;
        for (const Json& nameEvidence : dictionaryArrayValue(item, "evidence")) {
            if (!isDirect(nameEvidence, QLatin1String("name")) || !identitiesEqual(citationIdentity(nameEvidence), place)
                || !isSourceContextFresh(nameEvidence, courseID, blocks, document, now))
                continue;
            const QString name = stringValue(nameEvidence, "excerpt");
            // Recorded before the standing test, so a name carried only by an item that may not
            // own the fact still counts as a rival.
            seenNames.insert(name);
            if (mayOwnLocatedFact(item))
                ownersByName[name].insert(stringValue(item, "id"));
        }
    }
    QSet<QString> ownNames;
    for (const Json& record : dictionaryArrayValue(candidate, "evidence")) {
        if (isFreshNameContextRelation(record, requirementEvidence, blocks, document, now, courseID))
            ownNames.insert(stringValue(record, "excerpt"));
    }
    // With exactly one own name and equal sets, a second name at the place leaves the fact
    // unowned: seen {"Essay 1", "Essay 2"} against own {"Essay 1"} gives no owner.
    if (ownNames.size() != 1 || !stringSetsEqual(ownNames, seenNames))
        return {};
    // The lookup can still miss: the name was seen, but no item carrying it passed
    // `mayOwnLocatedFact`.
    const auto owners = ownersByName.find(*ownNames.cbegin());
    if (owners == ownersByName.end())
        return {};
    // A QSet has no stable order; sorting gives the same ids in the same order on every run.
    QStringList ids(owners->second.cbegin(), owners->second.cend());
    std::sort(ids.begin(), ids.end());
    return {owners->first, ids, {}};
}

Json sourceContextOfBlock(const Json& block)
{
    // The block is cited as surrounding context only, so the keys that would tie it to a field are
    // removed.
    Json context = locatedEvidence(block, QString(), QString());
    context.erase("field");
    context.erase("relation_type");
    return context;
}

Json locatedAttribute(const Json& candidate, const QString& courseID, const QString& kind, const Json& requirementEvidence,
                      const Owner& owner, const Json& block)
{
    // Started as an array so that a fact without owners writes [] and not null.
    Json ownerIDs = Json::array();
    for (const QString& id : owner.ids)
        ownerIDs.push_back(id.toStdString());
    Json attribute{
        {"contract", "located-assessment-source-attribute-1"},
        {"candidate_id", stdStringValue(candidate, "candidate_id")},
        {"course_id", courseID.toStdString()},
        {"kind", kind.toStdString()},
        {"unit", kind == QLatin1String("QUESTION_POINTS") ? Json("points") : Json(nullptr)},
        {"quote", stdStringValue(requirementEvidence, "excerpt")},
        {"source", requirementEvidence},
        {"owner_name", owner.name ? Json(owner.name->toStdString()) : Json(nullptr)},
        {"owner_member_ids", ownerIDs},
        {"state", owner.name ? "OWNED_ASSESSMENT_METADATA" : "DOCUMENT_METADATA_OWNER_UNKNOWN"},
        {"formal_task_permission", false},
        {"canonical_permission", false},
    };
    // Only this kind carries the block and the ownership evidence, together with the states that
    // hold it for review.
    if (kind == QLatin1String("SOURCE_REQUIREMENT")) {
        attribute["source_context"] = Json::array({sourceContextOfBlock(block)});
        attribute["ownership_evidence"] = Json(owner.evidence);
        attribute["requirement_state"] = "NEEDS_REVIEW";
        attribute["condition_state"] = "NEEDS_REVIEW";
        attribute["personal_scope"] = "UNKNOWN";
        attribute["academic_fields_copied"] = false;
        attribute["individual_weight_distributed"] = false;
    }
    return attribute;
}

} // namespace

RubricTableKind rubricTableKindSettled(const QString& text)
{
    // The empty result is a settled "no table", so the caller may go on to the PDF page test.
    if (text.isEmpty() || text.contains(QLatin1Char('%')))
        return {};
    const std::optional<bool> rubric = settledMatch(kRubricPattern, text);
    if (!rubric)
        return {std::nullopt, false};
    // Rubric wording wins over the points patterns, so a points table that also mentions "partial
    // credit" is a RUBRIC.
    if (*rubric)
        return {QStringLiteral("RUBRIC"), true};
    // All three patterns must match. "Question | Points", "Loops | 10" and "Total | 10" on
    // separate lines give QUESTION_POINTS; without the total line the answer is a settled no. The
    // first miss ends the loop, so a later search that could not finish does not matter then.
    for (const QString& pattern : {kPointsHeaderPattern, kPointsTotalPattern, kPointsRowPattern}) {
        const std::optional<bool> found = settledMatch(pattern, text);
        if (!found)
            return {std::nullopt, false};
        if (!*found)
            return {};
    }
    return {QStringLiteral("QUESTION_POINTS"), true};
}

std::optional<QString> rubricTableKind(const QString& text)
{
    return rubricTableKindSettled(text).kind;
}

JsonList buildAssessmentSourceAttributes(const Json& document, const JsonList& capturedBlocks, const QDateTime& now)
{
    JsonList attributes;
    // Duplicates are told apart by the fact's course, place and quote; the
    // key itself is never stored.
    std::set<QStringList> seenFacts;
    // Returns the captured block behind a citation, or nothing if it is not fresh. The
    // linked-owner search receives the same function, so both judge against the same blocks and
    // the same `now`.
    const LocateBlock fresh = [&](const Json& citation, const QString& courseID) {
        return isSourceContextFresh(citation, courseID, capturedBlocks, document, now);
    };
    for (const Json& candidate : dictionaryArrayValue(document, "source_attributes")) {
        if (!isGradingRuleCandidate(candidate))
            continue;
        const QString courseID = stringValue(candidate, "course_id");
        const Json history = objectValue(candidate, "candidate_history");
        for (const Json& evidence : dictionaryArrayValue(candidate, "evidence")) {
            if (!isDirect(evidence, QLatin1String("requirement")))
                continue;
            const std::optional<Json> block = fresh(evidence, courseID);
            if (!block)
                continue;
            const QString excerpt = stringValue(evidence, "excerpt");
            const RubricTableKind table = rubricTableKindSettled(excerpt);
            // An unsettled text must stop here. Falling through would let a possible table on a
            // PDF page be reported as SOURCE_REQUIREMENT.
            if (!table.settled)
                continue;
            QString kind;
            // The table kind comes first and the page test is the fallback: "Homework 20%" on page
            // 3 of a PDF is a settled non-table and becomes SOURCE_REQUIREMENT, while the same
            // text in another source type is dropped.
            if (table.kind)
                kind = *table.kind;
            else if (isPDFPage(*block))
                kind = QStringLiteral("SOURCE_REQUIREMENT");
            else
                continue;
            QStringList fact{courseID};
            fact << citationIdentity(evidence) << excerpt;
            // The first candidate to state a fact supplies its `candidate_id` and owner. A later
            // duplicate is skipped even if the first one ended without an owner.
            if (!seenFacts.insert(fact).second)
                continue;

            Owner owner;
            if (kind == QLatin1String("SOURCE_REQUIREMENT")) {
                LinkedCoverageOwner linked = linkedCoverageOwner(document, capturedBlocks, evidence, courseID, fresh);
                owner = {linked.ownerName, linked.ownerIDs, linked.ownershipEvidence};
            } else {
                owner = ownerByName(document, capturedBlocks, now, candidate, evidence, courseID);
            }
            // Clearing the whole owner also drops its ids and evidence, and the attribute is then
            // written as DOCUMENT_METADATA_OWNER_UNKNOWN.
            if (historyHasConflicts(history))
                owner = {};
            attributes.push_back(locatedAttribute(candidate, courseID, kind, evidence, owner, *block));
        }
    }
    // Appended last and without the `seenFacts` test, which covers only the facts gathered above.
    for (Json& rule : buildCollectionRuleAttributes(document, capturedBlocks, now))
        attributes.push_back(std::move(rule));
    return attributes;
}

} // namespace fw
