#pragma once

#include "program_arguments.h"

#include <QProcessEnvironment>
#include <QString>
#include <variant>

namespace fw {

// The offline self-check drives the real store against a synthetic,
// locked-down profile and renders the pages. Its preconditions are strict so
// that it can never run against a student's live data.
struct OfflineCheckSetup {
    QString home;
    QString outputFolder;
};

struct OfflineCheckRefusal {
    const char* message; // one line for standard error; empty: no message
};

inline constexpr const char* kOfflineEnvironmentRequired = "Explicit isolated offline check environment required.\n";
inline constexpr const char* kOfflineLiveProfileRefused = "Offline check refuses a live user profile.\n";
// An HTTPS origin on a domain reserved for tests (".test"), typed into the
// setup form by the check: it passes the host rules but reaches nothing.
inline constexpr const char* kOfflineFixtureOrigin = "https://canvas.fernwhistle-fixture.test";

// Steps up to the creation of the output folder: arguments, environment,
// home folder and its configuration. defaultFolder is the student's default
// project folder, which is never acceptable.
std::variant<OfflineCheckSetup, OfflineCheckRefusal>
prepareOfflineCheck(const ProgramArguments& arguments, const QProcessEnvironment& environment, const QString& defaultFolder);

// "--student-offline-check <output folder>": returns the exit status.
int runStudentOfflineCheck(const ProgramArguments& arguments);

} // namespace fw
