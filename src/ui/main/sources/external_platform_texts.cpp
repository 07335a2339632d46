#include "external_platform_texts.h"

#include "core/bilingual_text.h"
#include "core/ui_language_preference.h"

#include <array>
#include <charconv>
#include <cmath>

namespace fw {
namespace {

QString text(const char16_t* chinese, const char16_t* english)
{
    return bilingualText(QString::fromUtf16(chinese), QString::fromUtf16(english));
}

// A number as JSON has it, or nothing.
std::optional<double> numberValue(const Json& record, std::string_view key)
{
    const Json* value = member(record, key);
    if (!value || !value->is_number())
        return std::nullopt;
    return value->get<double>();
}

// printf's %g: six significant digits, the shorter notation, no trailing zeros.
QString shortestG(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 6);
    return QString::fromLatin1(buffer.data(), static_cast<qsizetype>(result.ptr - buffer.data()));
}

} // namespace

QString platformConnectionSummaryText(const Json& record)
{
    const QString state = stringValue(record, "state");
    if (state == u"connected")
        return text(u"✓ 已连接 · 多门课程共用本人登录", u"✓ Connected · your sign-in is shared across courses");
    if (state == u"error")
        return text(u"暂不可用 · 最近数据保留", u"Unavailable · recent records retained");
    if (state == u"authorization_required")
        return text(u"需要允许本机连接访问 · 无需重新登录平台", u"Local access permission required · platform sign-in is retained");
    if (state == u"course_access_required")
        return text(u"本人登录仍保留 · 需要从课程官方入口授权",
                    u"Your sign-in is retained · authorization through the official course entry is required");
    if (state == u"disconnecting")
        return text(u"正在断开连接", u"Disconnecting");
    return text(u"需要重新登录 · 最近数据保留", u"Sign in again · recent records retained");
}

std::optional<QString> genericCourseContextText(const Json& record)
{
    if (stringValue(record, "reader_kind") != u"generic")
        return std::nullopt;
    const QString status = stringValue(record, "course_context_status");
    if (status == u"COURSE_LIST" || status == u"COURSE_NOT_FOUND")
        return text(u"已登录 · 本课程尚未确认", u"Signed in · this course is unverified");
    if (status == u"COURSE_MISMATCH" || status == u"COURSE_CONTEXT_MISMATCH" || status == u"AMBIGUOUS")
        return text(u"需要重新确认课程", u"Course confirmation required");
    if (status == u"UNSAFE" || status == u"UNSAFE_ASSESSMENT_ENTRY")
        return text(u"尚无可安全进入的课程入口", u"No verified safe course entry");
    return std::nullopt;
}

std::optional<QString> externalLoginNoticeText(const Json& record)
{
    const QString state = stringValue(record, "state");
    if (state != u"authentication_required" && state != u"expired" && state != u"course_access_required"
        && state != u"unavailable" && state != u"consent_required")
        return std::nullopt;
    const QString error = stringValue(record, "last_error");
    if (error == u"consent_required")
        return text(u"需要本人确认条款或授权", u"Your confirmation of terms or authorization is required");
    if (error == u"mfa_required")
        return text(u"需要本人确认登录", u"Confirm sign-in yourself");
    if (error == u"captcha_required")
        return text(u"需要本人完成网页验证", u"Complete the web verification yourself");
    if (error == u"untrusted_auth_origin")
        return text(u"登录入口需要本人确认 · 未自动填写登录信息",
                    u"Confirm the sign-in entry · no sign-in information was filled automatically");
    if (error == u"saved_login_invalid")
        return text(u"保存的登录信息已失效 · 请重新登录", u"Saved sign-in expired · sign in again");
    if (error == u"saved_login_locked")
        return text(u"自动登录已暂停 · 请本人重新登录", u"Automatic sign-in is paused · sign in again yourself");
    if (error == u"unsafe_assessment_entry")
        return text(u"尚无可安全进入的课程入口 · 未开始任何测验", u"No verified safe course entry · no assessment was started");
    return std::nullopt;
}

QString connectButtonTitle(const Json& record)
{
    if (externalLoginNoticeText(record)) {
        const QString error = stringValue(record, "last_error");
        if (error == u"consent_required")
            return text(u"查看并确认", u"Review and confirm");
        if (error == u"untrusted_auth_origin")
            return text(u"确认登录入口", u"Confirm sign-in entry");
        if (error == u"unsafe_assessment_entry")
            return text(u"查看入口说明", u"View entry details");
        return text(u"继续登录", u"Continue sign-in");
    }
    if (stringValue(record, "state") == u"connected")
        return text(u"重新连接", u"Reconnect");
    return text(u"连接 / 重新登录", u"Connect / sign in again");
}

bool freshConnectionAvailable(const Json& record)
{
    return stringValue(record, "state") == u"authorization_required"
        || stringValue(record, "last_error") == u"keychain_unavailable";
}

QString connectionStateLabel(const Json& record, bool isGradescope)
{
    const QString state = stringValue(record, "state");
    if (state == u"connected")
        return isGradescope ? text(u"✓ 课程已匹配", u"✓ Course matched") : text(u"✓ 已连接", u"✓ Connected");
    if (state == u"connecting")
        return text(u"正在连接", u"Connecting");
    if (state == u"authentication_required" || state == u"expired")
        return text(u"需要重新登录", u"Sign in again");
    if (state == u"authorization_required")
        return text(u"请点检查，允许本机连接访问", u"Check and allow access on this computer");
    if (state == u"course_access_required")
        return text(u"需要从本课程官方入口授权", u"Authorize through this course's official entry");
    if (state == u"disconnecting")
        return text(u"正在断开连接", u"Disconnecting");
    if (state == u"error")
        return text(u"暂不可用，保留最近数据", u"Unavailable; recent records retained");
    if (state == u"verified")
        return text(u"本地快照 · 非自动连接", u"Local snapshot · no automatic connection");
    return text(u"未连接", u"Not connected");
}

QString platformConnectedMatchText(const Json& record)
{
    const QString match = stringValue(record, "mapping_state") == u"needs_confirmation"
        ? text(u"匹配待确认", u"Match unverified")
        : text(u"尚未匹配", u"Not matched");
    // The Chinese halves form one phrase; the English ones need a separator.
    const QString separator = UILanguagePreference::shared().current() == UILanguage::English
        ? QStringLiteral(" · ")
        : QString();
    return text(u"平台已连接 · 本课程", u"Platform connected · this course") + separator + match;
}

QString platformScoreText(const Json& record)
{
    const std::optional<double> score = numberValue(record, "external_score");
    const std::optional<double> possible = numberValue(record, "points_possible");
    if (!score || !possible)
        return text(u"尚无分数", u"No score yet");
    const QString numbers = shortestG(*score) + QStringLiteral(" / ") + shortestG(*possible);
    return text(u"平台显示 ", u"Platform shows ") + numbers;
}

QString manualCandidateText(const Json& candidate)
{
    return stringValue(candidate, "title") + QStringLiteral(" · ") + platformScoreText(candidate);
}

} // namespace fw
