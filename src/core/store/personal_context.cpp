/*
 * Carries one request to the personal-context module and turns each kind of failure into a
 * ReadError. The run checks write permission, counts the request, then either asks the `answer`
 * hook or starts a process and blocks until it ends. Replies from both routes go through
 * judgedReply, so they are held to the same rules. Nothing is kept between runs.
 */
#include "personal_context.h"

#include "core/engine/engine_environment.h"
#include "core/engine/engine_run.h"
#include "core/perf_counters.h"
#include "core/schedule_error_domain.h"
#include "core/write_gate.h"

#include <QCoreApplication>
#include <QThread>

namespace fw {
namespace {

ReadError launchError()
{
    return ReadError::worded(fileReadErrorDomain, fileReadNoSuchFileCode,
                             {QStringLiteral("未能启动个人课表模块。"),
                              QStringLiteral("The personal context module couldn’t be started.")});
}

ReadError inputError()
{
    return ReadError::worded(fileReadErrorDomain, fileReadUnknownCode,
                             {QStringLiteral("未能把请求交给个人课表模块。"),
                              QStringLiteral("The request couldn’t be handed to the personal context module.")});
}

// The reply of a module that exited with the status: the reply itself, or
// the module's failure with its own words.
ReadResult<Json> judgedReply(const Json& reply, int exitStatus)
{
    // Comes before the status, so a reply such as [] counts as corrupt even when the module also
    // failed.
    if (!reply.is_object())
        return corruptFileReadError();
    if (exitStatus == 0 && !reply.contains("error"))
        return reply;
    return ReadError{scheduleErrorDomain, personalContextFailedCode, stringValue(reply, "error"), QString()};
}

} // namespace

ReadResult<Json> PersonalContextRunner::run(const Json& request) const
{
    // Only classifying reads without changing anything; a read-only
    // project starts no other exchange.
    if (!dailyWritesEnabled(project) && stringValue(request, "operation") != QLatin1String("classify"))
        return noPermissionReadError();
    // Counted after the permission check, so refused requests do not appear. Without an
    // application object the request counts as a worker's.
    const QCoreApplication* app = QCoreApplication::instance();
    perfCount(app && QThread::currentThread() == app->thread() ? "python_requests_main" : "python_requests_worker");

    if (answer) {
        const std::optional<Json> reply = answer(request);
        if (!reply)
            return ReadError{scheduleErrorDomain, personalContextFailedCode, QString(), QString()};
        // No process ran, so status 0 is passed and only the reply's own "error" can mark a
        // failure.
        return judgedReply(*reply, 0);
    }
    if (resources.isEmpty())
        return launchError();
    EngineInvocation invocation;
    invocation.interpreter = python;
    invocation.project = project;
    invocation.module = resources + QStringLiteral("/engine/personal_context.pyc");
    invocation.environment = engineEnvironment(project, resources, processEnvironmentMap(), QString::fromUtf8(timeZone));
    try {
        invocation.standardInput = QByteArray::fromStdString(request.dump());
    } catch (const Json::exception&) {
        return inputError(); // text that is not UTF-8 has no JSON form
    }
    // Only standard output is collected, since anything else mixed in would break the JSON parse
    // below.
    invocation.output = EngineInvocation::Output::StdoutOnly;
    const EngineResult result = runEngineBlocking(invocation);
    if (!result.launched)
        return launchError();
    if (result.inputFailed)
        return inputError();
    // Parsed before the exit status is looked at: a module that dies without printing JSON gives
    // the parse error, not the module's failure.
    const std::optional<Json> reply = parseJsonValue(result.output);
    if (!reply)
        return jsonParseReadError();
    // A crash is passed as -1, so even a well-formed reply without "error" is then rejected.
    return judgedReply(*reply, result.crashed ? -1 : result.exitStatus);
}

} // namespace fw
