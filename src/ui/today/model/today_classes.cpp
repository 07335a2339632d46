#include "today_classes.h"

namespace fw {

Json classSessionRecord(const ClassOccurrence& occurrence)
{
    if (const Json* session = member(occurrence.record, "class_session"); session && session->is_object())
        return *session;
    Json record = occurrence.record;
    record["start_at"] = occurrence.start.toUTC().toString(Qt::ISODateWithMs).toStdString();
    record["end_at"] = occurrence.end.toUTC().toString(Qt::ISODateWithMs).toStdString();
    record["requirements_unverified"] = true;
    if (!member(record, "session_id"))
        record["session_id"] = stringValue(occurrence.record, "id").toStdString();
    return record;
}

} // namespace fw
