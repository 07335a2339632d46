#pragma once

// Conversions between Qt and ICU values; both use UTF-16 and milliseconds
// since the epoch, so these are copies, not translations.

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <unicode/timezone.h>
#include <unicode/unistr.h>
#include <memory>

namespace fw {

inline icu::UnicodeString toIcuString(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
}

inline QString fromIcuString(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

inline UDate toUDate(const QDateTime& date)
{
    return static_cast<UDate>(date.toMSecsSinceEpoch());
}

inline QDateTime fromUDate(UDate date)
{
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(date), QTimeZone::utc());
}

// The ICU zone for a Qt zone, by its IANA identifier.
inline std::unique_ptr<icu::TimeZone> icuTimeZone(const QTimeZone& zone)
{
    return std::unique_ptr<icu::TimeZone>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.id().toStdString())));
}

} // namespace fw
