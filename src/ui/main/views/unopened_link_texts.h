#pragma once

// What a sheet says when no browser opened one of its links: a note, the
// address to copy instead (cut for layout; the whole one is copied) and the
// copy button's label, all empty while every link opened.

#include "core/bilingual_text.h"
#include "core/display_text.h"
#include "platform/url_opener.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

#include <functional>

namespace fw {

inline QString unopenedLinkNote(const QUrl& url)
{
    return url.isEmpty() ? QString()
                         : bilingualText(u"没有打开浏览器。可以复制下面的地址，在浏览器中打开。",
                                         u"No browser opened. Copy the address below and open it in a browser.");
}

inline QString unopenedLinkAddress(const QUrl& url)
{
    // A hostile document can make the address enormous.
    return url.isEmpty() ? QString() : displayText(url.toString(QUrl::FullyEncoded), 2000);
}

inline QString copyAddressLabel(const QUrl& url)
{
    return url.isEmpty() ? QString() : bilingualText(u"复制地址", u"Copy address");
}

// Hands the link to the browser; when none takes it, now or when the
// launcher ends in failure, `offer` gets the address (an empty one when it
// opened). A late failure counts only while `stillShowing` says the sheet
// shows what it showed at the press.
inline void openLinkOrOfferAddress(const QUrl& url, LinkSchemes schemes, std::function<bool()> stillShowing,
                                   std::function<void(const QUrl&)> offer)
{
    const bool started = UrlOpener::current().openExternalUrl(url, schemes, [stillShowing, offer, url] {
        if (stillShowing())
            offer(url);
    });
    offer(started ? QUrl() : url);
}

inline void copyLinkAddress(const QUrl& url)
{
    if (!url.isEmpty())
        QGuiApplication::clipboard()->setText(url.toString(QUrl::FullyEncoded));
}

} // namespace fw
