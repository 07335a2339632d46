#pragma once

// The URL opener of the desktop application: the default browser through
// xdg-open, started with the user's own file-creation mask. Lives in its own
// library so that command-line programs such as the credential broker never
// link it.

#include "url_opener.h"

namespace fw {

class DesktopUrlOpener final : public UrlOpener {
protected:
    bool openAllowedUrl(const QUrl& url, OpenFailed failed) override;
};

} // namespace fw
