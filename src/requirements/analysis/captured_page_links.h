#pragma once

// What a saved official page says about itself when read again: the link
// records of its anchors (visible text, the text before it, the resolved
// target and its pin) and its titles. Pure; nothing here reads a file.

#include "core/json_document.h"
#include "core/regex_search.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace fw {

// Case-insensitive, "." matching line breaks. Group 2 is the target, group 3
// the anchor's inner HTML.
inline const QString kAnchorPattern =
    QStringLiteral("<a\\b[^>]*\\bhref\\s*=\\s*([\"'])(.*?)\\1[^>]*>(.*?)</a\\s*>");

// {text, prefix_text, href, href_target_sha256} of one anchor match over
// the page's HTML resolved against the page's URL; nothing for a group that
// cannot be located, a target that does not resolve, or a scheme other than
// exactly "https" or "http". Throws SavedInputFailure when a tag search runs
// out of its step limit.
std::optional<Json> anchorLinkRecord(const RegexMatch& match, const QString& html, const QString& baseURL);

// The link records of every anchor of the page, in document order. An empty
// list when the page's `source_url` is not an absolute URL; nothing when a
// search ran out of its step limit, because a list missing an anchor would
// make a repeated link look unique.
std::optional<JsonList> capturedPageLinkRecords(const Json& page);

// The cleaned texts of the title elements inside head elements, in order;
// when there are none, the receipt's `document_title` (as stored) if it is
// not empty. Nothing when a search ran out of its step limit: a page whose
// titles could not be read must not fall back to the receipt's title.
std::optional<QStringList> capturedPageTitles(const Json& page);

} // namespace fw
