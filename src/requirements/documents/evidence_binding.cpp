/*
 * Ties citations to captured blocks in two stages: a filter collects the blocks a citation could
 * mean, and the binder then decides whether that set is unambiguous. Ordinary citations need a
 * single block, while title citations may match several blocks as long as these share one source
 * version. The first failure ends the binding with no partial result. A separate, looser test only
 * asks whether some record supports a text.
 */
#include "evidence_binding.h"

#include "text_comparison.h"

#include <QSet>

namespace fw {

JsonList blocksMatchingCitation(const JsonList& blocks, const Json& context, const Json& citation,
                                bool isTitleCitation)
{
    const QString courseID = stringValue(context, "course_id");
    const QString evidenceID = stringValue(citation, "evidence_id");
    const QString locationID = stringValue(citation, "location_id");
    const QString excerpt = stringValue(citation, "excerpt");
    JsonList matching;
    for (const Json& block : blocks) {
        // The course comes from the context, not from the citation, so a citation cannot reach a
        // block of another course by naming it.
        if (!textEquals(stringValue(block, "course_id"), courseID)
            || !textEquals(stringValue(block, "evidence_id"), evidenceID))
            continue;
        if (!isTitleCitation && !textEquals(stringValue(block, "location_id"), locationID))
            continue;
        // An empty quote proves nothing. It is refused before the containment test, so the outcome
        // does not depend on how that test treats empty text.
        if (excerpt.isEmpty())
            continue;
        if (!textContains(stringValue(block, isTitleCitation ? "name" : "excerpt"), excerpt))
            continue;
        if (!lenientBoolValue(block, "fresh"))
            continue;
        matching.push_back(block);
    }
    return matching;
}

std::optional<JsonList> bindEvidenceCitations(const JsonList& citations, const Json& context, const JsonList& blocks)
{
    if (citations.empty())
        return std::nullopt;
    JsonList bound;
    bound.reserve(citations.size());
    for (const Json& citation : citations) {
        const bool isTitleCitation = stdStringValue(citation, "location_id") == kMetadataTitleLocation;
        JsonList matching = blocksMatchingCitation(blocks, context, citation, isTitleCitation);
        if (!isTitleCitation) {
            // Two matches are refused like none, because nothing here could tell which block was
            // meant.
            if (matching.size() != 1)
                return std::nullopt;
            bound.push_back(std::move(matching.front()));
            continue;
        }
        if (matching.empty())
            return std::nullopt;
        // Blocks of one document can repeat its name, so several matches are normal for a title.
        // Three blocks of "s1:v2" give one set entry and bind; one of "s1:v2" and one of "s1:v3"
        // give two, and the whole list stays unbound.
        QSet<QString> versions;
        for (const Json& block : matching)
            versions.insert(stringValue(block, "source_id") + QLatin1Char(':') + stringValue(block, "source_version"));
        if (versions.size() != 1)
            return std::nullopt;
        // The changes go into a copy, so the captured block keeps its own location and excerpt.
        // The full name replaces the excerpt even when the citation quoted only part of it.
        Json title = matching.front();
        title["location_id"] = kMetadataTitleLocation;
        title["excerpt"] = stdStringValue(title, "name");
        title["metadata_proof"] = true;
        bound.push_back(std::move(title));
    }
    return bound;
}

// Weaker than binding: neither freshness nor course is checked, and several matching records are
// as good as one.
bool hasMatchingEvidenceCitation(const JsonList& records, const Json& citation, const QString& text,
                                 std::string_view recordKey, std::string_view citationKey)
{
    const QString evidenceID = stringValue(citation, "evidence_id");
    const QString wanted = stringValue(citation, citationKey);
    for (const Json& record : records)
        if (textEquals(stringValue(record, "evidence_id"), evidenceID)
            && textEquals(stringValue(record, recordKey), wanted) && textContains(stringValue(record, "excerpt"), text))
            return true;
    return false;
}

} // namespace fw
