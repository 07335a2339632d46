#pragma once

// A saved direct source review was made against the document as it stood
// then. Its saved view, a small pinned file under the requirement root,
// records which automatic source reviews, source health entries and source
// attributes the review saw; the review is validated against the current
// document narrowed to that view.

#include "core/json_document.h"

#include <QString>

namespace fw {

// The current document when the read and pin texts are both empty;
// otherwise a copy of it whose automatic source reviews, source health and
// source attributes are the view's lists and whose saved source reviews are
// those the view's automatic source reviews cite. Throws PlatformError: the
// path guard's no-permission error (257) for a path outside the root, the
// reader's error for an unreadable file, the JSON error for bytes that are
// not JSON, and the corrupt-file error (259) for every other refusal. The
// caller's document is never changed.
Json validateSavedDirectSourceView(const QString& root, const Json& document, const QString& readPath,
                                   const QString& pin);

} // namespace fw
