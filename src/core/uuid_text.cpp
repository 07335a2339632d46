/*
 * Checks the shape by pattern, then the version and variant digits by position.
 */
#include "uuid_text.h"

#include "regex_search.h"

namespace fw {

bool isUUIDText(const QString& text)
{
    return matchesWholeText(
        QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"), text);
}

bool isRandomUUIDText(const QString& text)
{
    // The pattern check comes first, so positions 14 and 19 exist.
    return isUUIDText(text) && text.at(14) == QLatin1Char('4')
        && QStringLiteral("89abAB").contains(text.at(19));
}

} // namespace fw
