#pragma once

// Starts a program that must outlive us and is not ours to confine (the
// user's browser through xdg-open) in its own session, with the given
// file-creation mask, and tells how it ended. QProcess::startDetached can
// neither set the mask (this process runs with 077, which a browser started
// fresh would otherwise keep for every download) nor report an exit status.
// xdg-open hands the address on and ends at once; its status is the only
// sign that no browser took it (3 when none could be started).

#include <QString>
#include <QStringList>

#include <functional>

namespace fw {

// The program is a path or a name looked up in PATH. False when it cannot
// be found or started; `ended` is then never called. Otherwise `ended` is
// called once from the calling thread's event loop when the program ends,
// however long it runs: true for exit status 0, false for any other status
// or a signal. The wait never blocks the caller.
bool launchDetached(const QString& program, const QStringList& arguments, unsigned fileCreationMask,
                    std::function<void(bool succeeded)> ended = {});

} // namespace fw
