/*
 * Decides whether one link occurrence names a candidate, refusing at the first step that fails. It
 * ties the link's block to the candidate's captured proof, then the name reference to the
 * candidate's evidence, page URL and capture pin, then the excerpt to the block text and the
 * names. Only after that is the saved page read again, and its anchors must bear out the claimed
 * text and target. Nothing is kept between calls.
 */
#include "captured_link_naming.h"

#include "captured_block_freshness.h"
#include "captured_fact_primitives.h"
#include "captured_page_links.h"
#include "definition_scope_agreement.h"
#include "evidence_primitives.h"

#include "requirements/reviews/canonical_json.h"

#include <algorithm>

namespace fw {
namespace {

// Compares whole JSON values, so a reference that differs from the stored evidence in a single
// field is not found.
bool evidenceHolds(const Json& candidate, const Json& record)
{
    const Json* evidence = member(candidate, "evidence");
    return evidence && evidence->is_array() && std::find(evidence->begin(), evidence->end(), record) != evidence->end();
}

// The page's HTML exactly as saved: a text conversion would drop a leading
// byte order mark and change the pin.
QByteArray savedHTMLBytes(const Json& page)
{
    return QByteArray::fromStdString(stdStringValue(page, "html"));
}

} // namespace

bool isCapturedLinkNamingCandidate(const Json& candidate, const Json& linkOccurrence, const Json& capturedCandidates,
                                   const Json& contextMap, const Json& capturedBlocks, const QDateTime& now,
                                   const std::map<QString, Json>& candidatesByID, const JsonList& sourceReviews,
                                   const JsonList& capturedPages)
{
    const QString blockID = stringValue(linkOccurrence, "block");
    const Json nameRef = objectValue(linkOccurrence, "name_ref");
    const QString nameExcerpt = stringValue(nameRef, "excerpt");
    const QString linkText = stringValue(linkOccurrence, "link_text");
    const QString href = stringValue(linkOccurrence, "href");
    const QString candidateID = stringValue(candidate, "id");

    const Json* captured = member(capturedCandidates, candidateID.toStdString());
    const std::optional<QStringList> proof = captured ? stringArrayValue(*captured, "proof") : std::nullopt;
    if (!proof || !proof->contains(blockID) || !isPublicSourceReadFresh(blockID, contextMap, capturedBlocks, now))
        return false;
    const Json* context = member(contextMap, blockID.toStdString());
    const Json* nameRefValue = member(linkOccurrence, "name_ref");
    if (!context || !context->is_object() || !nameRefValue || !nameRefValue->is_object())
        return false;
    if (stringValue(nameRef, "field") != QLatin1String("name")
        || stringValue(nameRef, "relation_type") != QLatin1String("DIRECT") || nameExcerpt.isEmpty() || linkText.isEmpty()
        || !evidenceHolds(candidate, nameRef))
        return false;
    // The link and the context must also share one capture pin, so the page hash tested further
    // down speaks for the capture the link claims to come from.
    const QString pageURL = stringValue(*context, "source_url");
    if (stringValue(nameRef, "source_url") != pageURL || stringValue(linkOccurrence, "source_url") != pageURL
        || stringValue(linkOccurrence, "raw_capture_sha256") != stringValue(*context, "raw_capture_sha256"))
        return false;
    // Both sides are collapsed so that line breaks in the block cannot hide the excerpt. A second
    // occurrence would leave open which place is meant.
    const QString collapsedExcerpt = collapseWhitespace(nameExcerpt);
    const Json* block = member(capturedBlocks, blockID.toStdString());
    if (!block || !occursExactlyOnce(collapsedExcerpt, collapseWhitespace(stringValue(*block, "text"))))
        return false;
    // An empty prefix still counts as success; only a missing one refuses. For link text "Essay",
    // the name "Unit 2: Essay" yields "Unit 2" and passes, while "Unit 2: Part A: Essay" has two
    // colons and fails.
    if (!nameQualifierPrefix(stringValue(candidate, "name"), linkText) || !nameQualifierPrefix(nameExcerpt, linkText))
        return false;
    if (!hasFreshDirectEvidence(candidateID, nameExcerpt, actionLocationIdentity(nameRef), {QStringLiteral("name")},
                                candidatesByID, sourceReviews))
        return false;
    const QString hrefPin = stringValue(linkOccurrence, "href_target_sha256");
    if (dataSHA256Hex(href.toUtf8()) != hrefPin)
        return false;
    const JsonList pages = capturedPagesOfBlock(capturedPages, candidate, *context);
    if (pages.size() != 1 || dataSHA256Hex(savedHTMLBytes(pages.front())) != stringValue(*context, "raw_capture_sha256"))
        return false;
    const std::optional<JsonList> links = capturedPageLinkRecords(pages.front());
    if (!links)
        return false;
    // Rows are filtered by text before the target is compared, so two anchors with the same text
    // refuse the link even when just one has the claimed target.
    const JsonList named = rowsMatching(*links, "text", linkText);
    if (named.size() != 1 || stringValue(named.front(), "href") != href
        || stringValue(named.front(), "href_target_sha256") != hrefPin)
        return false;
    if (collapsedExcerpt == linkText)
        return true;
    // The excerpt carries a qualifier here, which must stand directly before the anchor: prefix
    // "Week 3 Unit 2:" joined with "Essay" ends with "Unit 2: Essay".
    return collapseWhitespace(stringValue(named.front(), "prefix_text") + QLatin1Char(' ') + linkText)
        .endsWith(collapsedExcerpt);
}

} // namespace fw
