// The isolated source observation's command line: the input is the argument
// list with arguments separated by NUL bytes, as the kernel hands them over.
// Any list is refused or gives back two of its own arguments unchanged.

#include "app/observation_request.h"
#include "fuzz_check.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QStringList arguments;
    for (const QByteArray& argument : bytes.split('\0'))
        arguments.append(QString::fromLocal8Bit(argument));
    const auto request = fw::parseObservationRequest(arguments);
    if (!request)
        return 0;
    FW_FUZZ_CHECK(arguments.size() == 4);
    FW_FUZZ_CHECK(!request->connectionID.isEmpty());
    FW_FUZZ_CHECK(request->profile.startsWith(QLatin1Char('/')));
    const QString check = QStringLiteral("--external-observation-check");
    const QString profile = QStringLiteral("--observation-profile");
    const bool checkFirst = arguments.at(0) == check && arguments.at(2) == profile;
    const bool profileFirst = arguments.at(0) == profile && arguments.at(2) == check;
    FW_FUZZ_CHECK(checkFirst || profileFirst);
    FW_FUZZ_CHECK(arguments.at(checkFirst ? 1 : 3) == request->connectionID);
    FW_FUZZ_CHECK(arguments.at(checkFirst ? 3 : 1) == request->profile);
    return 0;
}
