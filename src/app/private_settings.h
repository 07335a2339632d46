#pragma once

namespace fw {

// Makes the preferences file and its folder private. New ones already are
// (the process creates every file private); this narrows a file that an
// earlier version left readable by everyone. Needs the application's
// organisation and name to be set.
void makeSettingsFilePrivate();

} // namespace fw
