#pragma once

// Whether a web view shows the student a page, judged by what WebKit drew:
// a document committed in the view, and WebKit's own picture of the view's
// visible region is not one flat colour. WebKit paints nothing while a
// style sheet or a script of the page's head is on its way, so such a page
// is a white picture whatever its markup holds; and whatever WebKit draws
// (shadow roots, frames of any origin, pictures set by style sheets, SVG
// documents, canvases, boxes laid under a text) is in the picture as the
// student sees it, with no rule of the program's own about how it is made.
//
// "One flat colour" allows what the student cannot tell apart: the
// picture's most common colour is its background, a pixel counts as seen
// only when its luminance contrast with that background is at least
// kSeenContrast, and the page is drawn once kSeenPixels pixels are seen.

#include "web_view.h"

#include "platform/clock.h"

#include <chrono>
#include <functional>

namespace fw {

// How long the page may take to be pictured; WebKit paints the picture in
// the page's own process, so a page too busy to be painted (its script
// never yields) shows the student nothing usable either.
inline constexpr std::chrono::seconds kShownPageCheckTimeout{5};

// How often a page that was found showing nothing is pictured again while
// the window says so, so that the notice goes once the page draws.
inline constexpr std::chrono::seconds kShownPageRecheckInterval{2};

// The luminance contrast ratio (1 for one colour, 21 for black on white)
// from which a pixel stands out from the background. Light grey print on
// white (#ccc, 1.6:1) is still read; grey on a grey of nearly the same
// lightness (1.2:1 to 1.3:1) is not. A letter's edge pixels mix its colour
// with the background and fall below the ratio, but its strokes reach it:
// so a text counts by its strokes, and a text too faint to reach the ratio
// anywhere counts as nothing.
inline constexpr double kSeenContrast = 1.5;
// At least as many seen pixels as one small letter covers: a stray pixel
// (a one-pixel box that hides a text) is nothing to read.
inline constexpr int kSeenPixels = 64;

// Whether the picture shows something, by the rule above.
bool pictureShowsSomething(const ViewPicture& picture);

// Pictures the view's visible region and answers exactly once on the main
// thread: false at once when no document ever committed, false when WebKit
// gives no picture, the view goes before it does, or none comes within
// kShownPageCheckTimeout on the clock.
void checkShownPage(WebView& view, Clock& clock, std::function<void(bool shown)> answer);

} // namespace fw
