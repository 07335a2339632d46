#include "desktop_url_opener.h"

#include "detached_launch.h"
#include "secure_file.h"

namespace fw {

bool DesktopUrlOpener::openAllowedUrl(const QUrl& url, OpenFailed failed)
{
    // xdg-open is what QDesktopServices runs on Linux; started ourselves,
    // the browser gets the user's own file-creation mask rather than the
    // private one this program works under. Any status but 0 means no
    // browser took the address.
    return launchDetached(QStringLiteral("xdg-open"), {QString::fromUtf8(url.toEncoded())}, userFileCreationMask(),
                          [failed = std::move(failed)](bool succeeded) {
                              if (!succeeded && failed)
                                  failed();
                          });
}

} // namespace fw
