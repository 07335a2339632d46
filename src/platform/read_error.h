#pragma once

// The failure of a document read (a PDF, a picture or a text recognition):
// the error domain and code that callers tell cases apart by, and a
// description ready to show. Document readers return a ReadResult so that a
// failure is never mistaken for an empty result.

#include <QString>
#include <optional>
#include <utility>

namespace fw {

struct ReadError {
    QString domain;
    int code = 0;
    QString description;
};

// Errors of reading a file, numbered like the file-read errors of the
// platform the documents' formats were first read on.
inline const QString fileReadErrorDomain = QStringLiteral("Fernwhistle.FileRead");
inline constexpr int fileReadUnknownCode = 256;
inline constexpr int fileReadNoPermissionCode = 257;
inline constexpr int fileReadCorruptFileCode = 259;
inline constexpr int fileReadNoSuchFileCode = 260;

// The file exists but its content cannot be read as the expected document.
inline ReadError corruptFileReadError()
{
    return ReadError{fileReadErrorDomain, fileReadCorruptFileCode,
                     QStringLiteral("The file couldn’t be opened because it isn’t in the correct format.")};
}

// The file exists but this user may not read it.
inline ReadError noPermissionReadError()
{
    return ReadError{fileReadErrorDomain, fileReadNoPermissionCode,
                     QStringLiteral("The file couldn’t be opened because you don’t have permission to view it.")};
}

// The JSON reader's error for bytes that are not JSON at all, and the JSON
// writer's for a value it cannot write, numbered as the platform the
// documents were first read on numbered them.
inline constexpr int jsonReadCorruptCode = 3840;
inline constexpr int jsonWriteInvalidCode = 3852;

inline ReadError jsonParseReadError()
{
    return ReadError{fileReadErrorDomain, jsonReadCorruptCode,
                     QStringLiteral("The data couldn’t be read because it isn’t in the correct format.")};
}

inline ReadError jsonWriteReadError()
{
    return ReadError{fileReadErrorDomain, jsonWriteInvalidCode,
                     QStringLiteral("The data couldn’t be written because it isn’t in the correct format.")};
}

template <typename T>
class ReadResult {
public:
    ReadResult(T value) : m_value(std::move(value)) {}
    ReadResult(ReadError error) : m_error(std::move(error)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return *m_value; }
    T& value() & { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    const ReadError& error() const { return *m_error; }

private:
    std::optional<T> m_value;
    std::optional<ReadError> m_error;
};

} // namespace fw
