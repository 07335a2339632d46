#pragma once

// Which folder is the project folder of this process. A bundle built for an
// isolated (and possibly read-only) preview must run on its own locked-down
// folder; when that folder is unusable the process refuses to start rather
// than touch the student's real data.

#include <QString>
#include <optional>

namespace fw {

inline constexpr const char* kStartupRefusedMessage =
    "Fernwhistle isolated Home unavailable or preview configuration invalid; startup refused.\n";

// The default project folder: the generic data location (normally
// ~/.local/share) followed by "Fernwhistle".
QString defaultProjectFolder();

// The decision without ending the process: the folder, or nothing where
// start-up must be refused. Runs the setup repair where the folder qualifies
// for it. defaultFolder stands in for defaultProjectFolder() so tests can
// place it.
std::optional<QString> decideProjectHome(const QString& defaultFolder);
std::optional<QString> decideProjectHome();

// The project folder, or refuseStartup().
QString resolveProjectHome();

// Writes kStartupRefusedMessage to standard error and exits with status 64.
[[noreturn]] void refuseStartup();

} // namespace fw
