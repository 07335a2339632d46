#include "connection_diagnostics_log.h"

#include "core/project_documents.h"
#include "core/write_gate.h"
#include "platform/secure_file.h"
#include "platform/serial_queue.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <array>
#include <functional>
#include <string_view>

namespace fw {
namespace {

constexpr std::array<std::string_view, 26> kKeptKeys{
    "event", "time", "view", "frame", "scheme", "method", "error_domain", "error_code", "window_count",
    "initial_window", "table_structure", "row_count", "webwork_path_recognized", "grade_link_present",
    "reader_flags", "course_url_matches", "student_task_structure", "reader_mode", "viewport_width",
    "viewport_height", "owned_login_present", "page_type", "navigation_label", "origin_class",
    "restored_cookie_count", "generic_shape"};

SerialQueue& diagnosticsQueue()
{
    // A process queue: its writes are drained before the program's run ends,
    // never run by a static destructor after the objects they use are gone.
    static SerialQueue& queue = processSerialQueue(QStringLiteral("Fernwhistle.ExternalConnection.Diagnostics"));
    return queue;
}

std::function<void()>& beforeWriteHook()
{
    static auto* hook = new std::function<void()>(); // read by the queue until the process ends
    return *hook;
}

} // namespace

Json filteredConnectionDiagnostic(const Json& event)
{
    Json kept = Json::object();
    if (!event.is_object())
        return kept;
    for (const std::string_view key : kKeptKeys) {
        if (const Json* value = member(event, key))
            kept[std::string(key)] = *value;
    }
    return kept;
}

QString connectionDiagnosticsFileName(const QString& connectionID)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9.-]"));
    QString safe = connectionID;
    safe.replace(unsafe, QStringLiteral("_"));
    return QStringLiteral("external-connection-") + safe.left(160) + QStringLiteral(".json");
}

void recordConnectionDiagnostic(const QString& connectionID, const Json& event, const ExternalRuntime& runtime)
{
    if (!dailyWritesEnabled(runtime.project))
        return;
    diagnosticsQueue().async([connectionID, project = runtime.project, kept = filteredConnectionDiagnostic(event),
                              hook = beforeWriteHook()] {
        if (hook)
            hook();
        appendConnectionDiagnostic(connectionID, project, kept);
    });
}

void appendConnectionDiagnostic(const QString& connectionID, const QString& project, const Json& event)
{
    const QString cache = QDir(project).filePath(QStringLiteral("cache"));
    const QString path = QDir(cache).filePath(connectionDiagnosticsFileName(connectionID));
    const Json old = readJSONDocument(path, FileKind::ProjectDocument).value_or(Json::object());
    JsonList events;
    // Two ids that share a file name replace each other's history.
    if (stringValue(old, "connection_id") == connectionID) {
        if (const Json* list = member(old, "events"))
            events = lenientDocumentList(*list).value_or(JsonList());
    }
    events.push_back(event);
    if (events.size() > static_cast<std::size_t>(kConnectionDiagnosticsKept))
        events.erase(events.begin(), events.end() - kConnectionDiagnosticsKept);
    QByteArray bytes;
    try {
        bytes = QByteArray::fromStdString(Json{{"connection_id", connectionID.toStdString()}, {"events", events}}.dump());
    } catch (const Json::exception&) {
        return;
    }
    writeFileAtomically(path, bytes);
    // The shared copy is private like every file the program writes.
    writeFileAtomically(QDir(cache).filePath(QStringLiteral("external_connection_diagnostics.json")), bytes);
    QFile::setPermissions(path, kPrivateFilePermissions);
}

void waitForConnectionDiagnostics()
{
    diagnosticsQueue().waitForIdle();
}

void setConnectionDiagnosticsWriteHook(std::function<void()> hook)
{
    beforeWriteHook() = std::move(hook);
}

} // namespace fw
