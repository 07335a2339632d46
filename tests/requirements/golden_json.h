#pragma once

// Golden documents under tests/data/requirements: the expected output is
// compared as indented, key-sorted JSON text, so a mismatch shows as a
// line diff; the actual output is also written beside the build for review.

#include "core/json_document.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace fw::test {

inline Json readGoldenJson(const QString& relative)
{
    QFile file(testDataPath(QStringLiteral("requirements/") + relative));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
    const auto parsed = parseJsonValue(file.readAll());
    EXPECT_TRUE(parsed) << relative.toStdString();
    return parsed.value_or(Json());
}

inline void expectMatchesGolden(const Json& actual, const QString& relative)
{
    const Json expected = readGoldenJson(relative);
    const std::string actualText = actual.dump(2, ' ', false);
    if (actualText == expected.dump(2, ' ', false))
        return;
    const QString written = QDir::temp().filePath(QStringLiteral("fernwhistle-golden-") + QString(relative).replace('/', '-'));
    QFile out(written);
    if (out.open(QIODevice::WriteOnly))
        out.write(QByteArray::fromStdString(actualText + "\n"));
    EXPECT_EQ(actualText, expected.dump(2, ' ', false))
        << relative.toStdString() << " differs; actual output written to " << written.toStdString();
}

} // namespace fw::test
