/*
 * Starts a child program on two pipes, feeds it one text and collects its reply. The constructor
 * spawns the child and keeps the parent's pipe ends; a caller then uses writeInputAndClose,
 * readOutput, waitUntilExited and reap in that order. terminate() may come from another thread in
 * between, so whatever calls it must be stopped after waitUntilExited and before reap frees the
 * process id. Failures to start or write throw, while a failed read just ends the reply.
 */
#include "broker_process.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace fw {
namespace {

[[noreturn]] void throwErrno(int error, const char* what)
{
    throw std::system_error(error, std::generic_category(), what);
}

void closeIfOpen(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Blocks SIGPIPE for the calling thread and, when a write raised it, takes
// the pending signal before unblocking, so it is never delivered.
class HeldSigpipe {
public:
    HeldSigpipe()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        // A SIGPIPE that was pending before belongs to someone else and is left pending. Standard
        // signals merge, so the two could not be told apart later.
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_previous);
    }
    ~HeldSigpipe()
    {
        if (m_raised && !m_wasPending) {
            const timespec none{0, 0};
            // The zero timeout takes a pending signal and returns at once when there is none.
            while (sigtimedwait(&m_pipe, nullptr, &none) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    void noteRaised() { m_raised = true; }

private:
    sigset_t m_pipe;
    sigset_t m_previous;
    bool m_wasPending = false;
    bool m_raised = false;
};

} // namespace

BrokerProcess::BrokerProcess(const std::string& program, const std::vector<std::string>& environment)
{
    int input[2];
    int output[2];
    // Close-on-exec, so a process that another thread starts meanwhile does
    // not inherit an end and keep the broker's input open.
    if (::pipe2(input, O_CLOEXEC) != 0)
        throwErrno(errno, "pipe");
    if (::pipe2(output, O_CLOEXEC) != 0) {
        // The closes below may overwrite errno, so the cause is kept first.
        const int error = errno;
        ::close(input[0]);
        ::close(input[1]);
        throwErrno(error, "pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child runs these actions in the order added: the pipe ends are copied to 0 and 1 before
    // the last action closes the originals. The copies made by dup2 are not close-on-exec, so they
    // survive the start of the program.
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Nothing else of the app's (lock files, sockets, other pipes) reaches
    // the broker, whether or not it was opened close-on-exec.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    // The child starts with default signal handling and an empty mask,
    // whatever the app set for itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    const int spawned = ::posix_spawn(&m_pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(input[0]);
    ::close(output[1]);
    // posix_spawn returns its error rather than setting errno. A constructor that throws gets no
    // destructor call, so the two remaining ends are closed here.
    if (spawned != 0) {
        ::close(input[1]);
        ::close(output[0]);
        m_pid = -1;
        throwErrno(spawned, "posix_spawn");
    }
    // The parent keeps just its own ends. With a copy of output[1] still open here, readOutput
    // would never see the end of the output.
    m_input = input[1];
    m_output = output[0];
}

BrokerProcess::~BrokerProcess()
{
    closeIfOpen(m_input);
    closeIfOpen(m_output);
    if (m_pid > 0 && !m_reaped) {
        ::kill(m_pid, SIGKILL);
        // Waits for the killed child, so that no zombie process stays behind.
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

void BrokerProcess::terminate()
{
    if (m_pid > 0 && !m_reaped)
        ::kill(m_pid, SIGTERM);
}

void BrokerProcess::writeInputAndClose(const std::string& text)
{
    {
        HeldSigpipe held;
        const char* next = text.data();
        size_t left = text.size();
        while (left > 0) {
            const ssize_t written = ::write(m_input, next, left);
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0 && errno == EPIPE) {
                held.noteRaised();
                break;
            }
            if (written < 0) {
                const int error = errno;
                closeIfOpen(m_input);
                throwErrno(error, "write");
            }
            // A write may take part of the text: if 65,536 of 100,000 bytes went out, the next
            // turn sends the other 34,464.
            next += written;
            left -= static_cast<size_t>(written);
        }
    }
    // On Linux the descriptor is released even when close reports EINTR, so that case is no
    // failure and close is not repeated.
    const int closed = ::close(m_input);
    m_input = -1;
    if (closed != 0 && errno != EINTR)
        throwErrno(errno, "close");
}

std::string BrokerProcess::readOutput(size_t limit, bool& overlong)
{
    overlong = false;
    std::string output;
    char chunk[16384];
    for (;;) {
        const ssize_t count = ::read(m_output, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR)
            continue;
        // Zero is the end of the output; a read error ends it the same way, and what came so far
        // is returned.
        if (count <= 0)
            break;
        output.append(chunk, static_cast<size_t>(count));
        // Exactly limit bytes still pass. The chunk that crosses the limit stays in the result:
        // with a limit of 20,000, two full chunks return 32,768 bytes marked overlong.
        if (output.size() > limit) {
            overlong = true;
            terminate();
            break;
        }
    }
    closeIfOpen(m_output);
    return output;
}

void BrokerProcess::waitUntilExited()
{
    siginfo_t info{};
    // WNOWAIT leaves the exited child as a zombie, which keeps its process id from being reused
    // until reap().
    while (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
}

int BrokerProcess::reap()
{
    int status = 0;
    pid_t result;
    while ((result = ::waitpid(m_pid, &status, 0)) < 0 && errno == EINTR) {
    }
    m_reaped = true;
    // A failed wait also gives -1, not just an end by signal.
    if (result != m_pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace fw
