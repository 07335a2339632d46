#pragma once

// Which requirement document the student sees after a read refresh. The
// engine writes each refresh as a new generation and points at the one to
// show; the generation is shown only when the pointer and the generation
// prove to be a faithful successor of the saved base that differs only in
// the refreshed source. Otherwise the saved document stays, marked so the
// refreshed source's candidates no longer count as current. Reads only.

#include "core/json_document.h"

#include <QDateTime>
#include <QString>

namespace fw {

// The document unchanged (no refresh set up, or no pointer yet), the
// document rebuilt from the displayed generation, or the document marked
// invalid. Never throws.
Json applyReadRefreshDisplayTransaction(const QString& project, const Json& document, const QDateTime& referenceTime);

// The text shown beside the refresh controls for the document's refresh state.
QString refreshStateLabel(const Json& document);

} // namespace fw
