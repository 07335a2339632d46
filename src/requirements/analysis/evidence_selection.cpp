/*
 * Compares texts by their normalized words and reads the heading from a block's nested location.
 */
#include "evidence_selection.h"

#include "evidence_primitives.h"

namespace fw {

bool foldedEqual(const QString& left, const QString& right)
{
    return normalizedWords(left) == normalizedWords(right);
}

QString blockHeading(const Json& block)
{
    return stringValue(objectValue(block, "location"), "heading");
}

} // namespace fw
