#include "platform_error.h"

#include "bilingual_text.h"

namespace fw {

PlatformError::PlatformError(QString domain, int code, Json userInfo)
    : m_domain(std::move(domain)), m_code(code), m_userInfo(userInfo.is_object() ? std::move(userInfo) : Json::object())
{
    m_what = localizedDescription().toStdString();
}

QString PlatformError::localizedDescription() const
{
    const QString text = stringValue(m_userInfo, kLocalizedDescriptionKey);
    if (!text.isEmpty())
        return text;
    return operationNotCompletedText(m_domain, m_code);
}

namespace {

ErrorWording operationNotCompletedWording(const QString& domain, int code)
{
    return {QStringLiteral("未能完成操作。（%1 错误 %2。）").arg(domain, QString::number(code)),
            QStringLiteral("The operation couldn’t be completed. (%1 error %2.)").arg(domain, QString::number(code))};
}

} // namespace

QString operationNotCompletedText(const QString& domain, int code)
{
    const ErrorWording wording = operationNotCompletedWording(domain, code);
    return bilingualText(wording.chinese, wording.english);
}

std::optional<ErrorWording> programWording(const ReadError& error)
{
    if (error.description.isEmpty())
        return operationNotCompletedWording(error.domain, error.code);
    if (error.chineseDescription.isEmpty())
        return std::nullopt;
    return ErrorWording{error.chineseDescription, error.description};
}

QString localizedDescription(const ReadError& error)
{
    if (const auto wording = programWording(error))
        return bilingualText(wording->chinese, wording->english);
    return error.description;
}

PlatformError makeNSError(const QString& domain, int code, const std::optional<Json>& userInfo)
{
    return PlatformError(domain, code, userInfo.value_or(Json::object()));
}

PlatformError makeNSError(const QString& domain, int code, const QString& localizedDescription)
{
    Json info = Json::object();
    info[kLocalizedDescriptionKey] = localizedDescription.toStdString();
    return PlatformError(domain, code, std::move(info));
}

} // namespace fw
