#pragma once

// Opening links in the user's default browser. Every link the program
// offers comes from a document, a page or the engine, so the opener is the
// last gate: it opens only web addresses of an allowed scheme (https, and
// http only where the caller explicitly allows it) and refuses everything
// else (file:, javascript:, custom schemes), whatever its caller checked.

#include <QUrl>

#include <functional>

namespace fw {

enum class LinkSchemes {
    HttpsOnly,
    HttpsOrHttp,
};

// Whether the URL may be opened: valid, with a host, and a scheme of the set.
bool isOpenableUrl(const QUrl& url, LinkSchemes schemes = LinkSchemes::HttpsOnly);

class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // Called from the event loop when the platform reports, after the
    // opening started, that no browser took the URL.
    using OpenFailed = std::function<void()>;

    // Opens the URL when isOpenableUrl allows it; false when it was refused
    // or the platform could not start opening it. `failed` hears of a
    // failure that only shows later; it is never called after false.
    bool openExternalUrl(const QUrl& url, LinkSchemes schemes = LinkSchemes::HttpsOnly, OpenFailed failed = {});

    // The process-wide opener. Until the application installs the desktop
    // opener at start-up, every link is refused.
    static UrlOpener& current();
    // Installs an opener (not owned); nullptr restores the refusing one.
    static void install(UrlOpener* opener);

protected:
    // Called only with URLs that passed the scheme check.
    virtual bool openAllowedUrl(const QUrl& url, OpenFailed failed) = 0;
};

} // namespace fw
