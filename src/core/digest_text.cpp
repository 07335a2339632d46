/*
 * Checks the length first, then each character; uppercase A to F is refused.
 */
#include "digest_text.h"

namespace fw {

bool isSHA256HexText(const QString& text)
{
    if (text.size() != 64)
        return false;
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

} // namespace fw
