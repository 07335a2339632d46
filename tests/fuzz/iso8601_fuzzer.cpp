// The engine's timestamps: any text either is refused or names one valid UTC
// instant, and that instant written back in the same form reads the same.

#include "core/iso8601.h"
#include "fuzz_check.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const auto fraction : {fw::FractionalSeconds::Required, fw::FractionalSeconds::Forbidden}) {
        const auto instant = fw::parseInternetDateTime(text, fraction);
        if (!instant)
            continue;
        FW_FUZZ_CHECK(instant->isValid());
        FW_FUZZ_CHECK(instant->offsetFromUtc() == 0);
        // An offset can move the instant out of four-digit years, which the
        // form cannot write; Qt also has no year 0.
        const int year = instant->date().year();
        if (year < 1 || year > 9999)
            continue;
        const QString written = instant->toString(fraction == fw::FractionalSeconds::Required
                                                      ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")
                                                      : QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
        const auto again = fw::parseInternetDateTime(written, fraction);
        FW_FUZZ_CHECK(again && *again == *instant);
    }
    return 0;
}
