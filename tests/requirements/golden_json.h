#pragma once

// Golden documents under tests/data/requirements: the expected output is
// compared as indented, key-sorted JSON text, so a mismatch shows as a
// line diff; the actual output is also written beside the build for review.
//
// To regenerate, run the test with FW_REGENERATE_GOLDENS=1 in the
// environment: each golden it compares is rewritten in the source tree from
// the actual output (the check then passes), and the change is reviewed by
// eye in the diff before it is committed.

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

inline bool regeneratingGoldens()
{
    return qEnvironmentVariableIntValue("FW_REGENERATE_GOLDENS") == 1;
}

inline void expectMatchesGolden(const Json& actual, const QString& relative)
{
    if (regeneratingGoldens()) {
        QFile golden(testDataPath(QStringLiteral("requirements/") + relative));
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly | QIODevice::Truncate)) << relative.toStdString();
        golden.write(QByteArray::fromStdString(actual.dump(2, ' ', false) + "\n"));
        return;
    }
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
