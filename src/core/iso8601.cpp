#include "iso8601.h"

#include <QTimeZone>
#include <chrono>

namespace fw {
namespace {

// Reads a run of exactly `count` ASCII digits at `pos` and advances past it.
std::optional<int> digits(QStringView text, qsizetype& pos, int count)
{
    if (pos + count > text.size())
        return std::nullopt;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[pos + i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    pos += count;
    return value;
}

bool expect(QStringView text, qsizetype& pos, char16_t c)
{
    if (pos >= text.size() || text[pos].unicode() != c)
        return false;
    ++pos;
    return true;
}

} // namespace

std::optional<QDateTime> parseInternetDateTime(QStringView text, FractionalSeconds fraction)
{
    qsizetype pos = 0;
    const auto year = digits(text, pos, 4);
    if (!year || !expect(text, pos, u'-'))
        return std::nullopt;
    const auto month = digits(text, pos, 2);
    if (!month || !expect(text, pos, u'-'))
        return std::nullopt;
    const auto day = digits(text, pos, 2);
    if (!day || !expect(text, pos, u'T'))
        return std::nullopt;
    const auto hour = digits(text, pos, 2);
    if (!hour || !expect(text, pos, u':'))
        return std::nullopt;
    const auto minute = digits(text, pos, 2);
    if (!minute || !expect(text, pos, u':'))
        return std::nullopt;
    const auto second = digits(text, pos, 2);
    if (!second)
        return std::nullopt;

    int milliseconds = 0;
    const bool hasFraction = pos < text.size() && text[pos].unicode() == u'.';
    if (hasFraction != (fraction == FractionalSeconds::Required))
        return std::nullopt;
    if (hasFraction) {
        ++pos;
        int count = 0;
        while (pos < text.size() && text[pos].unicode() >= u'0' && text[pos].unicode() <= u'9') {
            if (count < 3)
                milliseconds = milliseconds * 10 + (text[pos].unicode() - u'0');
            ++count;
            ++pos;
        }
        if (count == 0)
            return std::nullopt;
        for (int i = count; i < 3; ++i)
            milliseconds *= 10;
    }

    int offsetSeconds = 0;
    if (pos >= text.size())
        return std::nullopt;
    const char16_t designator = text[pos].unicode();
    ++pos;
    if (designator == u'+' || designator == u'-') {
        const auto offsetHours = digits(text, pos, 2);
        if (!offsetHours || !expect(text, pos, u':'))
            return std::nullopt;
        const auto offsetMinutes = digits(text, pos, 2);
        if (!offsetMinutes || *offsetHours > 23 || *offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = (*offsetHours * 3600 + *offsetMinutes * 60) * (designator == u'-' ? -1 : 1);
    } else if (designator != u'Z') {
        return std::nullopt;
    }
    if (pos != text.size())
        return std::nullopt;

    if (*hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                              std::chrono::day{static_cast<unsigned>(*day)}};
    if (!date.ok())
        return std::nullopt;
    const auto localMilliseconds = sys_days{date}.time_since_epoch() + hours{*hour} + minutes{*minute}
                                   + std::chrono::seconds{*second} + std::chrono::milliseconds{milliseconds};
    const auto utc = duration_cast<std::chrono::milliseconds>(localMilliseconds) - std::chrono::seconds{offsetSeconds};
    return QDateTime::fromMSecsSinceEpoch(utc.count(), QTimeZone::utc());
}

} // namespace fw
