#include "gated_url_opener.h"

namespace fw {

bool GatedUrlOpener::openAllowedUrl(const QUrl& url, OpenFailed failed)
{
    if (!m_writesEnabled || !m_writesEnabled())
        return false;
    // The caller's scheme rule already held; the desktop opener's own check
    // only needs to let that scheme through.
    return m_desktop.openExternalUrl(url, LinkSchemes::HttpsOrHttp, std::move(failed));
}

} // namespace fw
