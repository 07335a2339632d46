#include "credential_broker.h"

#include "parent_verification.h"
#include "secret_service_items.h"

#include <glib.h>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace fw {
namespace {

// The broker writes nothing but its reply: GLib's and libsecret's own
// warnings are dropped instead of reaching standard error.
GLogWriterOutput discardLog(GLogLevelFlags, const GLogField*, gsize, gpointer)
{
    return G_LOG_WRITER_HANDLED;
}

void writeAll(int fd, const std::string& text)
{
    const char* next = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return; // a parent that stopped listening gets nothing more
        next += written;
        left -= static_cast<size_t>(written);
    }
}

} // namespace

int CredentialBroker::main()
{
    // A parent that closed its end must not end the broker with a signal:
    // the exit status is 0 on every path.
    std::signal(SIGPIPE, SIG_IGN);
    g_log_set_writer_func(discardLog, nullptr, nullptr);
    SecretServiceItemStore store;
    writeAll(STDOUT_FILENO, exchange(requireParent, store, STDIN_FILENO));
    return 0;
}

} // namespace fw
