#pragma once

// Whether a web view shows the student a page: its document committed and
// parsed, the style sheets of its head arrived (WebKit draws nothing
// before), and some text or picture of its body drawn with an area. A
// page that is white for want of a style sheet or a script that never
// comes, or whose body holds nothing to see, is no page to ask about.

#include "script_value.h"
#include "web_view.h"

#include "platform/clock.h"

#include <chrono>
#include <functional>

namespace fw {

// How long the page may take to answer; a page too busy to answer (its
// script never yields) shows the student nothing usable either.
inline constexpr std::chrono::seconds kShownPageCheckTimeout{5};

// Reads the check script's answer; anything but a full report is no page.
bool reportsShownPage(const ScriptResult& answer);

// Asks the view's main frame, in the program's script world, and answers
// once on the main thread: false at once when no document ever committed,
// false when the page gives no answer within kShownPageCheckTimeout on the
// clock.
void checkShownPage(WebView& view, Clock& clock, std::function<void(bool shown)> answer);

} // namespace fw
