#include "isolated_requirement_profile.h"

#include "platform/bounded_file.h"
#include "safe_relative_path.h"

#include <QDir>
#include <QFile>

namespace fw {
namespace {

bool isNonEmptyTextArray(const Json* value)
{
    if (!value || !value->is_array() || value->empty())
        return false;
    for (const Json& element : *value) {
        if (!element.is_string())
            return false;
    }
    return true;
}

bool satisfiesContract(const Json& profile, const QString& root)
{
    if (stringValue(profile, "contract") != QStringLiteral("isolated-requirement-app-profile-1"))
        return false;
    const Json* isolated = member(profile, "isolated");
    if (!isolated || !lenientBool(*isolated).value_or(false))
        return false;
    if (stringValue(profile, "root") != root)
        return false;
    if (stringValue(profile, "profile_id").isEmpty() || stringValue(profile, "user").isEmpty())
        return false;
    if (!isNonEmptyTextArray(member(profile, "courses")))
        return false;
    const Json* sources = member(profile, "sources");
    const auto list = sources ? lenientDocumentList(*sources) : std::nullopt;
    return list && !list->empty();
}

} // namespace

ReadResult<IsolatedRequirementProfile> loadIsolatedRequirementProfile(const QString& root)
{
    // The root itself must already be canonical: a profile that names its
    // root is only a pin when the root cannot be reached by another spelling.
    if (root.isEmpty() || QDir::cleanPath(root) != root || pathPassesThroughSymbolicLink(root))
        return noPermissionReadError();
    const ReadResult<QString> path = isSafeRelativePath(root, QStringLiteral("isolated_requirement_profile.json"));
    if (!path)
        return path.error();
    const BoundedRead file = readBoundedFile(path.value(), FileKind::RequirementInput);
    if (!file)
        return readErrorFor(file.refusal());
    const QByteArray& bytes = file.bytes();
    const std::optional<Json> profile = parseJsonObject(bytes);
    if (!profile || !satisfiesContract(*profile, root))
        return corruptFileReadError();
    return IsolatedRequirementProfile{*profile, sha256Hex(bytes)};
}

} // namespace fw
