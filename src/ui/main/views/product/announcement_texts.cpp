/*
 * Fills a plain struct with the announcement views' wording in the language the given preference
 * asks for. The texts are fixed at the time of the call, so a language change needs a new call.
 */
#include "announcement_texts.h"

#include "core/bilingual_text.h"

namespace fw {

AnnouncementTexts announcementTexts(const UILanguagePreference& language)
{
    // The literals hold Chinese characters as UTF-8, so they are decoded as such; a Latin-1
    // conversion would garble them.
    const auto text = [&](const char* chinese, const char* english) {
        return bilingualText(QString::fromUtf8(chinese), QString::fromUtf8(english), language);
    };
    AnnouncementTexts texts;
    texts.title = text("公告与更新", "Announcements and updates");
    texts.checkButton = text("检查更新", "Check for updates");
    texts.explanation = text("启动时立即检查，运行联网时约每五分钟检查公告；失败会延后重试，退出后不接收。这里只显示适用于当前版本的有效公告。下载由你确认，不会自动安装。",
                             "Announcements are checked at launch and about every five minutes while running online. "
                             "Failures delay retries; nothing is received after quitting. Only active announcements "
                             "for this version are shown. You choose downloads; installation is never automatic.");
    texts.sourceNotValid = text("公告来源尚未启用。本地课程和任务可继续使用。",
                                "Announcements are not enabled. Local courses and tasks remain available.");
    texts.noActiveItem = text("当前没有适用的新公告。", "No active announcements for this version.");
    texts.unavailable = text("暂时无法检查；已保存且仍有效的公告会保留。本地功能不受影响。",
                             "Checking is unavailable. Saved active announcements remain available; local use is "
                             "unaffected.");
    texts.storageFailed = text("公告状态未能保存，请稍后重试。", "Announcement state could not be saved. Retry later.");
    // A prefix: the caller appends the version directly, so the separator belongs to the text.
    texts.offeredVersion = text("可用版本：", "Available version: ");
    texts.digest = text("SHA256: ", "SHA256: ");
    texts.downloadButton = text("查看下载", "View download");
    texts.dismissButton = text("关闭此公告", "Dismiss announcement");
    // Follows a number, hence the leading space: 3 gives "3 announcements for this version" in
    // English.
    texts.countSuffix = text(" 条当前版本公告", " announcements for this version");
    // The short wording of the state sourceNotValid describes, sized for the settings summary.
    texts.settingsNotValid = text("公告来源尚未启用", "Announcements are not enabled");
    texts.settingsButton = text("查看", "View");
    texts.laterButton = text("稍后查看", "View later");
    return texts;
}

} // namespace fw
