/*
 * Lays the bundle's candidate binding over a configuration, and builds the requirement document
 * that a configuration asks for. The one-argument overload reads the resource and passes on its
 * bytes, or nothing; the other does the merging on bytes alone. loadRequirementDocument follows
 * the candidate switch to build from either the bound candidate root or the project folder.
 */
#include "requirement_binding.h"

#include "platform/bounded_file.h"
#include "platform/bundle.h"

#include <QFile>

namespace fw {

Json applyCandidateBinding(Json config)
{
    const QString path = Bundle::resourcePath(QStringLiteral("CandidateBinding.json"));
    std::optional<QByteArray> bytes;
    if (!path.isEmpty()) {
        if (BoundedRead file = readBoundedFile(path, FileKind::RequirementInput))
            bytes = std::move(file).bytes();
    }
    return applyCandidateBinding(std::move(config), bytes);
}

Json applyCandidateBinding(Json config, const std::optional<QByteArray>& bindingBytes)
{
    if (!bindingBytes)
        return config;
    const auto binding = parseJsonObject(*bindingBytes);
    if (!binding || stringValue(*binding, "contract") != QStringLiteral("ordinary-candidate-binding-1"))
        return config;
    if (!config.is_object())
        config = Json::object();
    // The binding decides both keys: one it leaves out is erased, so a value already in the
    // configuration never stands beside half a binding.
    for (const char* key : {"requirement_candidate_root", "requirement_candidate_profile_sha256"}) {
        if (const Json* value = member(*binding, key))
            config[key] = *value;
        else
            config.erase(key);
    }
    return config;
}

Json loadRequirementDocument(const Json& config, const QString& project, const QStringList& courses,
                             const QDateTime& now, RequirementDocumentBuilder& builder)
{
    const Json* enabled = member(config, "requirement_candidates_enabled");
    // Only a JSON true switches candidates on; 1 or the text "true" takes the plain path below.
    if (enabled && enabled->is_boolean() && enabled->get<bool>()) {
        const auto root = builder.bindRequirementCandidateProfile(config, project, courses);
        if (!root)
            return incompleteRequirementDocument(QStringLiteral("CANDIDATE_PROFILE_UNBOUND"));
        const Json document = builder.buildIsolatedRequirementDocument(*root, now, true);
        return builder.applyReadRefreshDisplayTransaction(project, document, now);
    }
    return builder.buildIsolatedRequirementDocument(project, now, false);
}

} // namespace fw
