#include "candidate_profile_binding.h"

#include "core/isolated_requirement_profile.h"
#include "core/safe_relative_path.h"

#include <QDir>
#include <QSet>

namespace fw {

ReadResult<QString> bindRequirementCandidateProfile(const Json& configuration, const QString& project,
                                                    const QStringList& currentCourseIDs)
{
    const QString root = stringValue(configuration, "requirement_candidate_root");
    if (!root.startsWith(QLatin1Char('/')))
        return noPermissionReadError();
    // Only the length is checked before the profile is read; the digest
    // comparison below settles the rest.
    const QString pin = stringValue(configuration, "requirement_candidate_profile_sha256");
    if (pin.size() != 64)
        return noPermissionReadError();
    // A trailing "/", "." or ".." would let one folder be named two ways.
    if (QDir::cleanPath(root) != root || pathPassesThroughSymbolicLink(root))
        return noPermissionReadError();
    // The root may lie inside the project folder, never hold it.
    if (root == project || project.startsWith(root + QLatin1Char('/')))
        return noPermissionReadError();
    const auto loaded = loadIsolatedRequirementProfile(root);
    if (!loaded)
        return loaded.error();
    if (loaded.value().profileSHA256 != pin)
        return noPermissionReadError();
    const QStringList courses = stringArrayValue(loaded.value().profile, "courses").value_or(QStringList());
    const QSet<QString> current(currentCourseIDs.begin(), currentCourseIDs.end());
    for (const QString& course : courses) {
        if (!current.contains(course))
            return noPermissionReadError();
    }
    return root;
}

} // namespace fw
