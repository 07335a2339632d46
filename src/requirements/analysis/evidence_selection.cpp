#include "evidence_selection.h"

#include "core/json_equality.h"
#include "evidence_primitives.h"

namespace fw {

bool foldedEqual(const QString& left, const QString& right)
{
    return normalizedWords(left) == normalizedWords(right);
}

const Json* objectAt(const Json& record, std::string_view key)
{
    const Json* value = member(record, key);
    return value && value->is_object() ? value : nullptr;
}

bool citesEvidence(const Json& record, const Json& entry)
{
    for (const Json& cited : dictionaryArrayValue(record, "evidence")) {
        if (jsonValuesEqual(cited, entry))
            return true;
    }
    return false;
}

QString blockHeading(const Json& block)
{
    return stringValue(objectValue(block, "location"), "heading");
}

} // namespace fw
