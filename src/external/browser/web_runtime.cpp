#include "web_runtime.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <gtk/gtk.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace fw {
namespace {

constexpr const char* kProgramName = "Fernwhistle";

bool g_webRuntimeStarted = false;

// How long a killed process may take to be gone (a page's process in the
// middle of a disk write ends when the write does).
constexpr std::chrono::seconds kKilledProcessEnd{2};
constexpr std::chrono::milliseconds kProcessPoll{20};
constexpr int kTurnsPerPoll = 100;

// A kernel file of /proc, cut at the bytes asked for.
std::string procFile(const std::string& path, std::size_t limit)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string text(limit, '\0');
    std::size_t got = 0;
    while (got < limit) {
        const ssize_t n = ::read(fd, text.data() + got, limit - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.resize(got);
    return text;
}

std::string_view baseName(std::string_view path)
{
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// WebKit's own processes are named WebKitWebProcess, WebKitNetworkProcess
// and WebKitGPUProcess; a sandboxed page's process runs inside bubblewrap,
// which names it among its arguments.
bool isWebEngineCommand(const std::string& commandLine)
{
    std::vector<std::string_view> arguments;
    for (std::size_t start = 0; start < commandLine.size();) {
        const std::size_t end = commandLine.find('\0', start);
        const std::size_t stop = end == std::string::npos ? commandLine.size() : end;
        arguments.emplace_back(commandLine.data() + start, stop - start);
        start = stop + 1;
    }
    if (arguments.empty())
        return false;
    const auto isWebKit = [](std::string_view argument) { return baseName(argument).starts_with("WebKit"); };
    if (isWebKit(arguments.front()))
        return true;
    if (baseName(arguments.front()) != "bwrap")
        return false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (isWebKit(arguments[i]))
            return true;
    }
    return false;
}

bool isRunningWebEngineChild(int pid)
{
    const std::string folder = "/proc/" + std::to_string(pid);
    // "pid (name) state ppid ...": the name may hold anything, so the
    // fields are read after its last parenthesis.
    const std::string stat = procFile(folder + "/stat", 1024);
    const auto nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos || nameEnd + 4 > stat.size())
        return false;
    const char state = stat[nameEnd + 2];
    if (std::strtol(stat.c_str() + nameEnd + 4, nullptr, 10) != ::getpid())
        return false;
    // One that has ended and waits to be reaped runs no more.
    if (state == 'Z' || state == 'X' || state == 'x')
        return false;
    return isWebEngineCommand(procFile(folder + "/cmdline", 64 * 1024));
}

std::vector<int> webEngineChildProcesses()
{
    std::vector<int> found;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return found;
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid > 0 && end && *end == '\0' && isRunningWebEngineChild(static_cast<int>(pid)))
            found.push_back(static_cast<int>(pid));
    }
    ::closedir(proc);
    return found;
}

} // namespace

bool qtRunsGLibEventLoop()
{
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher && dispatcher->inherits("QEventDispatcherGlib");
}

bool ensureWebRuntime()
{
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread())
        return false;
    if (!qtRunsGLibEventLoop())
        return false;
    static const bool initialised = [] {
        // A remote inspector would let anything on the machine read the
        // platform pages, their sessions and the injected scripts.
        ::unsetenv("WEBKIT_INSPECTOR_SERVER");
        ::unsetenv("WEBKIT_INSPECTOR_HTTP_SERVER");
        // GTK names the program to screen readers and window managers by
        // these; without them its windows belong to "Unnamed".
        g_set_prgname(kProgramName);
        g_set_application_name(kProgramName);
        return gtk_init_check() != FALSE;
    }();
    g_webRuntimeStarted = initialised;
    return initialised;
}

void endWebProcesses(std::chrono::milliseconds grace)
{
    if (!g_webRuntimeStarted)
        return;
    using Steady = std::chrono::steady_clock;
    const auto graceEnd = Steady::now() + grace;
    // WebKit lets a process go from its own callbacks, and the views it
    // was holding are let go on a later turn of the loop. A source that is
    // always ready (a repeating timer of no interval) gets a bounded share.
    while (!webEngineChildProcesses().empty() && Steady::now() < graceEnd) {
        for (int turn = 0; turn < kTurnsPerPoll && g_main_context_iteration(nullptr, FALSE); ++turn) {
        }
        std::this_thread::sleep_for(kProcessPoll);
    }
    // Still there: a page's process busy in a script that never yields,
    // which WebKit would have ended had the program gone on. GLib may reap
    // a child that ends meanwhile, and its number could then be another
    // process's: each is held by a handle first, and killed only when the
    // number still names a running engine child of this process after.
    std::vector<pollfd> ending;
    for (const int pid : webEngineChildProcesses()) {
        const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        if (handle < 0)
            continue;
        if (isRunningWebEngineChild(pid))
            ::syscall(SYS_pidfd_send_signal, handle, SIGKILL, nullptr, 0);
        ending.push_back(pollfd{handle, POLLIN, 0});
    }
    // A handle turns readable once its process has ended.
    const auto killEnd = Steady::now() + kKilledProcessEnd;
    while (!ending.empty() && Steady::now() < killEnd) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(killEnd - Steady::now());
        if (::poll(ending.data(), ending.size(), static_cast<int>(std::max<long long>(left.count(), 0))) < 0
            && errno != EINTR)
            break;
        std::erase_if(ending, [](const pollfd& handle) {
            if (handle.revents == 0)
                return false;
            ::close(handle.fd);
            return true;
        });
    }
    for (const pollfd& handle : ending)
        ::close(handle.fd);
}

} // namespace fw
