#pragma once

// The project root a saved-input fuzz target reads from: one per process,
// with its "inputs" folder, and the fuzzer's bytes written as a saved input.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

inline const QTemporaryDir& fuzzRoot()
{
    static const QTemporaryDir dir = [] {
        QTemporaryDir made;
        if (!made.isValid() || !QDir(made.path()).mkpath(QStringLiteral("inputs")))
            std::abort();
        return made;
    }();
    return dir;
}

// Writes the bytes to a path below the root, e.g. "inputs/review.json",
// and gives them back for the pin.
inline QByteArray writeFuzzInput(const QString& relative, const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QFile file(fuzzRoot().filePath(relative));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    return bytes;
}
