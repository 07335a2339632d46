/*
 * Turns one connection record into short bilingual lines, working mainly from its "state" and
 * "last_error" codes. The codes are looked up in constant tables; one without a row gives either a
 * general wording or no text, depending on the function. The sign-in notice steers two other
 * texts: the connect button takes its title from the notice's error, and the failure reason stays
 * silent while a notice applies. The functions keep nothing between calls, so they can run in any
 * order and a changed record simply needs a new call.
 */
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

// A state without a row in kSummaries reads as a need to sign in again. That is how "expired" and
// "authentication_required" get their wording here, so adding a new state without a row gives it
// this text too.
QString platformConnectionSummaryText(const Json& record)
{
    return labelFor(kSummaries, stringValue(record, "state"))
        .value_or(bilingualText(u"需要重新登录 · 最近数据保留", u"Sign in again · recent records retained"));
}

// Applies to records whose "reader_kind" is "generic"; a status without a row also gives nothing,
// so the caller needs another text for both cases. Several statuses share a wording: "COURSE_LIST"
// and "COURSE_NOT_FOUND" both say that the course is unverified.
std::optional<QString> genericCourseContextText(const Json& record)
{
    if (stringValue(record, "reader_kind") != u"generic")
        return std::nullopt;
    return labelFor(kCourseContexts, stringValue(record, "course_context_status"));
}

// A notice needs two matches: the state must be in kNoticeStates and the error must have a row in
// kLoginNotices. With state "expired" and error "mfa_required" the result is "Confirm sign-in
// yourself"; with state "connected" the same error gives nothing, so an error left in a connected
// record does not ask the student to act.
std::optional<QString> externalLoginNoticeText(const Json& record)
{
    const QString state = stringValue(record, "state");
    // "error" is not among these states, so a record in that state gets no notice whatever its
    // "last_error" holds, and connectionFailureReasonText can explain it instead.
    if (std::none_of(std::begin(kNoticeStates), std::end(kNoticeStates),
                     [&](const char16_t* candidate) { return state == QStringView(candidate); }))
        return std::nullopt;
    return labelFor(kLoginNotices, stringValue(record, "last_error"));
}

// A notice decides the title first, then the connected state, then the general wording.
// "connected" is not a notice state, so the first two cases cannot both hold; adding it to
// kNoticeStates would make their order matter.
QString connectButtonTitle(const Json& record)
{
    // kNoticeButtons covers fewer errors than kLoginNotices. "captcha_required", for example,
    // raises a notice but has no title of its own, so its button reads "Continue sign-in".
    if (externalLoginNoticeText(record))
        return labelFor(kNoticeButtons, stringValue(record, "last_error")).value_or(bilingualText(u"继续登录", u"Continue sign-in"));
    if (stringValue(record, "state") == u"connected")
        return bilingualText(u"重新连接", u"Reconnect");
    return bilingualText(u"连接 / 重新登录", u"Connect / sign in again");
}

// Either condition is enough. The keychain error counts whatever the state is, so a record in
// state "error" with "keychain_unavailable" qualifies as well.
bool freshConnectionAvailable(const Json& record)
{
    return stringValue(record, "state") == u"authorization_required"
        || stringValue(record, "last_error") == u"keychain_unavailable";
}

// "connected" is answered before the table because its wording depends on isGradescope, which a
// table row cannot express. A state without a row, such as "unavailable", reads "Not connected";
// the cause comes from the notice or the failure reason.
QString connectionStateLabel(const Json& record, bool isGradescope)
{
    const QString state = stringValue(record, "state");
    if (state == u"connected")
        return isGradescope ? bilingualText(u"✓ 课程已匹配", u"✓ Course matched") : bilingualText(u"✓ 已连接", u"✓ Connected");
    return labelFor(kStateLabels, state).value_or(bilingualText(u"未连接", u"Not connected"));
}

// Does not look at "state" and has no wording for a confirmed match: each "mapping_state" other
// than "needs_confirmation" reads "Not matched". The caller must therefore pick this text only for
// a connected platform whose course is not matched.
QString platformConnectedMatchText(const Json& record)
{
    const QString match = stringValue(record, "mapping_state") == u"needs_confirmation"
        ? bilingualText(u"匹配待确认", u"Match unverified")
        : bilingualText(u"尚未匹配", u"Not matched");
    // The Chinese halves form one phrase; the English ones need a separator.
    const QString separator = UILanguagePreference::shared().current() == UILanguage::English
        ? QStringLiteral(" · ")
        : QString();
    // In English an unconfirmed match gives "Platform connected · this course · Match unverified".
    // The separator must follow the same language as bilingualText, or the two halves would be
    // joined in the wrong style.
    return bilingualText(u"平台已连接 · 本课程", u"Platform connected · this course") + separator + match;
}

