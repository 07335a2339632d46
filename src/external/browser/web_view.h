#pragma once

// One web view of the browser: never shown, laid out at 1000 x 800, with
// page timers running as in a shown view. Everything the program injects
// lives in its own script world (web_runtime.h): a frame agent in every
// frame announces a random token, its address and origin, and runs the
// program's readers in that frame when the main frame relays a request.
// Navigation decisions go, as plain values, to one policy function that
// may answer later. Dialogs, prints, notifications, permissions, file
// choosers, HTTP authentication and downloads never reach the student.
// Main thread only.

#include "script_value.h"

#include "core/json_document.h"
#include "platform/clock.h"

#include <QSize>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

typedef struct _WebKitWebView WebKitWebView;

namespace fw {

class WebStore;

inline constexpr QSize kWebViewSize{1000, 800};

struct NavigationRequest {
    enum class Kind { Navigation, NewWindow, Response };
    Kind kind = Kind::Navigation;
    QUrl url;
    QString method;          // "GET", "POST", ...; empty for a response
    int navigationType = -1; // link 0, form 1, back/forward 2, reload 3, resubmit 4, other -1
    bool redirect = false;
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

class WebView {
public:
    struct Callbacks {
        std::function<void(LoadOutcome, const QUrl&)> loadEnded;
        std::function<void(const AnnouncedFrame&)> frameAnnounced;
    };

    WebView(std::shared_ptr<WebStore> store, NavigationPolicy policy, Clock& clock = Clock::current());
    ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    void setCallbacks(Callbacks callbacks);
    // Whether page scripts may open windows without a click.
    void setOpenWindowsAutomatically(bool allowed);
    WebKitWebView* webView() const { return m_view; }
    WebStore& store() const { return *m_store; }
    QUrl currentURL() const;
    bool isLoading() const;

    // Loads the address. ignoreCache sends "Cache-Control: no-cache" and
    // "Pragma: no-cache"; after timeout (on the clock) the load is stopped
    // and reported as TimedOut.
    void load(const QUrl& url, bool ignoreCache, std::chrono::milliseconds timeout);
    void loadHTML(const QString& html, const QUrl& baseURL);
    void stopLoading();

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

    // A user script at document start in the main frame only, in the
    // program's world (the practice platform's sign-in restore).
    void addMainFrameStartScript(const QString& source);

    // The frame agent with its readers, as installed in every view.
    static QString frameAgentScript();

    // The view's state shared with WebKit's callbacks.
    struct Private;

private:
    std::shared_ptr<Private> d;
    WebKitWebView* m_view = nullptr;
    std::shared_ptr<WebStore> m_store;
};

} // namespace fw
