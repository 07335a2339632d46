#pragma once

// Starts a program that must outlive us and is not ours to confine (the
// user's browser through xdg-open): detached into its own session, with the
// given file-creation mask. QProcess::startDetached cannot set the mask, and
// this process runs with 077, which a browser started fresh would otherwise
// keep for every download.

#include <QString>
#include <QStringList>

namespace fw {

// The program is a path or a name looked up in PATH. True once the program
// has been executed; false when it cannot be found or started.
bool launchDetached(const QString& program, const QStringList& arguments, unsigned fileCreationMask);

} // namespace fw
