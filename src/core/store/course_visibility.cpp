// Hiding or showing a course: one engine run records the choice, and the
// next load drops or restores the course's tasks. Nothing changes locally
// before the engine answers.
#include "whistle_store.h"

#include "core/engine/engine_environment.h"
#include "core/engine/engine_run.h"
#include "platform/bundle.h"
#include "platform/serial_queue.h"

#include <QThread>

namespace fw {
namespace {

const QString& readOnlyCourseMessage()
{
    static const QString message = QStringLiteral("只读浏览不修改课程记录。");
    return message;
}

const QString& visibilityNotSavedMessage()
{
    static const QString message = QStringLiteral("课程显示设置未保存，请重试。");
    return message;
}

} // namespace

void WhistleStore::saveCourseVisibility(const Json& course, bool hidden)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!dailyWritesEnabled()) {
        setError(readOnlyCourseMessage());
        return;
    }
    // A course the engine gave no Canvas id cannot be named in a request:
    // report the save as failed rather than send the engine a request it
    // cannot act on. Nothing was written, so nothing needs reloading.
    const Json* courseID = member(course, "canvas_course_id");
    const QString resources = Bundle::resourcesPath();
    if (!courseID || !courseID->is_number() || resources.isEmpty()) {
        setError(visibilityNotSavedMessage());
        return;
    }

    EngineInvocation invocation =
        engineCommandInvocation(m_python, m_project, resources, QStringLiteral("--course-visibility"));
    // The id goes through as the engine wrote it (integer or not).
    invocation.standardInput = QByteArray::fromStdString(Json{{"course_id", *courseID}, {"hidden", hidden}}.dump());
    invocation.output = EngineInvocation::Output::Discard;

    QPointer<WhistleStore> self(this);
    runOnGlobalQueue([self, invocation] {
        const bool ok = runEngineBlocking(invocation).succeeded();
        runOnMainThread([self, ok] {
            if (!self)
                return;
            if (!ok)
                self->setError(visibilityNotSavedMessage());
            self->clearLoadedSignature();
            self->startLoad();
        });
    });
}

} // namespace fw
