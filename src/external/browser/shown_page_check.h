#pragma once

// Whether a web view shows the student a page: its document committed and
// parsed, the style sheets of its head no longer on their way (WebKit
// draws nothing before; one that failed is not waited for), and some
// picture of its body, or some text or canvas in colours that differ from
// what is behind them, drawn with an area. A frame draws what its own
// document draws: one of the page's origin is read with the page, one of
// another origin is asked through its agent. A page that is white for
// want of a style sheet or a script that never comes, or whose body holds
// nothing to see, is no page to ask about.
//
// What a page draws is judged from its elements, not its pixels: a text is
// compared with the backgrounds of its ancestors, not with a box some
// position laid under it, and when a page shows another origin's frame, a
// drawing frame of that origin counts even if the page keeps that one out
// of sight and shows an empty one.

#include "script_value.h"
#include "web_view.h"

#include "platform/clock.h"

#include <chrono>
#include <functional>

namespace fw {

// How long the page may take to answer; a page too busy to answer (its
// script never yields) shows the student nothing usable either.
inline constexpr std::chrono::seconds kShownPageCheckTimeout{5};

// One document's answer to the check script, in the window or in a frame.
struct ShownPageReport {
    // Parsed, its head's sheets in, something drawn: on show.
    bool shown = false;
    // Parsed and its sheets in, but nothing drawn outside frames of another
    // origin, of which it shows this many.
    int unreadFrames = 0;
};

// Reads the check script's answer; anything but a full report is no page.
ShownPageReport readShownPageReport(const ScriptResult& answer);

// Asks the view's main frame, in the program's script world, and, when it
// shows nothing but frames of another origin, the frames the view's
// agents announced; answers once on the main thread: false at once when no
// document ever committed, false when no answer says "shown" within
// kShownPageCheckTimeout on the clock.
void checkShownPage(WebView& view, Clock& clock, std::function<void(bool shown)> answer);

} // namespace fw
