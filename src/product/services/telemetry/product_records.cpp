/*
 * Converts the telemetry records between C++ values and JSON. Decoding reads the fields through
 * one strict reader and checks it at the end, so a single bad field refuses the record; the queue
 * state decodes its events and feedback in turn, and a refused element refuses the whole state.
 * Encoding writes the same keys, leaving out an event's absent enumeration fields. Enumerations
 * pass through name tables in both directions, so reading and writing cannot drift apart.
 */
#include "product/services/telemetry/product_records.h"

#include "core/json_optional_member.h"
#include "product/services/strict_fields.h"

#include <array>

namespace fw {
namespace {

template <typename Enum, std::size_t N>
QString rawOf(Enum value, const std::array<const char*, N>& names)
{
    // The enumerator's number is the index, so the value must be a declared enumerator; there is
    // no range check.
    return QString::fromLatin1(names[static_cast<std::size_t>(value)]);
}

template <typename Enum, std::size_t N>
std::optional<Enum> parseRaw(const QString& raw, const std::array<const char*, N>& names)
{
    // The comparison is exact, including case: "app_open" is found at index 2 and becomes
    // ProductEventName::app_open, while "App_Open" gives nothing.
    for (std::size_t i = 0; i < N; ++i)
        if (raw == QLatin1String(names[i]))
            return static_cast<Enum>(i);
    return std::nullopt;
}

// Each table must list its texts in the order of its enum's declaration. A new enumerator needs
// its text at the same position and a larger count; swapping two entries would silently change the
// meaning of stored records.
constexpr std::array<const char*, 5> kEventNames{"first_launch", "app_launch", "app_open", "connection_result",
                                                 "sync_result"};
constexpr std::array<const char*, 2> kOutcomes{"success", "failure"};
constexpr std::array<const char*, 4> kSyncKinds{"initial", "fast", "full", "external"};
constexpr std::array<const char*, 4> kFailures{"auth", "network", "service", "unknown"};

// An optional enumeration field: absent is fine, an unknown text is not.
template <typename Enum>
std::optional<Enum> optionalEnum(strict::Reader& reader, std::string_view key,
                                 std::optional<Enum> (*parse)(const QString&))
{
    // Nothing comes back both for an absent field and for one of the wrong type, but the reader
    // has already marked the second as a failure, so returning early loses no error.
    const auto raw = reader.optionalText(key);
    if (!raw)
        return std::nullopt;
    const auto value = parse(*raw);
    if (!value)
        reader.fail();
    return value;
}

Json textArray(const QStringList& texts)
{
    // Starts as an explicit array so that an empty list is written as [] and not as null, which
    // requiredTextList would refuse when the queue state is read back.
    Json array = Json::array();
    for (const QString& text : texts)
        array.push_back(text.toStdString());
    return array;
}

} // namespace

QString rawValue(ProductEventName value) { return rawOf(value, kEventNames); }
QString rawValue(ProductOutcome value) { return rawOf(value, kOutcomes); }
QString rawValue(ProductSyncKind value) { return rawOf(value, kSyncKinds); }
QString rawValue(ProductFailure value) { return rawOf(value, kFailures); }
std::optional<ProductEventName> productEventName(const QString& raw) { return parseRaw<ProductEventName>(raw, kEventNames); }
std::optional<ProductOutcome> productOutcome(const QString& raw) { return parseRaw<ProductOutcome>(raw, kOutcomes); }
std::optional<ProductSyncKind> productSyncKind(const QString& raw) { return parseRaw<ProductSyncKind>(raw, kSyncKinds); }
std::optional<ProductFailure> productFailure(const QString& raw) { return parseRaw<ProductFailure>(raw, kFailures); }

std::optional<ProductEvent> ProductEvent::decode(const Json& object)
{
    strict::Reader reader(object);
    ProductEvent event;
    event.event_id = reader.requiredText("event_id");
    // A missing event yields an empty text, which matches no table entry. An unknown name does not
    // mark the reader, so name is tested separately below, and only then is it dereferenced.
    const auto name = productEventName(reader.requiredText("event"));
    event.occurred_at = reader.requiredText("occurred_at");
    event.source = reader.requiredText("source");
    event.app_version = reader.requiredText("app_version");
    event.app_build = reader.requiredText("app_build");
    event.installation_id = reader.requiredText("installation_id");
    event.result = optionalEnum(reader, "result", &productOutcome);
    event.kind = optionalEnum(reader, "kind", &productSyncKind);
    event.failure_class = optionalEnum(reader, "failure_class", &productFailure);
    if (!reader.ok() || !name)
        return std::nullopt;
    event.event = *name;
    return event;
}

Json ProductEvent::encode() const
{
    Json object = {
        {"event_id", event_id.toStdString()},
        {"event", rawValue(event).toStdString()},
        {"occurred_at", occurred_at.toStdString()},
        {"source", source.toStdString()},
        {"app_version", app_version.toStdString()},
        {"app_build", app_build.toStdString()},
        {"installation_id", installation_id.toStdString()},
    };
    // The three optional fields are left out when absent, which decode reads back as absent.
    if (result)
        object["result"] = rawValue(*result).toStdString();
    if (kind)
        object["kind"] = rawValue(*kind).toStdString();
    if (failure_class)
        object["failure_class"] = rawValue(*failure_class).toStdString();
    return object;
}

const QStringList& outgoingFeedbackCategories()
{
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid.
    static const QStringList categories{
        QStringLiteral("missing_task"), QStringLiteral("deadline"),   QStringLiteral("completion"),
        QStringLiteral("grading"),      QStringLiteral("schedule"),   QStringLiteral("connection"),
        QStringLiteral("external"),     QStringLiteral("experience"), QStringLiteral("other"),
    };
    return categories;
}

std::optional<ReviewedProductFeedback> ReviewedProductFeedback::decode(const Json& object)
{
    // Only presence and type are checked. The schema number, category and reviewed flag are kept
    // as found, so a caller that depends on particular values has to compare them itself.
    strict::Reader reader(object);
    ReviewedProductFeedback feedback;
    feedback.schema = reader.requiredInt("schema");
    feedback.feedback_id = reader.requiredText("feedback_id");
    feedback.occurred_at = reader.requiredText("occurred_at");
    feedback.app_version = reader.requiredText("app_version");
    feedback.app_build = reader.requiredText("app_build");
    feedback.category = reader.requiredText("category");
    feedback.message = reader.requiredText("message");
    feedback.reviewed = reader.requiredBool("reviewed");
    if (!reader.ok())
        return std::nullopt;
    return feedback;
}

Json ReviewedProductFeedback::encode() const
{
    return {
        {"schema", schema},
        {"feedback_id", feedback_id.toStdString()},
        {"occurred_at", occurred_at.toStdString()},
        {"app_version", app_version.toStdString()},
        {"app_build", app_build.toStdString()},
        {"category", category.toStdString()},
        {"message", message.toStdString()},
        {"reviewed", reviewed},
    };
}

std::optional<ProductQueueState> ProductQueueState::decode(const Json& object)
{
    strict::Reader reader(object);
    ProductQueueState state;
    state.schema = reader.requiredInt("schema");
    state.enabled = reader.requiredBool("enabled");
    state.optedOut = reader.optionalBool("optedOut");
    state.noticePolicyKey = reader.optionalText("noticePolicyKey");
    state.feedbackPolicyKey = reader.optionalText("feedbackPolicyKey");
    state.installationID = reader.optionalText("installationID");
    state.firstLaunchRecorded = reader.requiredBool("firstLaunchRecorded");
    state.seenOperations = reader.requiredTextList("seenOperations");
    state.dropped = reader.requiredInt("dropped");
    // One event that does not decode refuses the entire state, including the consent fields and
    // the other events; there is no partial result.
    state.events = reader.requiredRecords<ProductEvent>("events");
    state.feedback = reader.requiredRecords<ReviewedProductFeedback>("feedback");
    if (!reader.ok())
        return std::nullopt;
    return state;
}

Json ProductQueueState::encode() const
{
    Json object = {
        {"schema", schema},
        {"enabled", enabled},
        {"firstLaunchRecorded", firstLaunchRecorded},
        {"seenOperations", textArray(seenOperations)},
        {"dropped", dropped},
    };
    putIfPresent(object, "optedOut", optedOut);
    putIfPresent(object, "noticePolicyKey", noticePolicyKey);
    putIfPresent(object, "feedbackPolicyKey", feedbackPolicyKey);
    putIfPresent(object, "installationID", installationID);
    // Created as an array even when there are no events, since decode requires an array under this
    // key. The same holds for feedback below.
    Json eventArray = Json::array();
    for (const ProductEvent& event : events)
        eventArray.push_back(event.encode());
    object["events"] = std::move(eventArray);
    Json feedbackArray = Json::array();
    for (const ReviewedProductFeedback& item : feedback)
        feedbackArray.push_back(item.encode());
    object["feedback"] = std::move(feedbackArray);
    return object;
}

Json encodeEventBatch(const QList<ProductEvent>& events)
{
    Json array = Json::array();
    for (const ProductEvent& event : events)
        array.push_back(event.encode());
    // Each inner pair begins with a text key, so the braces form an object and not a nested array.
    // The list is taken as given: no events produce an empty array, so the caller keeps to the
    // size limit.
    return {{"schema", 1}, {"events", std::move(array)}};
}

std::optional<ProductAcknowledgement> ProductAcknowledgement::decode(const Json& object)
{
    // Checks the shape only: the schema number is handed on unchecked, and matching the ids
    // against the events sent is left to the caller.
    strict::Reader reader(object);
    ProductAcknowledgement acknowledgement;
    acknowledgement.schema = reader.requiredInt("schema");
    acknowledgement.acknowledged_ids = reader.requiredTextList("acknowledged_ids");
    if (!reader.ok())
        return std::nullopt;
    return acknowledgement;
}

} // namespace fw
