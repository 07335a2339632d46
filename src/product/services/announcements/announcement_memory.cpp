/*
 * Turns the remembered announcement state into JSON and back, and decides how much of a stored
 * copy may be used. Decoding settles only whether the fields have the right shape; acceptedMemory
 * then applies the rules on schema, source and list length, and rechecks the stored feed. Where a
 * copy fails those rules, the client starts from fresh memory bound to its deployment's source.
 */
#include "product/services/announcements/announcement_memory.h"

#include "core/json_optional_member.h"
#include "product/services/strict_fields.h"

#include <QTimeZone>

namespace fw {

AnnouncementMemory AnnouncementMemory::fresh(const AnnouncementDeployment& deployment)
{
    AnnouncementMemory memory;
    memory.source = deployment.sourceText();
    return memory;
}

std::optional<AnnouncementMemory> AnnouncementMemory::decode(const Json& object)
{
    strict::Reader reader(object);
    AnnouncementMemory memory;
    memory.schema = reader.requiredInt("schema");
    memory.source = reader.requiredText("source");
    memory.seen = reader.requiredTextList("seen");
    memory.dismissed = reader.requiredTextList("dismissed");
    if (!reader.ok())
        return std::nullopt;
    // A missing member and an explicit null both mean that no feed is stored. A feed that is
    // present but does not decode refuses the whole memory, ids included.
    if (const Json* feed = member(object, "feed"); feed && !feed->is_null()) {
        memory.feed = AnnouncementFeed::decode(*feed);
        if (!memory.feed)
            return std::nullopt;
    }
    if (const Json* last = member(object, "lastSuccess"); last && !last->is_null()) {
        if (!last->is_number())
            return std::nullopt;
        memory.lastSuccess = last->get<double>();
    }
    return memory;
}

Json AnnouncementMemory::encode() const
{
    Json seenArray = Json::array();
    for (const QString& id : seen)
        seenArray.push_back(id.toStdString());
    Json dismissedArray = Json::array();
    for (const QString& id : dismissed)
        dismissedArray.push_back(id.toStdString());
    Json object = {
        {"schema", schema},
        {"source", source.toStdString()},
        {"seen", std::move(seenArray)},
        {"dismissed", std::move(dismissedArray)},
    };
    if (feed)
        object["feed"] = feed->encode();
    putIfPresent(object, "lastSuccess", lastSuccess);
    return object;
}

AnnouncementMemory acceptedMemory(const std::optional<AnnouncementMemory>& decoded,
                                  const AnnouncementDeployment& deployment)
{
    // Exactly 2000 ids in a list still pass; 2001 discard the whole memory, as does a changed
    // source.
    if (!decoded || decoded->schema != 1 || decoded->seen.size() > kAnnouncementIdListLimit
        || decoded->dismissed.size() > kAnnouncementIdListLimit || decoded->source != deployment.sourceText())
        return AnnouncementMemory::fresh(deployment);
    AnnouncementMemory memory = *decoded;
    // Only the feed is dropped here, so the seen and dismissed ids survive.
    if (memory.feed && !memory.feed->passesRecheck(deployment))
        memory.feed.reset();
    return memory;
}

double secondsSinceReferenceDate(const QDateTime& moment)
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    // Dividing as a double keeps the milliseconds: 1500 ms gives 1.5. Earlier moments come out
    // negative.
    return static_cast<double>(reference.msecsTo(moment)) / 1000.0;
}

} // namespace fw
