#pragma once

#include <QHash>
#include <QSet>
#include <QString>

namespace fw {

struct RequirementSectionValue;

// Cuts every list of the section to the rows the student asked for (the
// count in `shown` under the list's key, twenty by default) and notes in
// `withMore` each list that keeps rows back. A list is keyed by the view
// that shows it, so a republished document finds its count again.
void boundSectionLists(RequirementSectionValue& section, const QHash<QString, int>& shown, QSet<QString>& withMore);

} // namespace fw
