#pragma once

// The browser identity of a connection: a stable UUID derived from the
// connection's id and origin, which names its own persistent website data
// (cookies and web storage survive between runs and never mix with another
// connection's) and is written into course-context receipts.

#include "core/json_document.h"

#include <QUuid>

namespace fw {

// The first 16 bytes of SHA-256 over
// "Fernwhistle.AcademicProfile.v1|<id>|<allowed_origin>", unchanged (no
// version or variant bits are set).
QUuid academicProfileIdentifier(const Json& connection);

// Its upper-case hyphenated text, as receipts carry it.
QString academicProfileIdentifierText(const Json& connection);

} // namespace fw
