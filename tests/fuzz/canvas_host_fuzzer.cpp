// The Canvas address the student types: any text is refused or becomes
// "https://" and a lower-case host of letters, digits, dots and hyphens,
// which is itself accepted unchanged.

#include "core/canvas_host.h"
#include "fuzz_check.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

bool isNormalisedOrigin(const QString& origin)
{
    const QString prefix = QStringLiteral("https://");
    if (!origin.startsWith(prefix) || origin.size() == prefix.size())
        return false;
    for (const QChar c : QStringView(origin).mid(prefix.size())) {
        const char16_t u = c.unicode();
        if (!((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' || u == '-'))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString typed = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto origin = fw::normalizedCanvasOrigin(typed);
    bool thrown = false;
    try {
        const QString normalised = fw::normalizeCanvasHost(typed);
        FW_FUZZ_CHECK(origin && normalised == *origin);
    } catch (const fw::PlatformError&) {
        thrown = true;
    }
    FW_FUZZ_CHECK(thrown == !origin.has_value());
    if (origin) {
        FW_FUZZ_CHECK(isNormalisedOrigin(*origin));
        FW_FUZZ_CHECK(fw::normalizedCanvasOrigin(*origin) == origin);
    }
    return 0;
}
