/*
 * Turns grading-rule candidates into collection rule attributes by proving the category first and
 * then looking for a statement about all of its members. A candidate whose category evidence fails
 * is dropped before any of its rule evidence is read. Each surviving statement is tied back to a
 * fresh captured block, gathers its exceptions and weight rows, and is handed to the membership
 * search, which may add to both lists. The attribute is built last, from the completed lists, and
 * records whether any owner was found.
 */
#include "collection_rule_attributes.h"

#include "assessment_attribute_predicates.h"
#include "collection_rule_membership.h"
#include "core/regex_search.h"
#include "evidence_primitives.h"
#include "requirements/documents/source_context_freshness.h"
#include "text_comparisons.h"

#include <algorithm>
#include <set>

namespace fw {

namespace {

// Evidence for any other field is passed over when rule statements are sought, even if its wording
// would fit the rule pattern.
const QStringList kRuleFields{QStringLiteral("requirement"), QStringLiteral("selection_rule"), QStringLiteral("graded"),
                              QStringLiteral("points_possible")};

Json locatedRequirement(const Json& block, const char* relationType)
{
    return locatedEvidence(block, QStringLiteral("requirement"), QLatin1String(relationType));
}

void appendOnce(JsonList& list, const Json& record)
{
    if (!containsEqualDocument(list, record))
        list.push_back(record);
}

// The location is left out on purpose: the rule and the category heading may be different blocks,
// as long as they come from the same evidence of the same source version.
bool sameSourceEvidence(const Json& left, const Json& right)
{
    for (const char* key : {"source_id", "version", "evidence_id"}) {
        if (!textsEqual(stringValue(left, key), stringValue(right, key)))
            return false;
    }
    return true;
}

// Steps that must all hold before any of the candidate's evidence is read
// as a rule: the category and name were accepted and agree, one fresh
// heading names the category, the candidate names it there too, and every
// source version it read is fully and freshly read.
std::optional<Json> acceptedCategoryEvidence(const Json& document, const Json& candidate, const QString& category,
                                             const QString& courseID, const LocateBlock& fresh)
{
    const Json history = objectValue(candidate, "candidate_history");
    const Json results = objectValue(history, "field_results");
    const Json categoryResult = objectValue(results, "grading_category");
    const Json nameResult = objectValue(results, "name");
    // Both verdicts are needed, because the name is used below to confirm the category.
    if (stringValue(categoryResult, "state") != QLatin1String("ACCEPTED")
        || stringValue(nameResult, "state") != QLatin1String("ACCEPTED"))
        return std::nullopt;
    // A category without words stops here, so that a blank category and a blank name cannot pass
    // as agreeing.
    if (normalizedWords(category).isEmpty() || !foldedEqual(category, stringValue(nameResult, "value")))
        return std::nullopt;
    const JsonList evidence = dictionaryArrayValue(candidate, "evidence");
    const JsonList headings = categoryHeadingEvidence(evidence, category, fresh, courseID, categoryResult);
    // No heading proves nothing, and two leave open which one the rule belongs to.
    if (headings.size() != 1)
        return std::nullopt;
    const Json& categoryEvidence = headings.front();
    if (!hasNameEvidenceForHeading(evidence, categoryEvidence, fresh, courseID, nameResult))
        return std::nullopt;
    const JsonList sourceVersions = dictionaryArrayValue(history, "source_versions");
    // A history that lists no source versions is refused outright, as there would be nothing to
    // check for freshness.
    if (sourceVersions.empty() || !isListedSourceVersion(sourceVersions, categoryEvidence)
        || !allSourceVersionsFresh(sourceVersions, document))
        return std::nullopt;
    return categoryEvidence;
}

// The category's weight lines: all of them when there are several; one
// line together with the percent-free paragraphs before it under the same
// heading, which explain it.
JsonList weightContext(const JsonList& weights, const JsonList& documentBlocks, const LocateBlock& fresh,
                       const QString& courseID)
{
    JsonList context;
    // With several weight rows the explaining paragraphs are skipped; the row count also reaches
    // the membership search, which finds no members when it is above one.
    if (weights.size() == 1) {
        const Json& weight = weights.front();
        for (const Json& paragraph : precedingParagraphsUnderHeading(documentBlocks, blockHeading(weight),
                                                                     objectValue(weight, "location"), fresh, courseID))
            appendOnce(context, locatedRequirement(paragraph, "EXPLICIT_SAME_CATEGORY"));
    }
    for (const Json& weight : weights)
        appendOnce(context, locatedRequirement(weight, "EXPLICIT_SAME_CATEGORY"));
    return context;
}

Json textArray(QStringList texts)
{
    // std::unique drops only neighbouring duplicates, so the sort must come first: b, a, b becomes
    // a, b. The result no longer has the order of the input.
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    // Starting from an explicit array makes an empty list come out as [] and not as null.
    Json array = Json::array();
    for (const QString& text : texts)
        array.push_back(text.toStdString());
    return array;
}

} // namespace

// The ending is tested in lower case but cut from the given text, so "LABS" gives "LAB" and "Labs"
// gives "Lab", while "Class" stays whole.
QString categorySingular(const QString& category)
{
    const QString lowered = category.toLower();
    if (lowered.endsWith(QLatin1Char('s')) && !lowered.endsWith(QLatin1String("ss")))
        return category.chopped(1);
    return category;
}

// For "Labs" this accepts "Each lab will ..." and "All labs count ...", but not "Usually each lab
// will ...", because the match is anchored at the start. The word boundary after the verb keeps
// "is" from matching the beginning of "issues".
QString collectionRulePattern(const QString& category)
{
    return QStringLiteral(R"((?i)^(?:(?:Each|Every)\s+)") + regexEscapedLiteral(categorySingular(category))
        + QStringLiteral(R"(\s+(?:will|must|shall|is|has|counts|requires)\b|All\s+)") + regexEscapedLiteral(category)
        + QStringLiteral(R"(\s+(?:will|must|shall|are|have|count|require)\b))");
}

// For "Labs" this finds "lab" and "labs" in any case, but not "labor" or "collab", since no word
// character may touch either end.
QString categoryWordPattern(const QString& category)
{
    return QStringLiteral(R"((?i)(?<!\w))") + regexEscapedLiteral(categorySingular(category)) + QStringLiteral(R"(s?(?!\w))");
}

QString categoryWeightPattern(const QString& category)
{
    return QStringLiteral(u"(?i)^\\s*\\d+(?:\\.\\d+)?\\s*%\\s*[-\u2013\u2014:]?\\s*") + regexEscapedLiteral(category)
        + QStringLiteral(R"(\s*$)");
}

JsonList buildCollectionRuleAttributes(const Json& document, const JsonList& capturedBlocks, const QDateTime& now)
{
    JsonList attributes;
    // Shared by all candidates, so a statement cited by two of them yields one attribute, built
    // from the first.
    std::set<QStringList> seenRules;
    // Captures the arguments by reference, so this callback and the inputs that carry it must not
    // be used after the function returns.
    const LocateBlock fresh = [&](const Json& citation, const QString& courseID) {
        return isSourceContextFresh(citation, courseID, capturedBlocks, document, now);
    };
    const JsonList items = dictionaryArrayValue(document, "items");
    for (const Json& candidate : dictionaryArrayValue(document, "source_attributes")) {
        if (!isGradingRuleCandidate(candidate))
            continue;
        const QString courseID = stringValue(candidate, "course_id");
        const Json history = objectValue(candidate, "candidate_history");
        const QString category = stringValue(objectValue(objectValue(history, "field_results"), "grading_category"), "value");
        const std::optional<Json> categoryEvidence = acceptedCategoryEvidence(document, candidate, category, courseID, fresh);
        if (!categoryEvidence)
            continue;
        const JsonList sourceVersions = dictionaryArrayValue(history, "source_versions");
        const QString rulePattern = collectionRulePattern(category);
        const QString wordPattern = categoryWordPattern(category);

        for (const Json& ruleEvidence : dictionaryArrayValue(candidate, "evidence")) {
            if (!kRuleFields.contains(stringValue(ruleEvidence, "field"))
                || stringValue(ruleEvidence, "relation_type") != QLatin1String("DIRECT"))
                continue;
            const std::optional<Json> ruleBlock = fresh(ruleEvidence, courseID);
            // The rule wording and heading are read from the captured block, not from the excerpt
            // in the citation. The missing-block test comes first because the later ones
            // dereference the block.
            if (!ruleBlock || !sameSourceEvidence(ruleEvidence, *categoryEvidence)
                || !foldedEqual(blockHeading(*ruleBlock), category)
                || !matchesPattern(rulePattern, stringValue(*ruleBlock, "excerpt")))
                continue;
            const Json ruleSource = locatedRequirement(*ruleBlock, "DIRECT");
            // The cited field is not part of the key, so "requirement" and "graded" evidence for
            // the same location count as one rule.
            QStringList ruleKey{courseID};
            ruleKey << stringValues(ruleSource, {"source_id", "version", "evidence_id", "location_id"});
            // The key is stored only after the block has passed its tests, so a rejected citation
            // does not use up the place of a later good one.
            if (!seenRules.insert(ruleKey).second)
                continue;

            // Must be filled before the membership search, because a single exception for the
            // category leaves the rule without members.
            JsonList exceptions;
            for (const Json& block : categoryExceptionBlocks(
                     blocksInSourceVersions(capturedBlocks, courseID, sourceVersions), category, wordPattern))
                appendOnce(exceptions, locatedRequirement(block, "DIRECT"));
            const JsonList documentBlocks = blocksOfSameEvidence(capturedBlocks, courseID, ruleSource);
            const JsonList weights =
                categoryPercentRows(documentBlocks, categoryWeightPattern(category), fresh, courseID);
            JsonList sourceContext = weightContext(weights, documentBlocks, fresh, courseID);

            // The order must follow the fields of CollectionRuleInputs. The exceptions are copied
            // here, so statements the search appends to the list below do not alter the inputs it
            // is reading.
            const CollectionRuleInputs inputs{history,      stringValue(*ruleBlock, "excerpt"),
                                              exceptions,   static_cast<int>(weights.size()),
                                              category,     wordPattern,
                                              courseID,     items,
                                              capturedBlocks, fresh};
            // Has to run before the attribute is built, since it can still append to sourceContext
            // and exceptions.
            const CollectionRuleMembers members = collectionRuleMembers(inputs, sourceContext, exceptions);
            const bool owned = !members.memberIDs.isEmpty();
            // A rule without members is still recorded, with a null owner name and the
            // owner-unknown state. The scope and permission values at the end are constants and do
            // not change when members are found.
            attributes.push_back(Json{
                {"contract", "located-assessment-source-attribute-1"},
                {"candidate_id", stdStringValue(candidate, "candidate_id")},
                {"course_id", courseID.toStdString()},
                {"kind", "COLLECTION_RULE"},
                {"unit", nullptr},
                {"quote", stdStringValue(*ruleBlock, "excerpt")},
                {"source", ruleSource},
                {"owner_name", owned ? Json(category.toStdString()) : Json(nullptr)},
                {"owner_member_ids", textArray(members.memberIDs)},
                {"state", owned ? "OWNED_ASSESSMENT_METADATA" : "DOCUMENT_METADATA_OWNER_UNKNOWN"},
                {"relation_type", "EXPLICIT_SAME_CATEGORY"},
                {"category_evidence", *categoryEvidence},
                {"member_evidence", Json(members.memberEvidence)},
                {"source_context", Json(sourceContext)},
                {"exceptions", Json(exceptions)},
                {"personal_scope", "UNKNOWN"},
                {"individual_weight_distributed", false},
                {"formal_task_permission", false},
                {"canonical_permission", false},
            });
        }
    }
    return attributes;
}

} // namespace fw
