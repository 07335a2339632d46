/*
 * Lists the saved file paths a profile names, keeping one entry per review input so positions
 * still match, with the identity path last.
 */
#include "requirement_document_basics.h"

namespace fw {

QStringList reviewInputReadPaths(const Json& profile)
{
    QStringList paths;
    for (const Json& input : dictionaryArrayValue(profile, "review_inputs"))
        paths.append(stringValue(input, "receipt_read"));
    const QString identities = stringValue(profile, "schedule_identity_read");
    if (!identities.isEmpty())
        paths.append(identities);
    return paths;
}

} // namespace fw
