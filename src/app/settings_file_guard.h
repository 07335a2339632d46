#pragma once

namespace fw {

// Qt reads the preferences file whole and blocking the first time any
// setting is touched: a FIFO in its place would hang the program at launch,
// a link to an endless device would fill memory. When the file is there
// but is no regular file of reasonable size, this run keeps its preferences
// in a private temporary folder instead and leaves the file untouched.
// Call once, after the application's organisation and name are set and
// before the first QSettings is made.
void guardSettingsFile();

} // namespace fw
