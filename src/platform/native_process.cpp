#include "platform/native_process.h"

#include "platform/native_path.h"
#include "platform/native_process_child.h"

#include <QProcess>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace fw {
namespace {

// What the child's side points into, kept until the child has executed.
struct NativeLaunch {
    QByteArray directory;
    QByteArray program;
    std::vector<QByteArray> texts; // arguments, then environment entries
    std::vector<char*> arguments;
    std::vector<char*> environment;
    int failure[2] = {-1, -1};
    std::vector<NativeChildLimit> limits;
    NativeChildLaunch child;
};

std::vector<char*> pointersInto(std::vector<QByteArray>& texts, std::size_t from, std::size_t to)
{
    std::vector<char*> pointers;
    for (std::size_t index = from; index < to; ++index)
        pointers.push_back(texts[index].data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

bool startNativeProcess(QProcess& process, const QString& directory, const QMap<QString, QString>& environment,
                        QIODevice::OpenMode mode)
{
    return startLimitedNativeProcess(process, directory, environment, mode, {});
}

bool startLimitedNativeProcess(QProcess& process, const QString& directory, const QMap<QString, QString>& environment,
                               QIODevice::OpenMode mode, const NativeProcessLimits& limits)
{
    auto launch = std::make_shared<NativeLaunch>();
    launch->directory = nativePath(directory);
    launch->program = nativePath(process.program());
    launch->texts.push_back(launch->program);
    for (const QString& argument : process.arguments())
        launch->texts.push_back(nativePath(argument));
    const std::size_t argumentCount = launch->texts.size();
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        launch->texts.push_back(nativePath(it.key()) + '=' + nativePath(it.value()));
    launch->arguments = pointersInto(launch->texts, 0, argumentCount);
    launch->environment = pointersInto(launch->texts, argumentCount, launch->texts.size());
    // The child reports a folder it cannot enter, or a limit it cannot take
    // on, through this pipe; both ends close on exec, so a child whose
    // program runs reports nothing.
    if (::pipe2(launch->failure, O_CLOEXEC) != 0)
        return false;
    launch->limits = limits.resources;
    launch->child = {launch->directory.isEmpty() ? nullptr : launch->directory.constData(),
                     launch->program.constData(),
                     launch->arguments.data(),
                     launch->environment.data(),
                     launch->failure[1],
                     launch->limits.data(),
                     int(launch->limits.size()),
                     limits.endWithStartingThread ? ::getpid() : 0};

    // The working directory and environment QProcess would pass are lossy;
    // the child enters the directory and executes the program itself.
    process.setWorkingDirectory(QString());
    process.setProcessEnvironment(QProcessEnvironment(QProcessEnvironment::InheritFromParent));
    // Not executable: the child returns, and QProcess's own attempt fails
    // the same way and reports the failure to start.
    process.setChildProcessModifier([launch] { enterAndExecute(launch->child); });
    process.start(mode);
    // Our end for writing closed, the read ends when the child has executed
    // a program or exited (or was never made).
    ::close(launch->failure[1]);
    char failed = 0;
    ssize_t got;
    do
        got = ::read(launch->failure[0], &failed, 1);
    while (got < 0 && errno == EINTR);
    ::close(launch->failure[0]);
    process.setChildProcessModifier({});
    if (got > 0) {
        process.waitForFinished(-1);
        return false;
    }
    return process.waitForStarted(-1);
}

} // namespace fw
