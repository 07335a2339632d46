#pragma once

// Whether the two programs of one installed bundle belong together: the
// main program and the credential broker under its Helpers folder.
//
// This is a consistency check, not a sandbox. It proves that both programs
// come from one installation that no other user can change (same owner, no
// group or world write access) and that a process runs exactly the bundle's
// main program file. It does not stop code running as the same user, which
// can read that user's Secret Service anyway; it stops a stray program or a
// copy elsewhere on disk from talking to the broker, and a broker that was
// swapped by another user from being started.
//
// Plain C++ and POSIX only: the broker links it and nothing of the app.

#include <optional>
#include <string>
#include <sys/types.h>

namespace fw {

inline constexpr const char* kMainProgramName = "Fernwhistle";
inline constexpr const char* kHelpersFolderName = "Helpers";
inline constexpr const char* kBrokerProgramName = "FernwhistleConnection";

// The paths of one bundle's programs.
struct BundlePrograms {
    std::string root;
    std::string helpers;
    std::string mainProgram;
    std::string broker;
};

BundlePrograms bundleProgramsAt(const std::string& root);

// The bundle of a broker found at brokerPath: only when it lies exactly at
// <root>/Helpers/FernwhistleConnection.
std::optional<BundlePrograms> bundleProgramsOfBroker(const std::string& brokerPath);

// The running executable's path (/proc/self/exe); empty when unreadable.
std::string runningExecutablePath();

// Both folders are directories and both programs regular executable files,
// all owned by one user, that user is realUser or root, and none of them is
// writable by group or others.
bool installIsConsistent(const BundlePrograms& programs, uid_t realUser);

// Whether process pid runs the file at programPath (same device and inode
// through /proc/<pid>/exe, the file not deleted since it was started) with
// realUser as its real user.
bool processRunsProgram(pid_t pid, const std::string& programPath, uid_t realUser);

} // namespace fw
