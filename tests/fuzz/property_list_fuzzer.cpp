// The bundle's property lists (Info.plist, ProjectLocation.plist): any bytes
// are refused or read into a value that the writer writes back into a list
// that reads the same.

#include "fuzz_check.h"
#include "platform/property_list.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto value = fw::parsePropertyList(bytes);
    if (!value)
        return 0;
    const auto again = fw::parsePropertyList(fw::propertyListXml(*value));
    FW_FUZZ_CHECK(again.has_value());
    FW_FUZZ_CHECK(*again == *value);
    return 0;
}
