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
    // Page classification and the one safe step: these read the page and
    // at most click one control or hide one dialog, as each states.
    AuthContextClassifier, // function body; courseCode
    OfficialLaunch,        // function body; canvasOrigin, courseID, launchAllowed, platformOrigin, mode, approvedTarget
    LtiPostCheck,          // function body; canvasOrigin, launchAllowed, courseID, verifiedRelay, target
    LmsOnlyTest,           // expression
    DialogDismissal,       // function body
    DomSettle,             // function body that awaits
    CourseListProbe,       // function body
    NavigationDiscovery,   // function body; expected, visited, remainingLinks
    // Page readers: they only read.
    TextInventory,         // function body; offset, taskTitles
    PageShapeProbe,        // expression
    GenericPageShape,      // expression
    WebworkOverviewRows,   // expression; also run on a fetched copy of the overview
    CourseIndex,           // expression
    PracticeClassStructure, // expression
    WebworkOverviewFetch,  // expression giving a promise; OVERVIEW filled
    StudentPageReader,     // expression
    GradeReader,           // expression; PRACTICE_HOSTS, READ_WW_OVERVIEW and READ_MATHMATIZE filled
    PracticeClassReader,   // expression; also inside the grade reader
};

QString scriptTemplate(ScriptTemplate which);

} // namespace fw
