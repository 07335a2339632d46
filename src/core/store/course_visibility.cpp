// Hiding or showing a course: the views follow the choice at once, one
// engine run records it, and the load after it drops or restores the
// course's tasks. A refused record takes the choice back.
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

    const std::optional<std::int64_t> id = intValue(course, "canvas_course_id");
    const int request = ++m_visibilityRequests;
    if (id) {
        m_pendingCourseVisibility[*id] = PendingVisibility{hidden, request};
        Q_EMIT hiddenCoursesChanged();
    }

    QPointer<WhistleStore> self(this);
    runOnGlobalQueue([self, invocation, id, request] {
        const bool ok = runEngineBlocking(invocation).succeeded();
        runOnMainThread([self, ok, id, request] {
            if (!self)
                return;
            if (!ok) {
                self->setError(visibilityNotSavedMessage());
                if (id)
                    self->forgetPendingVisibility(*id, request);
            }
            self->clearLoadedSignature();
            // The loaded record takes over from the pending choice only once
            // it is in, so the course does not flicker back meanwhile.
            self->startLoad([self, id, request] {
                if (self && id)
                    self->forgetPendingVisibility(*id, request);
            });
        });
    });
}

void WhistleStore::forgetPendingVisibility(std::int64_t courseID, int request)
{
    const auto pending = m_pendingCourseVisibility.find(courseID);
    if (pending == m_pendingCourseVisibility.end() || pending->second.request != request)
        return; // a later choice for the course is still on its way
    m_pendingCourseVisibility.erase(pending);
    Q_EMIT hiddenCoursesChanged();
}

} // namespace fw
