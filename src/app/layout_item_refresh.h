#pragma once

namespace fw {

// Qt 6.4's layouts forget a child taken out of them only at their next
// polish. When such a child is deleted first and a parent then lays the
// layout out before its polish (a resize, or a parent polished earlier in
// the same frame), the layout measures the deleted item and the window
// crashes. A language switch or a sync that rebuilds a list removes
// hundreds of rows at once, so this happened a few seconds after one. From
// this call on, before an item that left the scene is deleted, every
// layout of the application's windows that is waiting for its polish reads
// its children again.
void installLayoutItemRefresh();

} // namespace fw
