#include "link_actions.h"

#include "platform/url_opener.h"

namespace fw {

bool openSourceLink(const QUrl& url)
{
    return UrlOpener::current().openExternalUrl(url, LinkSchemes::HttpsOnly);
}

bool openCanvasLink(const QUrl& url)
{
    return UrlOpener::current().openExternalUrl(url, LinkSchemes::HttpsOrHttp);
}

} // namespace fw
