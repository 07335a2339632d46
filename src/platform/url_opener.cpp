#include "url_opener.h"

#include <atomic>

namespace fw {
namespace {

class RefusingUrlOpener final : public UrlOpener {
protected:
    bool openAllowedUrl(const QUrl&, OpenFailed) override { return false; }
};

RefusingUrlOpener& refusingOpener()
{
    static RefusingUrlOpener opener;
    return opener;
}

std::atomic<UrlOpener*> installedOpener{nullptr};

} // namespace

bool isOpenableUrl(const QUrl& url, LinkSchemes schemes)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    // QUrl keeps the scheme in lower case, so "HTTPS:" from a document has
    // already been refused by the text rules of the views; here it would
    // read as "https".
    const QString scheme = url.scheme();
    if (scheme == u"https")
        return true;
    return schemes == LinkSchemes::HttpsOrHttp && scheme == u"http";
}

bool UrlOpener::openExternalUrl(const QUrl& url, LinkSchemes schemes, OpenFailed failed)
{
    if (!isOpenableUrl(url, schemes))
        return false;
    return openAllowedUrl(url, std::move(failed));
}

UrlOpener& UrlOpener::current()
{
    UrlOpener* opener = installedOpener.load();
    return opener ? *opener : refusingOpener();
}

void UrlOpener::install(UrlOpener* opener)
{
    installedOpener.store(opener);
}

} // namespace fw
