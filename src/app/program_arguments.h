#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace fw {

// The process's command line as the mode dispatch reads it: element 0 is
// the program path. "contains" looks at every element (the program path
// too); "value" is the element right after the first occurrence of the
// option and does not apply when the option is the last element.
class ProgramArguments {
public:
    explicit ProgramArguments(QStringList arguments) : m_arguments(std::move(arguments)) {}
    static ProgramArguments fromArgv(int argc, char** argv);

    const QStringList& all() const { return m_arguments; }
    bool contains(const QString& option) const { return m_arguments.contains(option); }
    std::optional<QString> value(const QString& option) const;

private:
    QStringList m_arguments;
};

} // namespace fw
