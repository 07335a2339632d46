#pragma once

// The connection controller's own words to the student.

#include "core/bilingual_text.h"

#include <QString>

namespace fw::connection_texts {

inline QString readOnly() { return QStringLiteral("只读浏览未开启数据写入。"); }
inline QString notExportable() { return QStringLiteral("无法安全保持会话，请使用手动导入。"); }
inline QString keychainSaveFailed()
{
    return QStringLiteral("本机连接暂未保存，请完成系统确认后重试。若系统确认后仍无法恢复，可使用全新连接并由本人重新登录。");
}
inline QString replayNeedsSignIn() { return QStringLiteral("任务页面已读取，但新窗口需要重新登录。尚未启用自动检查。"); }
inline QString replayNotVerified()
{
    return QStringLiteral("任务页面已读取，但后台页面核验尚未通过；这不一定是登录失效。尚未启用自动检查，已保留诊断记录。");
}
inline QString replayNotKept() { return QStringLiteral("页面已读取，但连接暂不能安全保持。未启用自动检查。"); }
inline QString replayNotSaved() { return QStringLiteral("本机连接暂未保存；未启用自动检查。"); }
inline QString passwordNotRemembered() { return QStringLiteral("连接已保存，但未能记住密码；不会自动重试或反复请求授权。"); }
inline QString gradescopeUnmatched() { return QStringLiteral("Gradescope 已连接，其他课程暂未可靠匹配；保留现有课程。"); }
inline QString disconnectUnfinished()
{
    return QStringLiteral("已停止自动检查，但本机连接尚未清理完成。请检查系统授权后再次点断开。");
}
// The connection's browser profile is held by its sign-in window or by a
// check still reading with it: nothing to authorise, only to wait for.
inline QString disconnectProfileInUse()
{
    return QStringLiteral("已停止自动检查，但该平台仍在使用中，本机连接尚未清理完成。请关闭它的连接窗口或等待检查结束后再次点断开。");
}
inline QString forgetUnfinished()
{
    return QStringLiteral("已停止使用保存的登录，但尚未删除完成。不会再自动填充；可稍后重试忘记登录信息。");
}
inline QString profileInUse() { return QStringLiteral("另一个 Fernwhistle 窗口正在连接，请先完成或关闭该窗口。"); }

// Refusals while a sign-in of this program is on its way to its window, is
// open in it, or was closed and waits for the engine's last answer: they
// name that sign-in, since there is no check to wait for and no other
// window to close.
inline QString connectWhileSignInStarts()
{
    return bilingualText(QStringLiteral("登录正在进行，请在登录窗口中完成或关闭登录。"),
                         QStringLiteral("A sign-in is under way; finish or close it in its window."));
}
inline QString connectWhileSignInEnds()
{
    return bilingualText(QStringLiteral("已关闭的登录仍在结束，请稍后再连接。"),
                         QStringLiteral("The sign-in you closed is still ending; connect again in a moment."));
}
inline QString disconnectWhileSignInStarts()
{
    return bilingualText(QStringLiteral("登录正在进行，请在登录窗口中完成或关闭登录后断开。"),
                         QStringLiteral("A sign-in is under way; finish or close it in its window, then disconnect."));
}
inline QString disconnectWhileSignInEnds()
{
    return bilingualText(QStringLiteral("已关闭的登录仍在结束，请稍后断开。"),
                         QStringLiteral("The sign-in you closed is still ending; disconnect in a moment."));
}

} // namespace fw::connection_texts
