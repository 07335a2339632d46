#include "desktop_url_opener.h"

#include <QDesktopServices>

namespace fw {

bool DesktopUrlOpener::openAllowedUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace fw
