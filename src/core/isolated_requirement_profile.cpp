#include "isolated_requirement_profile.h"

#include "platform/bounded_file.h"
#include "safe_relative_path.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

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
    // Bytes that are not JSON at all are the JSON reader's failure; JSON that
    // breaks the contract is a corrupt profile.
    const std::optional<Json> profile = parseJsonValue(bytes);
    if (!profile)
        return jsonParseReadError();
    if (!profile->is_object() || !satisfiesContract(*profile, root))
        return corruptFileReadError();
    return IsolatedRequirementProfile{*profile, sha256Hex(bytes)};
}

bool requirementTestEnabled(const QString& root)
{
    // Only the exact value "1" counts, so a stray "true" or " 1" in a
    // student's environment never turns the isolated document on.
    if (qgetenv("FERNWHISTLE_REQUIREMENT_TEST_ENABLED") != QByteArrayLiteral("1"))
        return false;
    return bool(loadIsolatedRequirementProfile(root));
}

} // namespace fw
