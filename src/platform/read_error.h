#pragma once

// The failure of a document read (a PDF, a picture or a text recognition):
// the error domain and code that callers tell cases apart by, and a
// description ready to show. Document readers return a ReadResult so that a
// failure is never mistaken for an empty result.

#include <QString>
#include <QtGlobal>

#include <cstdlib>
#include <optional>
#include <utility>

namespace fw {

// One of the program's own failure sentences in both interface languages;
// the code that shows it picks one (localizedDescription in core).
struct ErrorWording {
    QString chinese;
    QString english;
};

struct ReadError {
    QString domain;
    int code = 0;
    // The English sentence, or the words of whoever failed (the engine's
    // own message), shown as they are in either language.
    QString description;
    // The same sentence for the Chinese interface; empty when the
    // description is not the program's own.
    QString chineseDescription;

    static ReadError worded(QString domain, int code, const ErrorWording& wording)
    {
        return ReadError{std::move(domain), code, wording.english, wording.chinese};
    }
};

// Errors of reading and writing a file, numbered like the file errors of the
// platform the documents' formats were first read on.
inline const QString fileReadErrorDomain = QStringLiteral("Fernwhistle.FileRead");
inline constexpr int fileReadUnknownCode = 256;
inline constexpr int fileReadNoPermissionCode = 257;
inline constexpr int fileReadCorruptFileCode = 259;
inline constexpr int fileReadNoSuchFileCode = 260;
inline constexpr int fileWriteUnknownCode = 512;

// The JSON reader's error for bytes that are not JSON at all, and the JSON
// writer's for a value it cannot write, numbered as the platform the
// documents were first read on numbered them.
inline constexpr int jsonReadCorruptCode = 3840;
inline constexpr int jsonWriteInvalidCode = 3852;

// The sentences of the file and data errors, in both interface languages.
namespace FileErrorWording {
inline const ErrorWording corruptFile{
    QStringLiteral("未能打开文件，因为它的格式不正确。"),
    QStringLiteral("The file couldn’t be opened because it isn’t in the correct format.")};
inline const ErrorWording noPermission{
    QStringLiteral("未能打开文件，因为你没有查看它的权限。"),
    QStringLiteral("The file couldn’t be opened because you don’t have permission to view it.")};
inline const ErrorWording noSuchFile{QStringLiteral("未能打开文件，因为没有这个文件。"),
                                     QStringLiteral("The file couldn’t be opened because there is no such file.")};
inline const ErrorWording unreadable{QStringLiteral("未能打开文件。"), QStringLiteral("The file couldn’t be opened.")};
inline const ErrorWording jsonUnreadable{
    QStringLiteral("未能读取数据，因为它的格式不正确。"),
    QStringLiteral("The data couldn’t be read because it isn’t in the correct format.")};
inline const ErrorWording jsonUnwritable{
    QStringLiteral("未能写入数据，因为它的格式不正确。"),
    QStringLiteral("The data couldn’t be written because it isn’t in the correct format.")};

// A named file: "%1" is its name.
inline const ErrorWording namedFileMissing{
    QStringLiteral("未能打开文件“%1”，因为没有这个文件。"),
    QStringLiteral("The file “%1” couldn’t be opened because there is no such file.")};
inline const ErrorWording namedFileUnopened{QStringLiteral("未能打开文件“%1”。"),
                                            QStringLiteral("The file “%1” couldn’t be opened.")};
inline const ErrorWording namedFolderUnopened{QStringLiteral("未能打开文件夹“%1”。"),
                                              QStringLiteral("The folder “%1” couldn’t be opened.")};
inline const ErrorWording namedFileNotSaved{QStringLiteral("未能存储文件“%1”。"),
                                            QStringLiteral("The file “%1” couldn’t be saved.")};
} // namespace FileErrorWording

// The file exists but its content cannot be read as the expected document.
inline ReadError corruptFileReadError()
{
    return ReadError::worded(fileReadErrorDomain, fileReadCorruptFileCode, FileErrorWording::corruptFile);
}

// The file exists but this user may not read it.
inline ReadError noPermissionReadError()
{
    return ReadError::worded(fileReadErrorDomain, fileReadNoPermissionCode, FileErrorWording::noPermission);
}

inline ReadError jsonParseReadError()
{
    return ReadError::worded(fileReadErrorDomain, jsonReadCorruptCode, FileErrorWording::jsonUnreadable);
}

inline ReadError jsonWriteReadError()
{
    return ReadError::worded(fileReadErrorDomain, jsonWriteInvalidCode, FileErrorWording::jsonUnwritable);
}

// The named file could not be opened: there is none.
inline ReadError namedFileMissingReadError(const QString& fileName)
{
    const ErrorWording& wording = FileErrorWording::namedFileMissing;
    return ReadError::worded(fileReadErrorDomain, fileReadNoSuchFileCode,
                             {wording.chinese.arg(fileName), wording.english.arg(fileName)});
}

// The named file could not be written.
inline ReadError fileNotSavedError(const QString& fileName)
{
    const ErrorWording& wording = FileErrorWording::namedFileNotSaved;
    return ReadError::worded(fileReadErrorDomain, fileWriteUnknownCode,
                             {wording.chinese.arg(fileName), wording.english.arg(fileName)});
}

// Reading the value of a failure, or the error of a success, is a fault of
// the program that no build may let pass: it stops the program at the spot
// instead of handing on whatever the empty slot holds.
[[noreturn]] inline void readResultMisused(const char* what)
{
    qFatal("%s", what);
    std::abort();
}

template <typename T>
class ReadResult {
public:
    ReadResult(T value) : m_value(std::move(value)) {}
    ReadResult(ReadError error) : m_error(std::move(error)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    // Only after ok() said so; on a failure the program stops.
    const T& value() const&
    {
        requireValue();
        return *m_value;
    }
    T& value() &
    {
        requireValue();
        return *m_value;
    }
    T&& value() &&
    {
        requireValue();
        return std::move(*m_value);
    }
    // Only after ok() said no; on a success the program stops.
    const ReadError& error() const
    {
        if (!m_error)
            readResultMisused("ReadResult: the error of a successful read was asked for");
        return *m_error;
    }

private:
    void requireValue() const
    {
        if (!m_value)
            readResultMisused("ReadResult: the value of a failed read was asked for");
    }

    std::optional<T> m_value;
    std::optional<ReadError> m_error;
};

} // namespace fw
