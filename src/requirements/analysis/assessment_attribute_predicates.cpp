/*
 * Filters JSON evidence, blocks and source records for the analysis of grading rules. Most
 * functions take a list and return the entries that pass, through the shared keeping helper; the
 * others answer a yes-or-no question. A match is built from exact text fields such as source,
 * version and evidence identifiers, and often also needs the caller's locate function to find the
 * cited block in the course. Nothing is stored between calls, so results depend on the arguments
 * alone.
 */
#include "assessment_attribute_predicates.h"

#include "core/json_equality.h"
#include "core/regex_search.h"
#include "evidence_primitives.h"

namespace fw {

// Words that can make a rule conditional, in either case. The word boundaries matter: "optional"
// matches, "optionally" does not.
const QString gradingExceptionPattern =
    QStringLiteral("(?i)\\b(?:except|unless|instead|override|optional)\\b|\\bonly if\\b|\\bnot required\\b");

namespace {

// The two keys are separate because records name the same thing differently, such as "version" in
// a citation and "source_version" in a block.
bool sameText(const Json& left, std::string_view leftKey, const Json& right, std::string_view rightKey)
{
    return stringValue(left, leftKey) == stringValue(right, rightKey);
}

bool sameTexts(const Json& left, const Json& right, std::initializer_list<std::string_view> keys)
{
    for (const std::string_view key : keys) {
        if (!sameText(left, key, right, key))
            return false;
    }
    return true;
}

bool isDirect(const Json& entry, const char* field)
{
    return stringValue(entry, "field") == QLatin1String(field) && stringValue(entry, "relation_type") == QStringLiteral("DIRECT");
}

// The field result cites an entry equal in evidence, location, excerpt and
// relation type.
bool resultCites(const Json& fieldResult, const Json& entry)
{
    for (const Json& cited : dictionaryArrayValue(fieldResult, "evidence")) {
        if (sameTexts(cited, entry, {"evidence_id", "location_id", "excerpt", "relation_type"}))
            return true;
    }
    return false;
}

// The block's requirement citation can be located.
bool requirementCitationLocated(const Json& block, const LocateBlock& locate, const QString& courseID)
{
    return locate(locatedEvidence(block, QStringLiteral("requirement"), QStringLiteral("DIRECT")), courseID).has_value();
}

// Ties a block to a citation by course, source, version and evidence, but not by location, so
// other passages of the same evidence match as well.
bool inCourseWithCitedEvidence(const Json& block, const QString& courseID, const Json& citation)
{
    return stringValue(block, "course_id") == courseID && sameText(block, "source_id", citation, "source_id")
        && sameText(block, "source_version", citation, "version") && sameText(block, "evidence_id", citation, "evidence_id");
}

// One listed reference must match in both source and version; a source listed in another version
// does not count.
bool inListedVersion(const Json& block, const JsonList& sourceVersions)
{
    for (const Json& reference : sourceVersions) {
        if (sameText(reference, "source_id", block, "source_id") && sameText(reference, "version", block, "source_version"))
            return true;
    }
    return false;
}

QStringList locationIDsOf(const Json& record)
{
    // A record without a usable list yields an empty one, which contains no location and so
    // matches nothing.
    return stringArrayValue(record, "location_ids").value_or(QStringList());
}

// Returns copies of the entries that pass, in their original order; an empty input gives an empty
// result.
template <typename Keep>
JsonList keeping(const JsonList& documents, Keep keep)
{
    JsonList kept;
    for (const Json& document : documents) {
        if (keep(document))
            kept.push_back(document);
    }
    return kept;
}

} // namespace

// Keeps direct grading_category entries that quote the category name itself. The located block
// must have that name as its heading too, so a mere mention of the name in running text is not
// enough, and the result must cite the entry. The text checks come first and spare a lookup for
// entries that fail them.
JsonList categoryHeadingEvidence(const JsonList& entries, const QString& categoryName, const LocateBlock& locate,
                                 const QString& courseID, const Json& gradingCategoryResult)
{
    return keeping(entries, [&](const Json& entry) {
        if (!isDirect(entry, "grading_category") || !foldedEqual(stringValue(entry, "excerpt"), categoryName))
            return false;
        const std::optional<Json> block = locate(entry, courseID);
        if (!block || !foldedEqual(blockHeading(*block), categoryName))
            return false;
        return resultCites(gradingCategoryResult, entry);
    });
}

// Looks for a direct "name" entry that points at the very passage of the heading entry: all five
// fields must agree, excerpt included. The entry must also be locatable and be cited by the name
// result.
bool hasNameEvidenceForHeading(const JsonList& entries, const Json& headingEntry, const LocateBlock& locate,
                               const QString& courseID, const Json& nameResult)
{
    for (const Json& entry : entries) {
        if (isDirect(entry, "name")
            && sameTexts(entry, headingEntry, {"source_id", "version", "evidence_id", "location_id", "excerpt"})
            && locate(entry, courseID).has_value() && resultCites(nameResult, entry))
            return true;
    }
    return false;
}

bool isListedSourceVersion(const JsonList& sourceVersions, const Json& headingEntry)
{
    for (const Json& reference : sourceVersions) {
        if (sameTexts(reference, headingEntry, {"source_id", "version"}))
            return true;
    }
    return false;
}

// Each listed version needs a health record of its own source and version that was read with
// content and passes the check of "fresh". An empty version list gives true, so a caller that
// needs at least one source must test for that itself.
bool allSourceVersionsFresh(const JsonList& sourceVersions, const Json& sourceDocument)
{
    const JsonList health = dictionaryArrayValue(sourceDocument, "source_health");
    for (const Json& reference : sourceVersions) {
        bool fresh = false;
        for (const Json& record : health) {
            if (sameText(record, "source_id", reference, "source_id") && sameText(record, "content_version", reference, "version")
                && stringValue(record, "read_status") == QStringLiteral("SUCCESS_WITH_CONTENT")
                && strictBoolValue(member(record, "fresh"))) {
                fresh = true;
                break;
            }
        }
        // One version without such a record decides the whole answer, so the remaining ones are
        // not looked at.
        if (!fresh)
            return false;
    }
    return true;
}

// The narrow choice: blocks of the one cited piece of evidence. blocksInSourceVersions is the wide
// one and takes the whole of each listed source version.
JsonList blocksOfSameEvidence(const JsonList& blocks, const QString& courseID, const Json& citation)
{
    return keeping(blocks, [&](const Json& block) { return inCourseWithCitedEvidence(block, courseID, citation); });
}

JsonList blocksInSourceVersions(const JsonList& blocks, const QString& courseID, const JsonList& sourceVersions)
{
    return keeping(blocks, [&](const Json& block) {
        return stringValue(block, "course_id") == courseID && inListedVersion(block, sourceVersions);
    });
}

// Keeps blocks with exception wording that concern the category, either because they stand under
// its heading or because their text matches the category pattern. Under the heading "Homework",
// the text "unless excused" is kept although it does not name the category.
JsonList categoryExceptionBlocks(const JsonList& blocks, const QString& categoryName, const QString& categoryWordPattern)
{
    return keeping(blocks, [&](const Json& block) {
        const QString excerpt = stringValue(block, "excerpt");
        // An unfinished search may hide an exception: keep the block, so
        // that a rule is never taken as unconditional on a time-out.
        return mayMatchPattern(gradingExceptionPattern, excerpt)
            && (foldedEqual(blockHeading(block), categoryName) || mayMatchPattern(categoryWordPattern, excerpt));
    });
}

// A row must match the caller's pattern and its requirement citation must be locatable; the
// pattern is tested first, so locate runs for matching rows alone.
JsonList categoryPercentRows(const JsonList& blocks, const QString& percentRowPattern, const LocateBlock& locate,
                             const QString& courseID)
{
    return keeping(blocks, [&](const Json& block) {
        return matchesPattern(percentRowPattern, stringValue(block, "excerpt"))
            && requirementCitationLocated(block, locate, courseID);
    });
}

// Collects the text between a heading and an anchor paragraph. With the anchor at paragraph 7,
// blocks 5 and 6 under the same heading can be kept, while 7 and 9 cannot. Sources are not
// compared here, so the caller should pass blocks of one document; otherwise the paragraph numbers
// mean nothing to each other.
JsonList precedingParagraphsUnderHeading(const JsonList& blocks, const QString& heading, const Json& anchorLocation,
                                         const LocateBlock& locate, const QString& courseID)
{
    // Without this, all blocks that have no heading would count as standing under the same one.
    if (heading.isEmpty())
        return {};
    const auto anchorParagraph = strictIntValue(member(anchorLocation, "paragraph"));
    return keeping(blocks, [&](const Json& block) {
        if (blockHeading(block) != heading)
            return false;
        const auto paragraph = strictIntValue(member(objectValue(block, "location"), "paragraph"));
        // If either paragraph number is missing, the order is unknown and the block is left out.
        if (!anchorParagraph || !paragraph || *paragraph >= *anchorParagraph)
            return false;
        // A paragraph with a percent sign may state a weight of its own, so it is not taken as
        // plain text leading up to the anchor.
        return !stringValue(block, "excerpt").contains(QLatin1Char('%')) && requirementCitationLocated(block, locate, courseID);
    });
}

// Finds the heading block itself: its excerpt and its heading must both equal the category name,
// so paragraphs below the heading, whose excerpts differ, are left out.
JsonList categoryHeadingBlocks(const JsonList& blocks, const QString& courseID, const Json& citation,
                               const QString& categoryName, const LocateBlock& locate)
{
    return keeping(blocks, [&](const Json& block) {
        return inCourseWithCitedEvidence(block, courseID, citation)
            && foldedEqual(stringValue(block, "excerpt"), categoryName) && foldedEqual(blockHeading(block), categoryName)
            && requirementCitationLocated(block, locate, courseID);
    });
}

// The reference block's own source version is always admitted, even if the caller's list does not
// name it.
JsonList memberSourceBlocks(const JsonList& blocks, const QString& courseID, const Json& referenceBlock,
                            const JsonList& sourceVersions)
{
    return keeping(blocks, [&](const Json& block) {
        return stringValue(block, "course_id") == courseID
            && (sameTexts(block, referenceBlock, {"source_id", "source_version"}) || inListedVersion(block, sourceVersions));
    });
}

JsonList memberExceptionBlocks(const JsonList& blocks, const Json& member, const QString& categoryName,
                               const QString& categoryWordPattern)
{
    // The parameter hides the member() helper inside this function, so JSON fields cannot be read
    // through that helper here.
    const QString name = stringValue(member, "name");
    return keeping(blocks, [&](const Json& block) {
        const QString excerpt = stringValue(block, "excerpt");
        if (!mayMatchPattern(gradingExceptionPattern, excerpt))
            return false;
        // An exception can concern the member by its name, or reach it through its category, by
        // heading or by wording; any one of these is enough.
        return occursOnceAsWord(name, excerpt) || foldedEqual(blockHeading(block), categoryName)
            || mayMatchPattern(categoryWordPattern, excerpt);
    });
}

// Compares whole documents with jsonValuesEqual, so a document that differs in a single field is
// not found.
bool containsEqualDocument(const JsonList& documents, const Json& document)
{
    for (const Json& listed : documents) {
        if (jsonValuesEqual(listed, document))
            return true;
    }
    return false;
}

// Accepts a link record when its state, its coverage and both identity fields pass and each side
// has at least one block that can be located. A record whose fields are in order is still dropped
// if one side has no such block.
JsonList verifiedLinkedSourceCoverage(const JsonList& records, const QString& courseID, const JsonList& blocks,
                                      const LocateBlock& locate)
{
    return keeping(records, [&](const Json& record) {
        if (stringValue(record, "course_id") != courseID || stringValue(record, "state") != QStringLiteral("READ_CURRENT_BODY")
            || stringValue(record, "body_coverage") != QStringLiteral("CHECKED"))
            return false;
        if (!strictBoolValue(member(record, "parent_official_identity_verified"))
            || !strictBoolValue(member(record, "linked_official_identity_verified")))
            return false;
        return !parentSideBlocks(blocks, record, locationIDsOf(record), locate, courseID).empty()
            && !linkedSideBlocks(blocks, record, locate, courseID).empty();
    });
}

// A link covers a citation when source and parent version agree and the cited location is among
// the link's own locations; another passage of the same page is not covered.
JsonList linksCoveringCitation(const JsonList& records, const Json& citation)
{
    return keeping(records, [&](const Json& record) {
        return sameText(record, "source_id", citation, "source_id") && sameText(record, "parent_version", citation, "version")
            && locationIDsOf(record).contains(stringValue(citation, "location_id"));
    });
}

// The locations are an argument of their own, so a caller can ask about fewer than the record
// lists; verifiedLinkedSourceCoverage passes them all. The address must agree as well as source
// and version.
JsonList parentSideBlocks(const JsonList& blocks, const Json& record, const QStringList& locationIDs,
                          const LocateBlock& locate, const QString& courseID)
{
    return keeping(blocks, [&](const Json& block) {
        return sameText(block, "source_id", record, "source_id") && sameText(block, "source_version", record, "parent_version")
            && sameText(block, "source_url", record, "parent_source_url")
            && locationIDs.contains(stringValue(block, "location_id"))
            && locate(evidenceCitation(block), courseID).has_value();
    });
}

// The linked side is tied to one piece of evidence by its identifier, where the parent side goes
// by a list of locations.
JsonList linkedSideBlocks(const JsonList& blocks, const Json& record, const LocateBlock& locate, const QString& courseID)
{
    return keeping(blocks, [&](const Json& block) {
        return sameText(block, "source_id", record, "linked_source_id")
            && sameText(block, "source_version", record, "linked_version")
            && sameText(block, "evidence_id", record, "linked_evidence_id")
            && sameText(block, "source_url", record, "linked_url") && locate(evidenceCitation(block), courseID).has_value();
    });
}

// Besides contract and fact type, both permission fields must pass lenientFalseValue, so a
// candidate that claims either permission is not taken as a mere candidate.
bool isGradingRuleCandidate(const Json& candidate)
{
    return stringValue(candidate, "contract") == QLatin1String("assessment-source-attribute-candidate-1")
        && stringValue(candidate, "fact_type") == QLatin1String("GRADING_RULE")
        && lenientFalseValue(candidate, "formal_task_permission")
        && lenientFalseValue(candidate, "canonical_permission");
}

} // namespace fw
