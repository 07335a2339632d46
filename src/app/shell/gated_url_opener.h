#pragma once

#include "platform/desktop_url_opener.h"

#include <functional>

namespace fw {

// The desktop application's link opener: the default browser, but only
// while the project may be written to. A read-only or offline preview
// discards every link a view tries to open.
class GatedUrlOpener final : public UrlOpener {
public:
    explicit GatedUrlOpener(std::function<bool()> writesEnabled) : m_writesEnabled(std::move(writesEnabled)) {}

protected:
    bool openAllowedUrl(const QUrl& url, OpenFailed failed) override;

private:
    std::function<bool()> m_writesEnabled;
    DesktopUrlOpener m_desktop;
};

} // namespace fw
