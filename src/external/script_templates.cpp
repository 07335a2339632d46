#include "script_templates.h"

#include <QFile>

namespace fw {
namespace {

const char* resourceName(ScriptTemplate which)
{
    switch (which) {
    case ScriptTemplate::FrameAgent: return ":/external/scripts/frame_agent.js";
    case ScriptTemplate::FrameReaders: return ":/external/scripts/frame_readers.js";
    case ScriptTemplate::AuthRecordSanitizer: return ":/external/scripts/auth_record_sanitizer.js";
    case ScriptTemplate::SessionCapture: return ":/external/scripts/session_capture.js";
    case ScriptTemplate::SessionRestore: return ":/external/scripts/session_restore.js";
    case ScriptTemplate::LoginForm: return ":/external/scripts/login_form.js";
    case ScriptTemplate::AccessCode: return ":/external/scripts/access_code.js";
    case ScriptTemplate::IdentityMarkerWrite: return ":/external/scripts/identity_marker_write.js";
    case ScriptTemplate::IdentityMarkerRead: return ":/external/scripts/identity_marker_read.js";
    }
    return "";
}

} // namespace

QString scriptTemplate(ScriptTemplate which)
{
    // Resources compiled into the program: a missing one is a build fault,
    // and the empty text then runs as a script that does nothing.
    QFile file(QString::fromLatin1(resourceName(which)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace fw
