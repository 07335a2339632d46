/*
 * Passes each link to the caller's opener together with its fixed scheme rule.
 */
#include "link_actions.h"

namespace fw {

bool openSourceLink(const OpenPage& open, const QUrl& url)
{
    return open(url, LinkSchemes::HttpsOnly);
}

bool openCanvasLink(const OpenPage& open, const QUrl& url)
{
    return open(url, LinkSchemes::HttpsOrHttp);
}

} // namespace fw
