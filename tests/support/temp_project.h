#pragma once

#include "core/json_document.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace fw::test {

// A project folder in a temporary directory, removed with the object.
// The folder path is canonical (no symbolic links), as isolated-home
// checks demand.
class TempProject {
public:
    TempProject();
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_path; }
    QString filePath(const QString& relative) const;

    // Writes bytes at a path relative to the folder, creating parent folders.
    void writeFile(const QString& relative, const QByteArray& bytes) const;
    void writeJson(const QString& relative, const Json& value) const;
    void writeConfig(const Json& config) const { writeJson(QStringLiteral("config.json"), config); }
    // A file under data/ and logs/.
    void writeDocument(const QString& name, const Json& value) const { writeJson(QStringLiteral("data/") + name, value); }
    void writeLog(const QString& name, const QList<QByteArray>& lines) const;
    QByteArray readFile(const QString& relative) const;
    Json readJson(const QString& relative) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// The requests the stand-in engine logged for a command ("completion-action",
// ...) in its JSON-lines action log, in order; none when there is no log.
JsonList loggedStandInRequests(const QString& logPath, const QString& command);

// Sets an environment variable for a scope and restores it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value);
    static ScopedEnv unset(const char* name);
    ~ScopedEnv();
    ScopedEnv(ScopedEnv&&) noexcept;
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    ScopedEnv() = default;
    QByteArray m_name;
    QByteArray m_old;
    bool m_hadOld = false;
    bool m_active = false;
};

} // namespace fw::test
