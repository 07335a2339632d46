#include "requirement_document_basics.h"

namespace fw {

QStringList reviewInputReadPaths(const Json& profile)
{
    QStringList paths;
    for (const Json& input : dictionaryArrayValue(profile, "review_inputs"))
        paths.append(stringValue(input, "receipt_read"));
    const QString identities = stringValue(profile, "schedule_identity_read");
    if (!identities.isEmpty())
        paths.append(identities);
    return paths;
}

Json incompleteRequirementDocument(const QString& state)
{
    Json gaps = Json::array();
    gaps.push_back(Json{{"state", state.toStdString()}});
    return Json{{"status", "INCOMPLETE"}, {"items", Json::array()}, {"gaps", gaps},
                {"formal_task_permission", false}, {"cannot_assert_all_clear", true}};
}

} // namespace fw
