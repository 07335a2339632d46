#include "external_platform_texts.h"

#include "core/bilingual_text.h"
#include "core/number_text.h"
#include "core/ui_language_preference.h"
#include "core/label_table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace fw {
namespace {

} // namespace

namespace {

// The summary of a platform's one shared sign-in, by "state".
constexpr LabelEntry kSummaries[] = {
    {u"connected", u"✓ 已连接 · 多门课程共用本人登录", u"✓ Connected · your sign-in is shared across courses"},
    {u"error", u"暂不可用 · 最近数据保留", u"Unavailable · recent records retained"},
    {u"authorization_required", u"需要允许本机连接访问 · 无需重新登录平台",
     u"Local access permission required · platform sign-in is retained"},
    {u"course_access_required", u"本人登录仍保留 · 需要从课程官方入口授权",
     u"Your sign-in is retained · authorization through the official course entry is required"},
    {u"disconnecting", u"正在断开连接", u"Disconnecting"},
};

// How far a generic reader verified the course, by "course_context_status".
constexpr LabelEntry kCourseContexts[] = {
    {u"COURSE_LIST", u"已登录 · 本课程尚未确认", u"Signed in · this course is unverified"},
    {u"COURSE_NOT_FOUND", u"已登录 · 本课程尚未确认", u"Signed in · this course is unverified"},
    {u"COURSE_MISMATCH", u"需要重新确认课程", u"Course confirmation required"},
    {u"COURSE_CONTEXT_MISMATCH", u"需要重新确认课程", u"Course confirmation required"},
    {u"AMBIGUOUS", u"需要重新确认课程", u"Course confirmation required"},
    {u"UNSAFE", u"尚无可安全进入的课程入口", u"No verified safe course entry"},
    {u"UNSAFE_ASSESSMENT_ENTRY", u"尚无可安全进入的课程入口", u"No verified safe course entry"},
};

// The states in which a sign-in notice may apply.
constexpr const char16_t* kNoticeStates[] = {u"authentication_required", u"expired", u"course_access_required",
                                             u"unavailable", u"consent_required"};

// A sign-in notice that only the student can resolve, by "last_error".
constexpr LabelEntry kLoginNotices[] = {
    {u"consent_required", u"需要本人确认条款或授权", u"Your confirmation of terms or authorization is required"},
    {u"mfa_required", u"需要本人确认登录", u"Confirm sign-in yourself"},
    {u"captcha_required", u"需要本人完成网页验证", u"Complete the web verification yourself"},
    {u"untrusted_auth_origin", u"登录入口需要本人确认 · 未自动填写登录信息",
     u"Confirm the sign-in entry · no sign-in information was filled automatically"},
    {u"saved_login_invalid", u"保存的登录信息已失效 · 请重新登录", u"Saved sign-in expired · sign in again"},
    {u"saved_login_locked", u"自动登录已暂停 · 请本人重新登录", u"Automatic sign-in is paused · sign in again yourself"},
    {u"unsafe_assessment_entry", u"尚无可安全进入的课程入口 · 未开始任何测验",
     u"No verified safe course entry · no assessment was started"},
};

// The connect button's title beside a notice, by "last_error".
constexpr LabelEntry kNoticeButtons[] = {
    {u"consent_required", u"查看并确认", u"Review and confirm"},
    {u"untrusted_auth_origin", u"确认登录入口", u"Confirm sign-in entry"},
    {u"unsafe_assessment_entry", u"查看入口说明", u"View entry details"},
};

// The state line of one course row, by "state" ("connected" depends on the platform).
constexpr LabelEntry kStateLabels[] = {
    {u"connecting", u"正在连接", u"Connecting"},
    {u"authentication_required", u"需要重新登录", u"Sign in again"},
    {u"expired", u"需要重新登录", u"Sign in again"},
    {u"authorization_required", u"请点检查，允许本机连接访问", u"Check and allow access on this computer"},
    {u"course_access_required", u"需要从本课程官方入口授权", u"Authorize through this course's official entry"},
    {u"disconnecting", u"正在断开连接", u"Disconnecting"},
    {u"error", u"暂不可用，保留最近数据", u"Unavailable; recent records retained"},
    {u"verified", u"本地快照 · 非自动连接", u"Local snapshot · no automatic connection"},
};

} // namespace

QString platformConnectionSummaryText(const Json& record)
{
    return labelFor(kSummaries, stringValue(record, "state"))
        .value_or(bilingualText(u"需要重新登录 · 最近数据保留", u"Sign in again · recent records retained"));
}

std::optional<QString> genericCourseContextText(const Json& record)
{
    if (stringValue(record, "reader_kind") != u"generic")
        return std::nullopt;
    return labelFor(kCourseContexts, stringValue(record, "course_context_status"));
}

std::optional<QString> externalLoginNoticeText(const Json& record)
{
    const QString state = stringValue(record, "state");
    if (std::none_of(std::begin(kNoticeStates), std::end(kNoticeStates),
                     [&](const char16_t* candidate) { return state == QStringView(candidate); }))
        return std::nullopt;
    return labelFor(kLoginNotices, stringValue(record, "last_error"));
}

QString connectButtonTitle(const Json& record)
{
    if (externalLoginNoticeText(record))
        return labelFor(kNoticeButtons, stringValue(record, "last_error")).value_or(bilingualText(u"继续登录", u"Continue sign-in"));
    if (stringValue(record, "state") == u"connected")
        return bilingualText(u"重新连接", u"Reconnect");
    return bilingualText(u"连接 / 重新登录", u"Connect / sign in again");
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
        return isGradescope ? bilingualText(u"✓ 课程已匹配", u"✓ Course matched") : bilingualText(u"✓ 已连接", u"✓ Connected");
    return labelFor(kStateLabels, state).value_or(bilingualText(u"未连接", u"Not connected"));
}

QString platformConnectedMatchText(const Json& record)
{
    const QString match = stringValue(record, "mapping_state") == u"needs_confirmation"
        ? bilingualText(u"匹配待确认", u"Match unverified")
        : bilingualText(u"尚未匹配", u"Not matched");
    // The Chinese halves form one phrase; the English ones need a separator.
    const QString separator = UILanguagePreference::shared().current() == UILanguage::English
        ? QStringLiteral(" · ")
        : QString();
    return bilingualText(u"平台已连接 · 本课程", u"Platform connected · this course") + separator + match;
}

QString platformScoreText(const Json& record)
{
    const std::optional<double> score = strictNumberValue(record, "external_score");
    const std::optional<double> possible = strictNumberValue(record, "points_possible");
    if (!score || !possible)
        return bilingualText(u"尚无分数", u"No score yet");
    const QString numbers = shortestNumberText(*score) + QStringLiteral(" / ") + shortestNumberText(*possible);
    return bilingualText(u"平台显示 ", u"Platform shows ") + numbers;
}

QString manualCandidateText(const Json& candidate)
{
    return stringValue(candidate, "title") + QStringLiteral(" · ") + platformScoreText(candidate);
}

} // namespace fw
