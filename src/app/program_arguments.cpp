/*
 * Turns argv into strings and looks up the value that follows an option.
 */
#include "program_arguments.h"

#include "platform/native_path.h"

namespace fw {

ProgramArguments ProgramArguments::fromArgv(int argc, char** argv)
{
    QStringList arguments;
    arguments.reserve(argc);
    // A path among them keeps its bytes, UTF-8 or not.
    for (int i = 0; i < argc; ++i)
        arguments.append(pathFromNative(QByteArray(argv[i])));
    return ProgramArguments(std::move(arguments));
}

std::optional<QString> ProgramArguments::value(const QString& option) const
{
    const qsizetype index = m_arguments.indexOf(option);
    // With three elements, an option at index 1 yields element 2; at index 2 it yields nothing,
    // since 3 is not below 3.
    if (index < 0 || index + 1 >= m_arguments.size())
        return std::nullopt;
    return m_arguments.at(index + 1);
}

} // namespace fw
