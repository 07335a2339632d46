#pragma once

// The constant JavaScript texts the browser injects into platform pages,
// compiled into the program as resources. Each is filled only by the
// assembly rules of platform_rules.h.

#include <QString>

namespace fw {

enum class ScriptTemplate {
    FrameAgent,          // every frame: announces itself, answers relayed runs
    FrameReaders,        // the readers a relayed run may name, as an object literal
    AuthRecordSanitizer, // defines sanitize(key, value)
    SessionCapture,      // expression
    SessionRestore,      // expression; PAYLOAD, SANITIZE and NONCE filled
    LoginForm,           // function body
    AccessCode,          // function body
    IdentityMarkerWrite, // expression
    IdentityMarkerRead,  // expression
};

QString scriptTemplate(ScriptTemplate which);

} // namespace fw
