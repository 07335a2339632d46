#pragma once

// The one kind of error that reaches the student: a domain ("Fernwhistle",
// "Schedule", ...), an integer code and a user-information document whose
// localized description is the message shown. Operations throw it and the
// code nearest the user interface catches it and shows
// localizedDescription().

#include "core/json_document.h"
#include "platform/read_error.h"

#include <QString>
#include <exception>
#include <optional>
#include <string>

namespace fw {

// The user-information key of the message shown to the student.
inline constexpr const char* kLocalizedDescriptionKey = "NSLocalizedDescription";
// The user-information key of why it failed, in the words of whoever failed
// (another program's own message), shown beside the message.
inline constexpr const char* kLocalizedFailureReasonKey = "NSLocalizedFailureReason";

class PlatformError : public std::exception {
public:
    PlatformError(QString domain, int code, Json userInfo = Json::object());

    const QString& domain() const { return m_domain; }
    int code() const { return m_code; }
    const Json& userInfo() const { return m_userInfo; }
    // The message under kLocalizedDescriptionKey; when there is none, a
    // generic "<domain> error <code>" text like the platform's default.
    QString localizedDescription() const;
    QString message() const { return localizedDescription(); }

    const char* what() const noexcept override { return m_what.c_str(); }

    friend bool operator==(const PlatformError& a, const PlatformError& b)
    {
        return a.m_domain == b.m_domain && a.m_code == b.m_code && a.m_userInfo == b.m_userInfo;
    }

private:
    QString m_domain;
    int m_code;
    Json m_userInfo;
    std::string m_what;
};

// The sentence of a failure that brought no message of its own, in the
// interface language: "The operation couldn’t be completed. (<domain> error
// <code>.)".
QString operationNotCompletedText(const QString& domain, int code);

// The message of a read or exchange failure, in the interface language: the
// program's own sentences in the language chosen, the words of whoever
// failed (the engine's) as they are, and for a failure without words the
// operation sentence above.
QString localizedDescription(const ReadError& error);

// The same message in both interface languages when it is the program's own
// (its own sentence, or the operation sentence for a failure without
// words); nothing when it is in the words of whoever failed.
std::optional<ErrorWording> programWording(const ReadError& error);

PlatformError makeNSError(const QString& domain, int code, const std::optional<Json>& userInfo = std::nullopt);
// The common case: a user-facing error whose only information is its message.
PlatformError makeNSError(const QString& domain, int code, const QString& localizedDescription);

} // namespace fw
