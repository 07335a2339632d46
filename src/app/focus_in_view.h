#pragma once

#include <QtGlobal>

namespace fw {

// A control that Tab or Shift+Tab (or a shortcut) gives the keyboard focus
// scrolls into view, in every window of the program: each scrolling view
// around it (a ScrollView's flickable, a list), innermost first, moves just
// enough that the whole control shows, with a small margin where there is
// room. Pages need no code of their own. A click does not scroll: the
// control is already where the pointer is. Installed once for the whole
// application (further calls do nothing).
void installFocusInView();

// Along one axis of a scrolling view: the content offset at which the item,
// spanning [itemStart, itemEnd) in content coordinates, shows in a view of
// `viewLength` now at `offset`, keeping `margin` to the view's edges where
// it fits, without leaving [minOffset, maxOffset]. An item that shows
// already keeps the offset; one larger than the view shows its start,
// unless it already fills the view.
qreal offsetShowing(qreal offset, qreal viewLength, qreal itemStart, qreal itemEnd, qreal margin, qreal minOffset,
                    qreal maxOffset);

} // namespace fw
