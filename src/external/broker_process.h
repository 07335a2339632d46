#pragma once

// One run of the credential broker as a child process: no arguments, the
// given environment only, standard input and output on private pipes,
// standard error on the null device, no other open file of the app. Written on POSIX calls rather than
// QProcess because the exchange runs on worker threads without an event
// loop, a watchdog on another thread must be able to end the child, and the
// child must not be reaped before that watchdog is gone (so it can never
// signal a recycled process id).

#include <string>
#include <sys/types.h>
#include <vector>

namespace fw {

class BrokerProcess {
public:
    // Starts the program; throws std::system_error when it cannot.
    BrokerProcess(const std::string& program, const std::vector<std::string>& environment);
    ~BrokerProcess();
    BrokerProcess(const BrokerProcess&) = delete;
    BrokerProcess& operator=(const BrokerProcess&) = delete;

    // Sends SIGTERM while the child has not been reaped; safe from any thread.
    void terminate();

    // Writes the text to the child's standard input and closes it. SIGPIPE
    // is held back for this thread meanwhile, so a child that stopped
    // reading (a broker that refused its parent and answered at once) cannot
    // end the app; the rest of the text is then dropped and the reply still
    // read. Throws std::system_error for any other write or close failure.
    void writeInputAndClose(const std::string& text);

    // Standard output to its end. Past limit bytes the child is terminated
    // and the result is marked overlong.
    std::string readOutput(size_t limit, bool& overlong);

    // Waits until the child has exited without reaping it yet.
    void waitUntilExited();
    // Reaps the child: its exit status, or -1 when a signal ended it.
    int reap();

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    bool m_reaped = false;
};

} // namespace fw