std::optional<QString> connectionFailureReasonText(const Json& record)
{
    const QString state = stringValue(record, "state");
    // Among the two states accepted here, only "unavailable" can carry a notice. No code has a row
    // in both kLoginNotices and kReasons, so the notice test starts to matter once a code is
    // worded in both; it then keeps the row from giving two explanations.
    if ((state != u"error" && state != u"unavailable") || externalLoginNoticeText(record))
        return std::nullopt;
    // The browser's failure codes a check records, by what went wrong.
    struct Reason {
        const char16_t* code;
        const char16_t* chinese;
        const char16_t* english;
    };
    // Each row pairs a cause with what the student can do next, as one full sentence per language.
    // A new code needs both languages, because the loop below converts both before bilingualText
    // chooses.
    static constexpr Reason kReasons[] = {
        {u"network_unavailable", u"网络或平台暂时无法连接；请检查网络后再点检查。",
         u"The network or the platform could not be reached. Check your network, then check again."},
        {u"timeout", u"平台页面未在时限内完成加载；请稍后再点检查。",
         u"The platform page did not finish loading in time. Check again later."},
        {u"unsupported_page", u"平台页面无法读取；请打开平台页面确认后重新连接。",
         u"The platform page could not be read. Open the platform page to confirm, then reconnect."},
        {u"official_entry_unresolved", u"未找到唯一安全的官方入口；请从 Canvas 官方入口重新连接。",
         u"No single safe official entry was found. Reconnect through the official Canvas entry."},
        {u"keychain_unavailable", u"无法读取本机保存的连接；请允许访问系统密钥环后再点检查。",
         u"The connection saved on this computer could not be read. Allow access to the system keyring, then check again."},
        {u"recipe_drift", u"平台页面已变化；请重新连接。", u"The platform's pages have changed. Reconnect."},
        {u"course_mismatch", u"页面属于其他课程；请从本课程的官方入口重新连接。",
         u"The page belongs to another course. Reconnect through this course's official entry."},
        {u"unsafe_or_unknown_overlay", u"页面被无法识别的提示遮挡；请打开平台页面处理后再点检查。",
         u"An unrecognized notice covers the page. Open the platform page to deal with it, then check again."},
        {u"access_code_required", u"平台需要课程访问码；请在平台页面输入后重新连接。",
         u"The platform asks for a course access code. Enter it on the platform page, then reconnect."},
    };
    const QString code = stringValue(record, "last_error");
    for (const Reason& reason : kReasons) {
        // The prefix is joined to each language before the choice, so the label and the sentence
        // cannot end up in different languages. The first matching row wins, so codes should stay
        // unique.
        if (code == QStringView(reason.code))
            return bilingualText(QStringLiteral("原因：") + QStringView(reason.chinese).toString(),
                                 QStringLiteral("Reason: ") + QStringView(reason.english).toString());
    }
    // A code without wording gives no reason instead of showing the raw code to the student.
    return std::nullopt;
}

// Both numbers must be present: a score without its maximum reads "No score yet". The test is for
// presence, not value, so a real score of zero is shown, as in "Platform shows 0 / 50".
QString platformScoreText(const Json& record)
{
    const std::optional<double> score = strictNumberValue(record, "external_score");
    const std::optional<double> possible = strictNumberValue(record, "points_possible");
    if (!score || !possible)
        return bilingualText(u"尚无分数", u"No score yet");
    const QString numbers = shortestNumberText(*score) + QStringLiteral(" / ") + shortestNumberText(*possible);
    return bilingualText(u"平台显示 ", u"Platform shows ") + numbers;
}

// The candidate is read with the same "external_score" and "points_possible" keys as a connection
// record. Without a score the title is still followed by "No score yet", so the line keeps its
// shape.
QString manualCandidateText(const Json& candidate)
{
    return stringValue(candidate, "title") + QStringLiteral(" · ") + platformScoreText(candidate);
}

} // namespace fw
