#pragma once

// A requirement root in a temporary folder, filled from a fixture folder
// under tests/data/requirements, whose files a test may replace (the helper
// returns the new file's pin, so the profile can be made to agree).

#include "core/json_document.h"
#include "support/test_paths.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fw::test {

// The bytes of a fixture file under tests/data.
inline QByteArray readFixture(const QString& relative)
{
    QFile file(testDataPath(relative));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
    return file.readAll();
}

class RequirementRoot {
public:
    explicit RequirementRoot(const QString& fixtureFolder = QString())
    {
        if (fixtureFolder.isEmpty())
            return;
        const QString source = testDataPath(QStringLiteral("requirements/") + fixtureFolder);
        QDirIterator files(source, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString relative = QDir(source).relativeFilePath(path);
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            write(relative, file.readAll());
        }
    }

    QString root() const { return m_dir.path(); }

    QByteArray read(const QString& relative) const
    {
        QFile file(m_dir.filePath(relative));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
        return file.readAll();
    }

    Json readJson(const QString& relative) const { return Json::parse(read(relative).toStdString()); }

    // Writes the bytes and returns their pin.
    QString write(const QString& relative, const QByteArray& bytes) const
    {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << relative.toStdString();
        file.write(bytes);
        return sha256Hex(bytes);
    }

    QString writeJson(const QString& relative, const Json& value) const
    {
        return write(relative, QByteArray::fromStdString(value.dump(2)));
    }

private:
    QTemporaryDir m_dir;
};

} // namespace fw::test
