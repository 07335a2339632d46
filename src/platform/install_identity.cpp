#include "install_identity.h"

#include <climits>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {
namespace {

constexpr const char* kDeletedSuffix = " (deleted)";

std::string readLink(const std::string& path)
{
    char buffer[PATH_MAX + 1];
    const ssize_t length = ::readlink(path.c_str(), buffer, PATH_MAX);
    if (length <= 0)
        return {};
    return std::string(buffer, static_cast<size_t>(length));
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The folder part of a path and its last component; false for a path that
// has no folder part.
bool splitLast(const std::string& path, std::string& folder, std::string& name)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return false;
    folder = path.substr(0, slash);
    name = path.substr(slash + 1);
    return !name.empty();
}

bool ownedAndClosed(const struct stat& info, uid_t owner)
{
    return info.st_uid == owner && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::optional<uid_t> realUserOf(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Uid:", 0) != 0)
            continue;
        std::istringstream fields(line.substr(4));
        long long real = -1;
        if (!(fields >> real) || real < 0)
            return std::nullopt;
        return static_cast<uid_t>(real);
    }
    return std::nullopt;
}

} // namespace

BundlePrograms bundleProgramsAt(const std::string& root)
{
    BundlePrograms programs;
    programs.root = root;
    programs.helpers = root + "/" + kHelpersFolderName;
    programs.mainProgram = root + "/" + kMainProgramName;
    programs.broker = programs.helpers + "/" + kBrokerProgramName;
    return programs;
}

std::optional<BundlePrograms> bundleProgramsOfBroker(const std::string& brokerPath)
{
    std::string helpers, name, root, helpersName;
    if (!splitLast(brokerPath, helpers, name) || name != kBrokerProgramName)
        return std::nullopt;
    if (!splitLast(helpers, root, helpersName) || helpersName != kHelpersFolderName)
        return std::nullopt;
    return bundleProgramsAt(root);
}

std::string runningExecutablePath()
{
    const std::string path = readLink("/proc/self/exe");
    return endsWith(path, kDeletedSuffix) ? std::string() : path;
}

bool installIsConsistent(const BundlePrograms& programs, uid_t realUser)
{
    struct stat root {}, helpers {}, mainProgram {}, broker {};
    if (::stat(programs.root.c_str(), &root) != 0 || ::stat(programs.helpers.c_str(), &helpers) != 0
        || ::stat(programs.mainProgram.c_str(), &mainProgram) != 0 || ::stat(programs.broker.c_str(), &broker) != 0)
        return false;
    if (!S_ISDIR(root.st_mode) || !S_ISDIR(helpers.st_mode) || !S_ISREG(mainProgram.st_mode)
        || !S_ISREG(broker.st_mode))
        return false;
    if ((mainProgram.st_mode & S_IXUSR) == 0 || (broker.st_mode & S_IXUSR) == 0)
        return false;
    // An installation by the administrator is owned by root; one in the
    // student's own folder by the student.
    const uid_t owner = root.st_uid;
    if (owner != realUser && owner != 0)
        return false;
    return ownedAndClosed(root, owner) && ownedAndClosed(helpers, owner) && ownedAndClosed(mainProgram, owner)
        && ownedAndClosed(broker, owner);
}

bool processRunsProgram(pid_t pid, const std::string& programPath, uid_t realUser)
{
    if (pid < 1)
        return false;
    const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
    const std::string target = readLink(exe);
    if (target.empty() || endsWith(target, kDeletedSuffix))
        return false;
    struct stat running {}, program {};
    if (::stat(exe.c_str(), &running) != 0 || ::stat(programPath.c_str(), &program) != 0)
        return false;
    if (running.st_dev != program.st_dev || running.st_ino != program.st_ino)
        return false;
    const auto user = realUserOf(pid);
    return user && *user == realUser;
}

} // namespace fw
