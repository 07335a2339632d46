// Whether the login window's page is on show, and the notice that no
// student page was reached: put up when "连接" or the page timer finds
// nothing drawn, and taken down again as soon as the page is found drawn
// (a style sheet that came late, a script that was busy), while nothing
// else has spoken since.
#include "external_browser.h"

#include "shown_page_check.h"

#include "core/json_document.h"

namespace fw {

bool ExternalBrowser::showsPage() const
{
    const WebView* shown = m_activeWeb ? m_activeWeb : m_web.get();
    return shown && shown->showsPage();
}

void ExternalBrowser::checkPageShown(std::function<void(bool shown)> answer)
{
    WebView& shown = m_activeWeb ? *m_activeWeb : *m_web;
    const WebViewId pictured = idOf(shown);
    std::weak_ptr<bool> alive = m_alive;
    checkShownPage(shown, m_clock, [this, alive, pictured, answer = std::move(answer)](bool seen) {
        if (!alive.lock())
            return;
        // The picture is of the page on show when it was asked for: of a
        // window that has closed since, or that another window has taken
        // the place of, it says nothing about what the student sees now. A
        // drawn picture only comes from a view that is still there.
        if (seen && pictured != idOf(m_activeWeb ? *m_activeWeb : *m_web))
            seen = false;
        if (seen)
            withdrawNoPageNotice();
        answer(seen);
    });
}

void ExternalBrowser::reportNoPageShown()
{
    if (m_checking || m_finished)
        return;
    recordDiagnostic(QStringLiteral("platform_page_not_reached"), nullptr, Json::object());
    // Told again over the same notice, it still replaces what it first did.
    const NoPageNotice before = noPageNoticeStands()
        ? *m_noPageNotice
        : NoPageNotice{QString(), m_message, m_requiresCanvasEntry};
    setMessage(pageNotReachedMessage());
    setRequiresCanvasEntry(true);
    m_noPageNotice = NoPageNotice{m_message, before.replaced, before.replacedCanvasEntry};
    recheckNoPageLater();
}

bool ExternalBrowser::noPageNoticeStands() const
{
    return m_noPageNotice && !m_checking && !m_finished && m_requiresCanvasEntry
        && m_message == m_noPageNotice->shown;
}

void ExternalBrowser::recheckNoPageLater()
{
    // One round of pictures at a time: a notice told again starts afresh.
    const int round = ++m_noPageRecheckRound;
    after(kShownPageRecheckInterval, [round](ExternalBrowser& self) {
        if (round != self.m_noPageRecheckRound || !self.noPageNoticeStands())
            return;
        self.checkPageShown([&self, round](bool shown) {
            if (!shown && round == self.m_noPageRecheckRound && self.noPageNoticeStands())
                self.recheckNoPageLater();
        });
    });
}

void ExternalBrowser::withdrawNoPageNotice()
{
    const bool stands = noPageNoticeStands();
    const auto notice = std::exchange(m_noPageNotice, std::nullopt);
    if (!stands)
        return;
    setMessage(notice->replaced);
    setRequiresCanvasEntry(notice->replacedCanvasEntry);
}

void ExternalBrowser::reportPageStillWhite()
{
    // A load that failed or timed out has said so already, with the way
    // back; a check under way speaks for itself.
    const auto told = [this] { return m_checking || m_finished || m_requiresCanvasEntry; };
    if (told())
        return;
    checkPageShown([this, told](bool shown) {
        if (!shown && !told())
            reportNoPageShown();
    });
}

QString ExternalBrowser::pageNotReachedMessage() const
{
    // Offline, Canvas is no nearer than the platform: the network message
    // stays until something loads again.
    if (m_offline)
        return QStringLiteral("当前无网络，请联网后重新打开平台。");
    return QStringLiteral("尚未进入平台学生页面。请在 Canvas 页面打开 ") + stringValue(m_connection, "source_platform")
        + QStringLiteral("（如有“Load in a new window”，请先点击它），再点连接。");
}

} // namespace fw
