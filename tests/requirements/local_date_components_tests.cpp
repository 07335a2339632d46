#include "requirements/documents/local_date_components.h"

#include <gtest/gtest.h>

using namespace fw;

// These tables also run with the machine in the zones furthest east and
// west of UTC: nothing here may depend on the machine's own zone.

TEST(LocalDateComponents, SevenTextsOfAnIntegerDate)
{
    const Json period = Json::parse(R"({"role":"DUE","year":2026,"month":3,"day":5,"start_time":"09:00",
        "date_state":"LOCAL_DATE_COMPONENTS","utc_offset_seconds":-18000})");
    EXPECT_EQ(localDateComponents(period), (QStringList{"DUE", "2026", "3", "5", "09:00", "", "-18000"}));

    Json noOffset = period;
    noOffset["utc_offset_seconds"] = "-18000";
    EXPECT_EQ(localDateComponents(noOffset)->last(), QStringLiteral("UNKNOWN"));
    noOffset.erase("utc_offset_seconds");
    EXPECT_EQ(localDateComponents(noOffset)->last(), QStringLiteral("UNKNOWN"));

    struct Refused {
        const char* key;
        Json value;
    };
    const Refused refused[] = {{"year", "2026"}, {"month", nullptr}, {"day", 5.5}, {"day", true},
                               {"date_state", "LOCAL_DATE"}};
    for (const Refused& item : refused) {
        Json changed = period;
        changed[item.key] = item.value;
        EXPECT_FALSE(localDateComponents(changed)) << item.key << " " << item.value.dump();
    }
}

TEST(ComponentsDate, StartOfTheDayInTheCalendarZone)
{
    const Json record{{"year", 2026}, {"month", 3}, {"day", 5}};
    EXPECT_EQ(componentsDate(record, QTimeZone::utc()), QDateTime(QDate(2026, 3, 5), QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(componentsDate(record, QTimeZone(8 * 3600))->toSecsSinceEpoch(),
              QDateTime(QDate(2026, 3, 4), QTime(16, 0), QTimeZone::utc()).toSecsSinceEpoch());
    // The calendar's fields are lenient: the caller reads a day back when it
    // needs a real one.
    EXPECT_EQ(componentsDate(Json{{"year", 2025}, {"month", 2}, {"day", 30}}, QTimeZone::utc())->date(), QDate(2025, 3, 2));
    EXPECT_EQ(componentsDate(Json{{"year", 2025}, {"month", 13}, {"day", 1}}, QTimeZone::utc())->date(), QDate(2026, 1, 1));
    // Before the Gregorian reform the calendar stays Gregorian.
    EXPECT_EQ(componentsDate(Json{{"year", 999}, {"month", 1}, {"day", 1}}, QTimeZone::utc())->date(), QDate(999, 1, 1));
    EXPECT_FALSE(componentsDate(Json{{"year", 2025}, {"month", 1}}, QTimeZone::utc()));
    EXPECT_FALSE(componentsDate(Json{{"year", "2025"}, {"month", 1}, {"day", 1}}, QTimeZone::utc()));
    EXPECT_FALSE(componentsDate(Json{{"year", 0}, {"month", 1}, {"day", 1}}, QTimeZone::utc()));
    EXPECT_FALSE(componentsDate(Json{{"year", 2025}, {"month", 1}, {"day", 9223372036854775807LL}}, QTimeZone::utc()));
}
