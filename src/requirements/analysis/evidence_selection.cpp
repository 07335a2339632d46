#include "evidence_selection.h"

namespace fw {

QString foldedText(const QString& text)
{
    return text.simplified().toLower();
}

bool foldedEqual(const QString& left, const QString& right)
{
    return foldedText(left) == foldedText(right);
}

QString blockHeading(const Json& block)
{
    return stringValue(objectValue(block, "location"), "heading");
}

} // namespace fw
