// Requirement dates and clock times: any text is refused or read strictly,
// and a day that is accepted writes back to exactly the text that was read.
// The first line of the input is also tried as a validity window bound.

#include "fuzz_check.h"
#include "requirements/documents/strict_dates.h"
#include "requirements/documents/validity_window.h"

#include <QString>
#include <QTimeZone>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    if (const auto day = fw::parseLocalDateString(text)) {
        FW_FUZZ_CHECK(day->isValid());
        FW_FUZZ_CHECK(day->offsetFromUtc() == 0);
        FW_FUZZ_CHECK(day->time() == QTime(0, 0));
        FW_FUZZ_CHECK(day->toString(QStringLiteral("yyyy-MM-dd")) == text);
    }

    if (const auto seconds = fw::clockSecondsOfDay(text)) {
        FW_FUZZ_CHECK(*seconds >= 0 && *seconds < 86400);
        const QString written = QTime(0, 0).addSecs(*seconds).toString(
            text.size() == 5 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
        FW_FUZZ_CHECK(written == text);
    }

    if (const auto value = fw::normalizeISOTimestamp(text)) {
        FW_FUZZ_CHECK(value->value.isValid());
        // A day reads as that day; a date-time's zone is at most 14 hours away,
        // so its instant lies within a day of the date written.
        const auto writtenDay = fw::parseLocalDateString(text.left(10));
        FW_FUZZ_CHECK(writtenDay.has_value());
        FW_FUZZ_CHECK(value->instant || *writtenDay == value->value);
        FW_FUZZ_CHECK(std::llabs(writtenDay->secsTo(value->value)) <= 2 * 86400);
    }

    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    const QString bound = lineEnd < 0 ? text : text.left(lineEnd);
    const fw::Json record{{"valid_from", bound.toStdString()}, {"for_action_date", bound.toStdString()}};
    const QDateTime reference(QDate(2025, 3, 10), QTime(12, 0), QTimeZone::utc());
    (void)fw::validityWindowState(record, reference);
    return 0;
}
