#pragma once

// What a view says when no browser opened one of its links: a note, the
// address to copy instead (cut for layout; the whole one is copied) and the
// copy button's label, all empty while every link opened. Every link to an
// outside page goes through openLinkOrOfferAddress, most through
// UnopenedLink, so that the student always learns the address.

#include "core/bilingual_text.h"
#include "core/display_text.h"
#include "platform/url_opener.h"
#include "ui/main/link_rules.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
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
// shows what it showed at the press. Whether the opening started.
inline bool openLinkOrOfferAddress(const QUrl& url, LinkSchemes schemes, std::function<bool()> stillShowing,
                                   std::function<void(const QUrl&)> offer)
{
    const bool started = UrlOpener::current().openExternalUrl(url, schemes, [stillShowing, offer, url] {
        if (stillShowing())
            offer(url);
    });
    offer(started ? QUrl() : url);
    return started;
}

inline void copyLinkAddress(const QUrl& url)
{
    if (!url.isEmpty())
        QGuiApplication::clipboard()->setText(url.toString(QUrl::FullyEncoded));
}

// The link of a view that no browser opened, and where in the view it was
// pressed (a key of the view's own), so that the note stands under that
// link alone. A view model keeps one and shows note(), address() and
// copyLabel() where place() names.
class UnopenedLink {
public:
    // Hands the link pressed at `place` to the browser. `changed` runs each
    // time what the view offers changes: at once (a link that opened takes
    // back an older offer; one that could not start offers its address) or
    // when the launcher ends in failure. `owner` holds this object: a late
    // failure after it is gone, or after withdraw(), shows nothing. Whether
    // the opening started.
    bool open(QObject* owner, const QUrl& url, LinkSchemes schemes, const QString& place,
              std::function<void()> changed)
    {
        const QPointer<QObject> guard(owner);
        const int showing = m_showing;
        return openLinkOrOfferAddress(
            url, schemes, [this, guard, showing] { return guard && m_showing == showing; },
            [this, guard, place, changed = std::move(changed)](const QUrl& unopened) {
                if (guard && offer(unopened, place) && changed)
                    changed();
            });
    }

    // open() for the link at `place`, as a way to open pages for the helpers
    // that choose a link's schemes themselves. Used while this object lives.
    OpenPage opener(QObject* owner, const QString& place, std::function<void()> changed)
    {
        return [this, owner, place, changed = std::move(changed)](const QUrl& url, LinkSchemes schemes) {
            return open(owner, url, schemes, place, changed);
        };
    }

    // What the view shows has changed (another record, a closed sheet): any
    // offer goes, and so does any failure still to be reported. True when an
    // offer went.
    bool withdraw()
    {
        ++m_showing;
        return offer(QUrl(), QString());
    }

    // "" while every link opened.
    const QString& place() const { return m_place; }
    QString note() const { return unopenedLinkNote(m_url); }
    QString address() const { return unopenedLinkAddress(m_url); }
    QString copyLabel() const { return copyAddressLabel(m_url); }
    void copy() const { copyLinkAddress(m_url); }

private:
    bool offer(const QUrl& url, const QString& place)
    {
        const QString at = url.isEmpty() ? QString() : place;
        if (url == m_url && at == m_place)
            return false;
        m_url = url;
        m_place = at;
        return true;
    }

    QUrl m_url;
    QString m_place;
    // Counts the view's showings: a failure reported late belongs to one.
    int m_showing = 0;
};

// What a view model that offers a link no browser opened shows its view:
// the model derives from this beside its QObject base, names these getters
// in its properties and keeps a one-line copyUnopenedLinkAddress() of its
// own for QML to call.
class OffersUnopenedLink {
public:
    QString unopenedLinkPlace() const { return m_unopenedLink.place(); }
    QString unopenedLinkNote() const { return m_unopenedLink.note(); }
    QString unopenedLinkAddress() const { return m_unopenedLink.address(); }
    QString copyAddressLabel() const { return m_unopenedLink.copyLabel(); }

protected:
    // The link no browser opened, until the view shows something else.
    UnopenedLink m_unopenedLink;
};

} // namespace fw
