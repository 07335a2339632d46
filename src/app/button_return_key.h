#pragma once

namespace fw {

// Enter and Return press the focused button of any window of the program,
// as Space does: Qt Quick's buttons answer Space only on Linux, while the
// desktop's own programs also take Return. Installed once for the whole
// application (further calls do nothing), so every button, row and toggle
// of every view answers without code of its own.
void installButtonReturnKey();

} // namespace fw
