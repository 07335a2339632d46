#pragma once

// The official course pages saved under the requirement root, admitted only
// when every pin agrees: the document's fingerprint and the profile's pin
// of the receipt, then the document's fingerprint and the receipt's pin of
// the page. A page that does not prove itself is left out; only unsafe
// paths, unreadable pinned files and receipts that are not JSON end the
// whole read, so a damaged root never yields half-checked pages.

#include "core/json_document.h"
#include "platform/read_error.h"

#include <QString>

namespace fw {

// One record {source_url, raw_capture_sha256, html, course_id,
// document_title} per admitted source of the profile, in the profile's
// order. The HTML is the page's bytes decoded losslessly, so it hashes back
// to its pin.
ReadResult<JsonList> readSavedOfficialText(const QString& root, const Json& requirementsDocument);

} // namespace fw
