#pragma once

// Whether an official schedule row and a native Canvas quiz are proven to be
// the same object. The saved formal source identities file records both
// identities; the profile's schedule relations name the pairs. Each pair is
// checked against the saved evidence: the official page itself was read,
// the row exists in the saved official text, and the row's link leads
// exactly to that quiz. The link record says what is verified; it never
// carries a completion from the quiz to the row and claims nothing about
// the student.

#include "core/json_document.h"
#include "platform/read_error.h"

#include <QDateTime>
#include <QString>

namespace fw {

// One identity link per schedule relation, in relation order; none (and no
// file read) when the profile names no identities file. Fails with the
// corrupt-file error (259) for a file that is not the pinned, current
// identities document, a relation whose rows are missing, repeated or of the
// wrong type, or a receipt that contradicts its pin; path (257), read and
// JSON errors, and failures of the saved review input reader, pass through.
ReadResult<JsonList> formalSourceIdentityLinks(const QString& requirementRoot, const Json& profile,
                                               const QDateTime& referenceTime);

} // namespace fw
