#pragma once

namespace fw {

// Gives Qt Quick's scroll bars an accessible value: how far the view is
// scrolled, 0 to 100 percent, which screen readers can also set. Qt Quick
// reads a scroll bar's value from a "value" property it does not have, so
// every scroll bar reported 0. Call once QML has loaded (the factory is then
// asked before Qt Quick's own).
void installScrollBarAccessibility();

} // namespace fw
