#include "desktop_url_opener.h"

#include "detached_launch.h"
#include "secure_file.h"

namespace fw {

bool DesktopUrlOpener::openAllowedUrl(const QUrl& url)
{
    // xdg-open is what QDesktopServices runs on Linux; started ourselves,
    // the browser gets the user's own file-creation mask rather than the
    // private one this program works under.
    return launchDetached(QStringLiteral("xdg-open"), {QString::fromUtf8(url.toEncoded())}, userFileCreationMask());
}

} // namespace fw
