#pragma once

namespace fw {

// The menu bar from the keyboard, as in the desktop's other programs: F10
// highlights the first title without opening its menu (and closes an open
// menu, or leaves the titles); Left and Right then move along the titles,
// and Down, Return or Space opens the highlighted one at its first item, so
// no single key after F10 runs a command. With a menu open, Left and Right
// go to the neighbouring menu, whose first item is then highlighted, as it
// is when Alt and a title's mnemonic open a menu. Qt Quick's menu bar does
// the rest: Up and Down move between items, Space (and Return, through the
// button Return key) runs one, Escape closes the menu and gives the focus
// back to the control that had it. Installed once
// for the whole application (further calls do nothing); windows without a
// menu bar are left alone.
void installMenuBarKeys();

} // namespace fw
