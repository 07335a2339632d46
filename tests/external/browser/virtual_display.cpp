/*
 * Starts an Xvfb child when DISPLAY is empty, reads the display number the child reports through a
 * pipe, and publishes it in DISPLAY for this process. The child's pid doubles as the mark that a
 * server is running, so later calls return early, and an exit handler uses it to stop and reap the
 * server.
 */
#include "virtual_display.h"

#include <QByteArray>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace fw::test {
namespace {

pid_t g_server = -1;

void stopServer()
{
    if (g_server > 0) {
        ::kill(g_server, SIGTERM);
        ::waitpid(g_server, nullptr, 0);
        g_server = -1;
    }
}

} // namespace

bool ensureVirtualDisplay()
{
    if (::geteuid() == 0)
        ::setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
    ::unsetenv("WAYLAND_DISPLAY");
    if (g_server > 0 || !qEnvironmentVariableIsEmpty("DISPLAY"))
        return true;
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        ::close(fds[0]);
        ::dup2(fds[1], 3);
        // If the pipe's write end already is descriptor 3, closing it would take away Xvfb's
        // reporting channel.
        if (fds[1] != 3)
            ::close(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    QByteArray number;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    // A failed exec exits with 127 and closes the pipe without a number; the child is then reaped.
    if (number.isEmpty()) {
        ::waitpid(child, nullptr, 0);
        return false;
    }
    g_server = child;
    std::atexit(stopServer);
    ::setenv("DISPLAY", (":" + number).constData(), 1);
    return true;
}

} // namespace fw::test
