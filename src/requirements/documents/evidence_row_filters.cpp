/*
 * Filters and annotates evidence rows by where they come from and whom they belong to. One shared
 * test recognises a personal platform row of the listed sources; the selections and the existence
 * check build on it, and one of them adds the owner and the course. The annotation step relies on
 * citation binding to find the block behind a quote, and the final check relies on exact row
 * matching to see that each record has one counterpart. The functions keep no state and return
 * copies in input order.
 */
#include "evidence_row_filters.h"

#include "evidence_binding.h"
#include "text_comparison.h"

namespace fw {

namespace {

// With an empty source list no row qualifies, whatever its type.
bool isPersonalPlatformRow(const Json& row, const QStringList& sourceIDs)
{
    return sourceIDs.contains(stringValue(row, "source_id"))
           && stdStringValue(row, "source_type") == kPersonalPlatformRecord;
}

} // namespace

JsonList annotateLocatedBlockText(const JsonList& rows, const Json& candidate, const JsonList& blocks)
{
    JsonList annotated;
    annotated.reserve(rows.size());
    for (const Json& row : rows) {
        Json copy = row;
        // The old text goes first, so a row that no longer binds cannot keep text from an earlier
        // pass. The guard is needed because `erase` by key throws on a value that is not an
        // object.
        if (copy.is_object())
            copy.erase("located_block_text");
        if (stringValue(row, "field") == QLatin1String("requirement")
            && stringValue(row, "relation_type") == QLatin1String("DIRECT")) {
            // The row is bound as a list of one, so a failure affects this row alone and the front
            // element is its only block. If the row cites the title location, the bound excerpt is
            // the document's name, and that is what gets stored.
            const auto bound = bindEvidenceCitations({row}, candidate, blocks);
            if (bound && !bound->empty()) {
                const Json& block = bound->front();
                // Binding compares course, evidence, location and quote but neither source nor
                // version. Without this second check, a row could take the text of a block from
                // another version that contains the same quote.
                if (textEquals(stringValue(block, "source_id"), stringValue(row, "source_id"))
                    && textEquals(stringValue(block, "source_version"), stringValue(row, "version")))
                    copy["located_block_text"] = stdStringValue(block, "excerpt");
            }
        }
        annotated.push_back(std::move(copy));
    }
    return annotated;
}

JsonList personalPlatformRecords(const JsonList& blocks, const QStringList& sourceIDs, const Json& context,
                                 const Json& candidate)
{
    const QString user = stringValue(context, "user");
    const QString courseID = stringValue(candidate, "course_id");
    JsonList records;
    // Source and type alone would also let in records of other users or courses, so both owner and
    // course must agree as well.
    for (const Json& block : blocks)
        if (isPersonalPlatformRow(block, sourceIDs) && textEquals(stringValue(block, "subject_id"), user)
            && textEquals(stringValue(block, "course_id"), courseID))
            records.push_back(block);
    return records;
}

JsonList personalPlatformRows(const JsonList& rows, const QStringList& sourceIDs)
{
    JsonList selected;
    for (const Json& row : rows)
        if (isPersonalPlatformRow(row, sourceIDs))
            selected.push_back(row);
    return selected;
}

// Stops at the first hit and builds no list, under the same rule as the selection above.
bool hasPersonalPlatformRow(const JsonList& rows, const QStringList& sourceIDs)
{
    for (const Json& row : rows)
        if (isPersonalPlatformRow(row, sourceIDs))
            return true;
    return false;
}

JsonList matchingEvidenceRows(const JsonList& rows, const Json& reference)
{
    JsonList matching;
    for (const Json& row : rows)
        if (textEquals(stringValue(row, "evidence_id"), stringValue(reference, "evidence_id"))
            && textEquals(stringValue(row, "location_id"), stringValue(reference, "location_id"))
            && textEquals(stringValue(row, "excerpt"), stringValue(reference, "excerpt")))
            matching.push_back(row);
    return matching;
}

// No records at all gives true, so a caller that needs at least one must check that itself.
bool allFreshWithSingleMatch(const JsonList& records, const JsonList& reviewedRows)
{
    for (const Json& record : records) {
        const Json* fresh = member(record, "fresh");
        // A `fresh` value that is missing or does not read as true fails. Zero matches mean the
        // record was not reviewed, and two leave open which review counts, so both fail too.
        if (!fresh || lenientBool(*fresh) != true || matchingEvidenceRows(reviewedRows, record).size() != 1)
            return false;
    }
    return true;
}

} // namespace fw
