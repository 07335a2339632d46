/*
 * Walks a fixed table of three date fields and turns each text that yields an instant into a row
 * that keeps the original next to its local date and time.
 */
#include "native_date_rows.h"

#include "zoned_date_time.h"

namespace fw {

JsonList nativeDateRows(const Json& record, const QTimeZone& displayZone)
{
    struct Field {
        const char* key;
        const char* role;
    };
    static constexpr Field fields[] = {
        {"unlock_at", "SOURCE_OPEN_DATE"},
        {"due_at", "SOURCE_DUE_DATE"},
        {"lock_at", "SOURCE_CLOSE_DATE"},
    };
    JsonList rows;
    for (const Field& field : fields) {
        const QString written = stringValue(record, field.key);
        const auto instant = explicitlyZonedDateTime(written);
        // A field without a usable instant gives no row, so the result holds between zero and
        // three rows.
        if (!instant)
            continue;
        // Formatting with a fixed pattern uses the C locale: Gregorian
        // calendar and ASCII digits, whatever the student's own settings.
        const QDateTime local = instant->toTimeZone(displayZone);
        // Date and time come from the same converted value: "2025-03-01T23:30:00Z" shown in
        // Europe/Berlin becomes 2025-03-02 and 00:30.
        rows.push_back(Json{
            {"role", field.role},
            {"source_field", field.key},
            {"raw_utc", written.toStdString()},
            {"local_date", local.toString(QStringLiteral("yyyy-MM-dd")).toStdString()},
            {"local_time", local.toString(QStringLiteral("HH:mm")).toStdString()},
            {"display_timezone", displayZone.id().toStdString()},
            {"formal_task_permission", false},
        });
    }
    return rows;
}

} // namespace fw
