#pragma once

// Texts that Qt's own controls show, such as the buttons of the window's
// own open dialog ("Open", "Cancel") and its "File name" and "Filter"
// labels, in the interface language. Qt brings no Chinese for them on this
// system; the few that our windows show are kept here.

class QQmlEngine;

namespace fw {

// Installs the translator for the application once (further calls do
// nothing) and has the engine's texts follow a change of the interface
// language.
void installQtTexts(QQmlEngine& engine);

} // namespace fw
