#pragma once

// One web view of the browser: laid out at 1000 x 800 until a window shows
// it, with page timers running as in a shown view. Everything the program
// injects lives in its own script world (web_runtime.h): a frame agent in
// every frame announces a random token, its address and origin, and runs
// the program's readers in that frame when the main frame relays a
// request.
// Navigation decisions go, as plain values, to one policy function that
// may answer later. Dialogs, prints, notifications, permissions, file
// choosers, HTTP authentication and downloads never reach the student.
// Main thread only.

#include "load_error.h"
#include "script_value.h"

#include "core/json_document.h"
#include "platform/clock.h"

#include <QSize>
#include <QString>
#include <QUrl>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

typedef struct _WebKitWebView WebKitWebView;

namespace fw {

class WebStore;

inline constexpr QSize kWebViewSize{1000, 800};
// How long a navigation the page starts itself (a script's redirect, a
// link the student clicks) may take until its document arrives: as long
// as the program's entry load.
inline constexpr std::chrono::seconds kPageNavigationTimeout{30};

struct NavigationRequest {
    enum class Kind { Navigation, NewWindow, Response };
    Kind kind = Kind::Navigation;
    QUrl url;
    // The address as WebKit spells it, which QUrl's text may not repeat.
    QString urlText;
    std::optional<QString> method; // "GET", "POST", ...; none when the request names none
    int navigationType = -1; // link 0, form 1, back/forward 2, reload 3, resubmit 4, other -1
    bool redirect = false;
    // WebKit names no source frame: the view's main frame stands for it.
    QUrl sourceURL;
    // The main frame had a load in progress when the action arrived.
    bool mainFrameLoading = false;
    bool userGesture = false;
    int statusCode = 0;      // responses only
    bool mainFrame = true;   // responses: whether it is the main frame's document
    bool displayable = true; // responses: WebKit can show the type
};

// Called once for each decision; answer(true) lets it go on, answer(false)
// stops it. A decision that is never answered is stopped when the answer
// is dropped.
using PolicyAnswer = std::function<void(bool allow)>;
using NavigationPolicy = std::function<void(const NavigationRequest&, PolicyAnswer)>;

// A frame that announced itself through its agent.
struct AnnouncedFrame {
    QString token;
    QUrl url;
    QString origin;
    bool operator==(const AnnouncedFrame&) const = default;
};

enum class LoadOutcome { Finished, Failed, TimedOut };

// What WebKit painted of a view's visible region: width x height pixels,
// row by row, each 0xAARRGGBB with its colour premultiplied by its alpha
// (as GDK hands a texture over).
struct ViewPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

class WebView {
public:
    // Each is optional: an empty one is not called.
    struct Callbacks {
        std::function<void(LoadOutcome, const QUrl&)> loadEnded{};
        std::function<void(const AnnouncedFrame&)> frameAnnounced{};
        // A page asks for a new window: the owner returns the popup view,
        // made with popupOf, or nothing to refuse.
        std::function<WebView*(const NavigationRequest&)> createPopup{};
        // The page closed its window.
        std::function<void()> closed{};
        // A new load of the main frame began.
        std::function<void()> navigationStarted{};
        // The server redirected the main frame's load.
        std::function<void()> serverRedirected{};
        // The load failed, before loadEnded reports it.
        std::function<void(const LoadErrorClass&)> loadFailed{};
    };

    WebView(std::shared_ptr<WebStore> store, NavigationPolicy policy, Clock& clock = Clock::current());
    // A view for a window the opener's page opens: same session and web
    // process, the frame agents and the opener's start scripts.
    static std::unique_ptr<WebView> popupOf(const WebView& opener, NavigationPolicy policy);
    ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    // The view's number, never given to another view of this process: a
    // step that waits names its view by it, so that a view made later at a
    // freed view's address is never taken for the one that went.
    std::uint64_t serial() const { return m_serial; }

    // Tests only: while on, views are made in one place kept for them
    // whenever no view holds it, so that a view made after another went
    // takes that view's address, as the allocator may arrange.
    static void reuseOnePlaceForTesting(bool on);
    static void* operator new(std::size_t size);
    static void operator delete(void* place) noexcept;

    void setCallbacks(Callbacks callbacks);
    // Replaces the policy; a view without one stops every navigation.
    void setNavigationPolicy(NavigationPolicy policy);
    // Whether page scripts may open windows without a click.
    void setOpenWindowsAutomatically(bool allowed);
    WebKitWebView* webView() const { return m_view; }
    WebStore& store() const { return *m_store; }
    QUrl currentURL() const;
    bool isLoading() const;
    // Whether any page was ever committed in the view: a view whose loads
    // all failed or timed out shows nothing.
    bool showsPage() const;

    // Loads the address. ignoreCache sends "Cache-Control: no-cache" and
    // "Pragma: no-cache". When its document has not arrived after timeout
    // (on the clock) the load is stopped and reported as failed with
    // timedOutLoadError(), then as TimedOut; a navigation the page starts
    // itself is bounded the same way by kPageNavigationTimeout. What a
    // document loads after it arrived is not.
    void load(const QUrl& url, bool ignoreCache, std::chrono::milliseconds timeout);
    void loadHTML(const QString& html, const QUrl& baseURL);
    void stopLoading();

    // Each call below answers exactly once, on the main thread; when the
    // view goes before WebKit answers, with a failure ("view closed") or no
    // picture. Such an answer arrives after the view is gone: it checks for
    // itself that what it would touch is still there.

    // A function body run with its named arguments (a returned promise is
    // awaited), in the page's world or the program's.
    void callFunction(const QString& body, const Json& arguments, bool programWorld,
                      std::function<void(ScriptResult)> done);
    // An expression's completion value.
    void evaluate(const QString& expression, bool programWorld, std::function<void(ScriptResult)> done);

    // Runs one of the agents' readers in the frame with that token, relayed
    // by the main frame's agent; an error when no answer comes within 15 s.
    void runInFrame(const QString& token, const QString& reader, const Json& arguments,
                    std::function<void(ScriptResult)> done);

    // WebKit's picture of the view's visible region, painted in the page's
    // process from what it would draw on screen (also for a view no window
    // shows); nothing when WebKit paints none or the view is gone by then.
    void pictureVisibleRegion(std::function<void(std::optional<ViewPicture>)> done);

    // The frames whose agents announced themselves since the main frame's
    // load began (the main frame's own among them), at most as many as the
    // main frame's agent relays to; a frame that has gone since no longer
    // answers.
    std::vector<AnnouncedFrame> announcedFrames() const;

    // A user script at document start in the main frame only, in the
    // program's world (the practice platform's sign-in restore).
    void addMainFrameStartScript(const QString& source);

    // The frame agent with its readers, as installed in every view.
    static QString frameAgentScript();

    // The view's state shared with WebKit's callbacks.
    struct Private;

private:
    WebView(std::shared_ptr<WebStore> store, NavigationPolicy policy, Clock& clock, const WebView* opener);

    std::uint64_t m_serial;
    std::shared_ptr<Private> d;
    WebKitWebView* m_view = nullptr;
    std::shared_ptr<WebStore> m_store;
};

} // namespace fw
