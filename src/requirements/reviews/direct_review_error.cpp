/*
 * Turns failed checks into PlatformErrors and reads flags and texts for those checks. Corrupt
 * input is recognised by domain and code together, whatever description it carries. The flag
 * readers accept the null pointer of an absent member, which reads as neither true nor false.
 */
#include "direct_review_error.h"

#include "platform/read_error.h"

namespace fw {

PlatformError directSourceReviewFailure(const QString& message)
{
    return makeNSError(directSourceReviewErrorDomain, directSourceReviewErrorCode, message);
}

void directSourceReviewError(bool condition, const char* message)
{
    if (!condition)
        throw directSourceReviewFailure(QString::fromUtf8(message));
}

void failReviewCorruptInput()
{
    throw PlatformError(fileReadErrorDomain, fileReadCorruptFileCode);
}

bool isCorruptInputError(const PlatformError& error)
{
    return error.domain() == fileReadErrorDomain && error.code() == fileReadCorruptFileCode;
}

void failReviewParse()
{
    throw makeNSError(fileReadErrorDomain, jsonReadCorruptCode, localizedDescription(jsonParseReadError()));
}

bool isStrictTrue(const Json* value)
{
    return value && value->is_boolean() && value->get<bool>();
}

bool isStrictFalse(const Json* value)
{
    return value && value->is_boolean() && !value->get<bool>();
}

bool readsLenientTrue(const Json* value)
{
    return value && lenientBool(*value).value_or(false);
}

bool readsLenientTrue(const Json& document, std::string_view key)
{
    return readsLenientTrue(member(document, key));
}

bool allFlagsFalse(const std::vector<std::string_view>& keys, const Json& document)
{
    for (const std::string_view key : keys) {
        const Json* value = member(document, key);
        if (!value)
            return false;
        // A value with no lenient boolean reading fails like a true one, so an unreadable flag is
        // not taken for false.
        const std::optional<bool> flag = lenientBool(*value);
        if (!flag || *flag)
            return false;
    }
    return true;
}

bool platformTextEqual(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    // Form C makes e followed by U+0301 equal to the single U+00E9, which the exact comparison
    // above tells apart.
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

} // namespace fw
