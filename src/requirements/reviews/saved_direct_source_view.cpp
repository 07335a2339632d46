#include "saved_direct_source_view.h"

#include "canonical_json.h"
#include "direct_review_error.h"
#include "direct_review_records.h"

#include "core/json_equality.h"
#include "core/platform_error.h"
#include "requirements/analysis/saved_input_file.h"

#include <set>

namespace fw {
namespace {

const std::set<std::string> kViewKeys{"contract", "course_id", "automatic_source_reviews", "source_health",
                                      "source_attributes"};

// One step of the saved input reader (bounded read, parse); its refusals
// keep their own domain and code.
template <typename Step>
auto savedInputStep(Step&& step)
{
    try {
        return step();
    } catch (const SavedInputFailure& failure) {
        throw PlatformError(failure.error.domain, failure.error.code);
    }
}

bool hasExactlyViewKeys(const Json& view)
{
    std::set<std::string> keys;
    for (const auto& [key, value] : view.items())
        keys.insert(key);
    return keys == kViewKeys;
}

// The view's list under the key: objects, each equal to some entry of the
// document's list, no two with the same canonical text.
JsonList checkedViewList(const Json& view, const Json& document, const char* key)
{
    const Json& value = view.at(key);
    const std::optional<JsonList> entries = lenientDocumentList(value);
    requireReviewInput(value.is_array() && entries.has_value());
    const JsonList current = dictionaryArrayValue(document, key);
    std::set<std::string> texts;
    for (const Json& entry : *entries) {
        requireReviewInput(std::any_of(current.begin(), current.end(),
                                       [&](const Json& known) { return jsonValuesEqual(entry, known); }));
        requireReviewInput(texts.insert(canonicalJSONText(entry)).second);
    }
    return *entries;
}

} // namespace

Json validateSavedDirectSourceView(const QString& root, const Json& document, const QString& readPath,
                                   const QString& pin)
{
    if (readPath.isEmpty() && pin.isEmpty())
        return document;
    requireReviewInput(readPath.startsWith(QLatin1String("inputs/")));
    const QByteArray bytes = savedInputStep([&] { return readSavedInputFile(root, readPath); });
    requireReviewInput(sha256Hex(bytes) == pin);
    const Json view = savedInputStep([&] { return parseSavedObject(bytes); });
    requireReviewInput(hasExactlyViewKeys(view));
    requireReviewInput(stringValue(view, "contract") == QLatin1String("saved-direct-source-view-1"));
    const Json& course = view.at("course_id");
    requireReviewInput(course.is_string() && !course.get_ref<const std::string&>().empty());
    const QString courseID = stringValue(view, "course_id");
    const JsonList items = dictionaryArrayValue(document, "items");
    requireReviewInput(std::any_of(items.begin(), items.end(), [&](const Json& item) {
        return stringValue(item, "course_id") == courseID;
    }));
    Json narrowed = document;
    for (const char* key : {"automatic_source_reviews", "source_health", "source_attributes"})
        narrowed[key] = checkedViewList(view, document, key);
    const JsonList automatic = dictionaryArrayValue(narrowed, "automatic_source_reviews");
    requireReviewInput(!automatic.empty());
    std::vector<QStringList> citations;
    for (const Json& review : automatic) {
        requireReviewInput(stringValue(review, "course_id") == courseID);
        citations.push_back(savedReviewCitation(review));
    }
    narrowed["saved_source_reviews"] =
        reviewsWithListedCitation(dictionaryArrayValue(document, "saved_source_reviews"), citations);
    return narrowed;
}

} // namespace fw
