#pragma once

// Which requirement item owns a requirement stated inside a downloaded
// document. The only tie is the course pages' links: the page quoting the
// item's accepted name links to a second page, which links to the document
// holding the requirement. Exactly one such verified two-hop chain names
// the owner; none, or more than one, leaves the requirement unowned.

#include "core/json_document.h"
#include "evidence_selection.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace fw {

struct LinkedCoverageOwner {
    std::optional<QString> ownerName;
    QStringList ownerIDs;
    // {member_name_evidence, assignment_link, resource_download_link}
    JsonList ownershipEvidence;
};

// `fresh` is the source context freshness test bound to the build's
// captured blocks, document and instant. Never throws.
LinkedCoverageOwner linkedCoverageOwner(const Json& document, const JsonList& capturedBlocks,
                                        const Json& requirementEvidence, const QString& courseID,
                                        const LocateBlock& fresh);

} // namespace fw
