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
    case ScriptTemplate::AuthContextClassifier: return ":/external/scripts/auth_context_classifier.js";
    case ScriptTemplate::OfficialLaunch: return ":/external/scripts/official_launch.js";
    case ScriptTemplate::LtiPostCheck: return ":/external/scripts/lti_post_check.js";
    case ScriptTemplate::LmsOnlyTest: return ":/external/scripts/lms_only_test.js";
    case ScriptTemplate::DialogDismissal: return ":/external/scripts/dialog_dismissal.js";
    case ScriptTemplate::DomSettle: return ":/external/scripts/dom_settle.js";
    case ScriptTemplate::CourseListProbe: return ":/external/scripts/course_list_probe.js";
    case ScriptTemplate::NavigationDiscovery: return ":/external/scripts/navigation_discovery.js";
    case ScriptTemplate::TextInventory: return ":/external/scripts/text_inventory.js";
    case ScriptTemplate::PageShapeProbe: return ":/external/scripts/page_shape_probe.js";
    case ScriptTemplate::GenericPageShape: return ":/external/scripts/generic_page_shape.js";
    case ScriptTemplate::WebworkOverviewRows: return ":/external/scripts/webwork_overview_rows.js";
    case ScriptTemplate::CourseIndex: return ":/external/scripts/course_index.js";
    case ScriptTemplate::PracticeClassStructure: return ":/external/scripts/practice_class_structure.js";
    case ScriptTemplate::WebworkOverviewFetch: return ":/external/scripts/webwork_overview_fetch.js";
    case ScriptTemplate::StudentPageReader: return ":/external/scripts/student_page_reader.js";
    case ScriptTemplate::GradeReader: return ":/external/scripts/grade_reader.js";
    case ScriptTemplate::PracticeClassReader: return ":/external/scripts/practice_class_reader.js";
    }
    return "";
}

QString resourceText(const char* name)
{
    // Resources compiled into the program: a missing one is a build fault,
    // and the empty text then runs as a script that does nothing.
    QFile file(QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The scripts that read the page, as function bodies and as expressions:
// each reads it only through the one set of DOM accessors.
bool isPageFunctionBody(ScriptTemplate which)
{
    switch (which) {
    case ScriptTemplate::LoginForm:
    case ScriptTemplate::AccessCode:
    case ScriptTemplate::AuthContextClassifier:
    case ScriptTemplate::OfficialLaunch:
    case ScriptTemplate::LtiPostCheck:
    case ScriptTemplate::DialogDismissal:
    case ScriptTemplate::DomSettle:
    case ScriptTemplate::CourseListProbe:
    case ScriptTemplate::NavigationDiscovery:
    case ScriptTemplate::TextInventory:
        return true;
    default:
        return false;
    }
}

bool isPageExpression(ScriptTemplate which)
{
    switch (which) {
    case ScriptTemplate::FrameReaders:
    case ScriptTemplate::LmsOnlyTest:
    case ScriptTemplate::PageShapeProbe:
    case ScriptTemplate::GenericPageShape:
    case ScriptTemplate::WebworkOverviewRows:
    case ScriptTemplate::CourseIndex:
    case ScriptTemplate::PracticeClassStructure:
    case ScriptTemplate::WebworkOverviewFetch:
    case ScriptTemplate::StudentPageReader:
    case ScriptTemplate::GradeReader:
    case ScriptTemplate::PracticeClassReader:
        return true;
    default:
        return false;
    }
}

// The page control scripts share one set of definitions, kept once.
bool beginsWithPageControlPrelude(ScriptTemplate which)
{
    switch (which) {
    case ScriptTemplate::AuthContextClassifier:
    case ScriptTemplate::OfficialLaunch:
    case ScriptTemplate::LtiPostCheck:
    case ScriptTemplate::DialogDismissal:
    case ScriptTemplate::CourseListProbe:
    case ScriptTemplate::TextInventory:
        return true;
    default:
        return false;
    }
}

} // namespace

QString scriptTemplate(ScriptTemplate which)
{
    QString text = resourceText(resourceName(which));
    // The course list keeps the classifier's sign-in verdict, so both hold
    // the one classifier definition.
    if (which == ScriptTemplate::AuthContextClassifier)
        text += QStringLiteral("return classify(courseCode);\n");
    if (which == ScriptTemplate::CourseListProbe)
        text.prepend(resourceText(":/external/scripts/auth_context_classifier.js"));
    // The two scripts that judge a form read where and how it is sent the
    // way the browser sends it; the launch check also reads every tree a
    // form of the page can stand in.
    if (which == ScriptTemplate::LtiPostCheck)
        text.prepend(resourceText(":/external/scripts/form_roots.js"));
    if (which == ScriptTemplate::OfficialLaunch || which == ScriptTemplate::LtiPostCheck)
        text.prepend(resourceText(":/external/scripts/form_submission.js"));
    if (beginsWithPageControlPrelude(which))
        text.prepend(resourceText(":/external/scripts/page_control_prelude.js"));
    // An expression keeps its accessors in a scope of its own, so that one
    // read inside another (the overview inside the grade reader) declares
    // its own.
    const QString access = resourceText(":/external/scripts/dom_access.js");
    if (isPageFunctionBody(which))
        text.prepend(access);
    else if (isPageExpression(which))
        text = QStringLiteral("(() => {\n") + access + QStringLiteral("return (\n") + text + QStringLiteral("\n);\n})()");
    return text;
}

} // namespace fw
