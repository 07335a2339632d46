/*
 * Turns a saved page's HTML into link records and titles by pattern search. The page's link reader
 * passes each anchor match to the record builder, which resolves the target against the page's URL
 * and cleans the texts. An anchor that cannot be used is skipped, but a search that hits its step
 * limit voids the whole result. The page functions turn the builder's exception into an empty
 * optional; a direct caller of the builder has to handle it.
 */
#include "captured_page_links.h"

#include "captured_html_texts.h"
#include "evidence_primitives.h"
#include "saved_input_file.h"
#include "url_resolution.h"

#include "requirements/reviews/canonical_json.h"

#include <algorithm>

namespace fw {
namespace {

// Counted in UTF-16 units of the tag-free prefix, before references are decoded and blanks
// collapsed, so the stored prefix can be shorter.
constexpr qsizetype kPrefixCharacters = 2000;
constexpr std::uint32_t kPageFlags = RegexCaseInsensitive | RegexDotMatchesLineBreaks;

bool locatable(const RegexRange& range, const QString& text)
{
    return range.found() && range.end() <= text.size();
}

} // namespace

std::optional<Json> anchorLinkRecord(const RegexMatch& match, const QString& html, const QString& baseURL)
{
    const RegexRange whole = match.group(0);
    const RegexRange target = match.group(2);
    const RegexRange inner = match.group(3);
    if (!locatable(whole, html) || !locatable(target, html) || !locatable(inner, html))
        return std::nullopt;
    // References are decoded before resolving; otherwise "?a=1&amp;b=2" would keep "&amp;" in the
    // target and in its pin.
    const std::optional<UriReference> resolved =
        resolvedUriReference(decodeHTMLEntities(html.mid(target.start, target.length)), baseURL);
    if (!resolved || !resolved->scheme
        || (*resolved->scheme != QLatin1String("https") && *resolved->scheme != QLatin1String("http")))
        return std::nullopt;

    // Tags vanish inside the anchor's text but separate words before it.
    const std::optional<QString> spacedPrefix =
        regexReplacingMatches(QStringLiteral("<[^>]+>"), html.left(whole.start), QStringLiteral(" "));
    if (!spacedPrefix)
        failCorruptInput();
    // The last characters before the anchor, never starting inside a
    // surrogate pair.
    qsizetype prefixStart = std::max<qsizetype>(0, spacedPrefix->size() - kPrefixCharacters);
    // With 2500 units the cut falls at 500; if a low surrogate stands there, it moves to 499 and
    // the prefix keeps 2001 units.
    if (prefixStart > 0 && spacedPrefix->at(prefixStart).isLowSurrogate())
        --prefixStart;
    // The pin covers the resolved target, not the attribute as written in the HTML.
    const QString href = composedUri(*resolved);
    return Json{
        {"text", cleanedHTMLText(html.mid(inner.start, inner.length)).toStdString()},
        {"prefix_text", decodeHTMLEntities(spacedPrefix->mid(prefixStart)).simplified().toStdString()},
        {"href", href.toStdString()},
        {"href_target_sha256", dataSHA256Hex(href.toUtf8()).toStdString()},
    };
}

std::optional<JsonList> capturedPageLinkRecords(const Json& page)
{
    const QString baseURL = stringValue(page, "source_url");
    const std::optional<UriReference> base = parseUriReference(baseURL);
    if (!base || !base->scheme)
        return JsonList{};
    const QString html = stringValue(page, "html");
    const RegexSearch anchors = regexSearch(kAnchorPattern, html, kPageFlags);
    if (!anchors.complete())
        return anchors.outcome == RegexOutcome::TimedOut ? std::nullopt : std::optional<JsonList>(JsonList{});
    // A step limit hit in one anchor also discards the records already built from earlier ones.
    try {
        return matchRecords(anchors.matches,
                            [&](const RegexMatch& match) { return anchorLinkRecord(match, html, baseURL); });
    } catch (const SavedInputFailure&) {
        return std::nullopt;
    }
}

std::optional<QStringList> capturedPageTitles(const Json& page)
{
    const QString html = stringValue(page, "html");
    const RegexSearch heads = regexSearch(QStringLiteral("<head\\b[^>]*>(.*?)</head\\s*>"), html, kPageFlags);
    if (heads.outcome == RegexOutcome::TimedOut)
        return std::nullopt;
    QStringList titles;
    try {
        // Searching only the head texts keeps out title elements elsewhere, such as those of
        // inline SVG in the body.
        titles = cleanedPatternTexts(firstGroupTexts(heads.matches, html),
                                     QStringLiteral("<title\\b[^>]*>(.*?)</title\\s*>"), kPageFlags);
    } catch (const SavedInputFailure&) {
        return std::nullopt;
    }
    const QString receiptTitle = stringValue(page, "document_title");
    // A title element holding only blanks still adds an empty text, so the receipt's title is not
    // used then.
    if (titles.isEmpty() && !receiptTitle.isEmpty())
        return QStringList{receiptTitle};
    return titles;
}

} // namespace fw
