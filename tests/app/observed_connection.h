#pragma once

// The automatic Gradescope connection that the external worker's
// observation tests read, in process and as a separate program alike.

#include "support/temp_project.h"

namespace fw::test {

inline Json observedConnection()
{
    return Json{{"id", "gs-101"},
                {"course_id", 42},
                {"automatic_connection", true},
                {"state", "connected"},
                {"credential_id", "CRED-1"},
                {"verification", {{"account_verified", true}}},
                {"external_course", "812345"},
                {"entry_url", "https://www.gradescope.com/courses/812345"},
                {"source_platform", "Gradescope"}};
}

// Writes the project's registry holding the connection and an isolated
// observation profile for it into `folder`; returns the profile's path.
inline QString prepareObservedConnection(const TempProject& project, const TempProject& folder)
{
    project.writeDocument(QStringLiteral("external_grade_state.json"),
                          {{"connections", Json::array({observedConnection()})}});
    const QString name = QStringLiteral("isolated_observation_profile.json");
    folder.writeJson(name, {{"contract", "isolated-source-observation-1"},
                            {"isolated", true},
                            {"root", folder.path().toStdString()},
                            {"connection_id", "gs-101"},
                            {"course_id", 42},
                            {"source_origin", "https://www.gradescope.com"}});
    return folder.filePath(name);
}

} // namespace fw::test
