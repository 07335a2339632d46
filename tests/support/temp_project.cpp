#include "temp_project.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace fw::test {

TempProject::TempProject()
{
    // canonicalFilePath is empty for a folder that does not exist, so check isValid before using
    // the path.
    m_path = QFileInfo(m_dir.path()).canonicalFilePath();
}

QString TempProject::filePath(const QString& relative) const
{
    return m_path + QLatin1Char('/') + relative;
}

void TempProject::writeFile(const QString& relative, const QByteArray& bytes) const
{
    const QString path = filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test fixture " + path.toStdString());
}

void TempProject::writeJson(const QString& relative, const Json& value) const
{
    writeFile(relative, QByteArray::fromStdString(value.dump(2)));
}

void TempProject::writeLog(const QString& name, const QList<QByteArray>& lines) const
{
    QByteArray bytes;
    for (const auto& line : lines)
        bytes += line + '\n';
    writeFile(QStringLiteral("logs/") + name, bytes);
}

QByteArray TempProject::readFile(const QString& relative) const
{
    QFile file(filePath(relative));
    // A missing file and an empty one look the same to the caller.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

Json TempProject::readJson(const QString& relative) const
{
    return parseJsonObject(readFile(relative)).value_or(Json());
}

// The old value is saved before the body overwrites it. The separate flag tells a variable that
// was unset from one set to an empty value, which qgetenv alone cannot.
ScopedEnv::ScopedEnv(const char* name, const QByteArray& value)
    : m_name(name), m_old(qgetenv(name)), m_hadOld(qEnvironmentVariableIsSet(name)), m_active(true)
{
    qputenv(name, value);
}

ScopedEnv ScopedEnv::unset(const char* name)
{
    ScopedEnv env;
    env.m_name = name;
    env.m_old = qgetenv(name);
    env.m_hadOld = qEnvironmentVariableIsSet(name);
    env.m_active = true;
    qunsetenv(name);
    return env;
}

ScopedEnv::ScopedEnv(ScopedEnv&& other) noexcept
    : m_name(std::move(other.m_name)), m_old(std::move(other.m_old)), m_hadOld(other.m_hadOld), m_active(other.m_active)
{
    // Only the new owner may restore; otherwise the variable would be put back as soon as the
    // moved-from object ended.
    other.m_active = false;
}

ScopedEnv::~ScopedEnv()
{
    if (!m_active)
        return;
    if (m_hadOld)
        qputenv(m_name.constData(), m_old);
    else
        qunsetenv(m_name.constData());
}

JsonList loggedStandInRequests(const QString& logPath, const QString& command)
{
    JsonList requests;
    QFile file(logPath);
    if (!file.open(QIODevice::ReadOnly))
        return requests;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const auto entry = parseJsonObject(line);
        // Lines that do not parse are skipped, as are other commands.
        if (entry && stringValue(*entry, "command") == command)
            requests.push_back(objectValue(*entry, "request"));
    }
    return requests;
}

} // namespace fw::test
