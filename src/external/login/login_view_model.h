#pragma once

// What the login window's views read of the sign-in's browser and the
// operations its buttons call. The views only read this state and call
// these operations; the browser lives in the connection controller.

#include <QString>

#include <functional>
#include <vector>

typedef struct _GtkWidget GtkWidget;

namespace fw {

class LoginViewModel {
public:
    virtual ~LoginViewModel() = default;

    virtual QString sourcePlatform() const = 0;
    virtual QString courseCode() const = 0;
    virtual QString message() const = 0;
    virtual bool canRememberLogin() const = 0;
    virtual bool rememberingLogin() const = 0;
    virtual bool requiresCanvasEntry() const = 0;
    virtual bool checking() const = 0;
    // Every web view of the browser, the main one first, and the one to show.
    virtual std::vector<GtkWidget*> webViews() const = 0;
    virtual GtkWidget* selectedWebView() const = 0;
    // Whether the shown web view shows the student a page (its document
    // parsed, its head's style sheets arrived, something drawn in its
    // body): "连接" asks about the page only then. Answers once, later or
    // at once.
    virtual void checkPageShown(std::function<void(bool shown)> answer) = 0;

    virtual void rememberLogin() = 0;
    virtual void reopenOfficialEntry() = 0;
    virtual void startInspection() = 0;
    // "连接" with no page shown: the browser says no student page was reached.
    virtual void reportNoPageShown() = 0;

    // Set by the view: called after any of the state above changed.
    std::function<void()> changed;
};

} // namespace fw
