#pragma once

// The URL opener of the desktop application: the default browser through
// QDesktopServices (xdg-open on Linux). Lives in its own library because it
// needs Qt GUI, which command-line programs such as the credential broker
// must not link.

#include "url_opener.h"

namespace fw {

class DesktopUrlOpener final : public UrlOpener {
protected:
    bool openAllowedUrl(const QUrl& url) override;
};

} // namespace fw
