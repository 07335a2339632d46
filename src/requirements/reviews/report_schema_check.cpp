#include "report_schema_check.h"

#include "canonical_json.h"
#include "direct_review_error.h"

#include <set>

namespace fw {

void checkReportAgainstSchema(const Json& value, const Json& schema)
{
    // A property schema that is no object is corrupt input, like any node
    // the subset cannot read.
    requireReviewInput(schema.is_object());
    const QString type = stringValue(schema, "type");
    if (type == QLatin1String("object")) {
        const Json* properties = member(schema, "properties");
        requireReviewInput(value.is_object() && properties && properties->is_object());
        std::set<std::string> valueKeys;
        for (auto it = value.begin(); it != value.end(); ++it)
            valueKeys.insert(it.key());
        std::set<std::string> propertyKeys;
        for (auto it = properties->begin(); it != properties->end(); ++it)
            propertyKeys.insert(it.key());
        directSourceReviewError(valueKeys == propertyKeys, "report keys");
        for (auto it = properties->begin(); it != properties->end(); ++it)
            checkReportAgainstSchema(value.at(it.key()), it.value());
    } else if (type == QLatin1String("array")) {
        const Json* items = member(schema, "items");
        requireReviewInput(value.is_array() && items && items->is_object());
        for (const Json& element : value)
            checkReportAgainstSchema(element, *items);
    } else if (type == QLatin1String("string")) {
        directSourceReviewError(value.is_string(), "report string");
    } else if (type == QLatin1String("boolean")) {
        directSourceReviewError(lenientBool(value).has_value(), "report bool");
    } else {
        failReviewCorruptInput();
    }
    if (const std::optional<QStringList> allowed = stringArrayValue(schema, "enum")) {
        const QString text = value.is_string() ? toQString(value.get<std::string>()) : QString();
        directSourceReviewError(allowed->contains(text), "report enum");
    }
    if (const Json* constant = member(schema, "const"))
        directSourceReviewError(canonicallyEqual(value, *constant), "report constant");
}

} // namespace fw
