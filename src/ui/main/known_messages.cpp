/*
 * Swaps a stored Chinese message for its English text at the moment it is shown. knownMessageText
 * leaves the text alone unless the interface is English; then englishMessage tries the
 * whole-message table, next the fixed beginnings that carry a path, and last a pattern holding a
 * number. A message that none of these match comes back as it was. The Chinese side of each entry
 * is the lookup key, so its characters and full-width punctuation have to stay equal to what gets
 * stored.
 */
#include "known_messages.h"

#include "core/translated_label.h"
#include "core/ui_language_preference.h"

#include <QRegularExpression>

#include <optional>

namespace fw {
namespace {

// Whole messages: the sync's failures, the background agents' installation
// failures and the grade import's answers.
constexpr LabelTranslation kMessages[] = {
    {u"无法启动同步，请重新打开应用后重试。", u"The sync could not start. Reopen the app and try again."},
    {u"已有同步正在进行，请稍后刷新。", u"A sync is already running. Refresh later."},
    {u"Canvas 授权不可用，请在设置中查看有效期。", u"Canvas authorization is unavailable. Check its validity in Settings."},
    {u"网络或 Canvas 暂时不可用，请稍后重试。", u"The network or Canvas is temporarily unavailable. Try again later."},
    {u"同步未完成，请稍后重试。", u"The sync did not finish. Try again later."},
    {u"后台扫描未能启用，请在设置中重新开启。",
     u"Background checks could not be turned on. Turn them on again in Settings."},
    {u"只读浏览不更改后台同步。", u"Read-only browsing does not change background sync."},
    {u"应用安装位置已有其他文件，未覆盖。",
     u"Another file is where the app is installed; it was not replaced."},
    {u"无法启动系统的后台任务管理程序。", u"The system's background task manager could not be started."},
    {u"项目配置中的 auto_run_hours 需要至少一个 0 到 23 之间的整点，后台扫描未启用。",
     u"auto_run_hours in the project configuration needs at least one whole hour from 0 to 23. Background checks "
     u"were not turned on."},
    {u"项目文件夹或应用位置的路径含有后台任务无法使用的字符（如换行或引号），后台扫描未启用。",
     u"The path of the project folder or of the app holds characters background tasks cannot use (such as line "
     u"breaks or quotes). Background checks were not turned on."},
    {u"无法读取项目配置 config.json。", u"The project configuration config.json could not be read."},
    {u"无法写入项目配置 config.json。", u"The project configuration config.json could not be written."},
    {u"无法移走旧的应用副本。", u"The previous copy of the app could not be moved away."},
    {u"无法写入后台任务文件。", u"The background task file could not be written."},
    {u"导入失败：请检查 CSV 格式，或等待同步结束后重试。",
     u"Import failed. Check the CSV format, or wait until the sync has finished and try again."},
    {u"已保存导入候选，未计入总评。", u"Saved import candidates. They do not count toward the overall grade."},
    {u"只读浏览不导入成绩。", u"Read-only browsing does not import grades."},
    {u"导入候选已变化，请重新检查后再确认。", u"The import candidates have changed. Review them again before confirming."},
};

// Messages that carry a path after a fixed beginning.
constexpr LabelTranslation kPathMessages[] = {
    {u"无法创建文件夹：", u"The folder could not be created: "},
    {u"无法删除文件：", u"The file could not be deleted: "},
    {u"无法复制应用到：", u"The app could not be copied to: "},
    {u"项目文件夹的路径含有不是 UTF-8 的字节，后台任务无法使用，后台扫描未启用：",
     u"The project folder's path holds bytes that are not UTF-8, which background tasks cannot use. Background "
     u"checks were not turned on: "},
};

// A miss is nullopt here rather than the input, which leaves the fallback to the caller.
std::optional<QString> englishMessage(const QString& message)
{
    // A result that differs from the input counts as a hit. An entry with the same text on both
    // sides would therefore look like a miss and fall through to the steps below.
    const QString whole = translatedLabel(message, kMessages);
    if (whole != message)
        return whole;
    for (const LabelTranslation& entry : kPathMessages) {
        // Only the beginning is replaced and the rest is kept as it stands: "无法删除文件：/tmp/a"
        // becomes "The file could not be deleted: /tmp/a". No beginning in the table starts
        // another one, so the order of entries does not affect the result.
        if (message.startsWith(entry.chinese))
            return entry.english.toString() + message.mid(entry.chinese.size());
    }
    // The engine's answer to a grade import counts the rows it kept.
    static const QRegularExpression saved(QStringLiteral("^已保存 (\\d+) 条导入候选，未计入总评。$"));
    // The pattern spans the whole message, so a longer text that merely contains this sentence is
    // not rewritten.
    if (const QRegularExpressionMatch match = saved.match(message); match.hasMatch()) {
        const QString count = match.captured(1);
        // The count stays text throughout, so a long number cannot overflow. "1" picks the
        // singular wording, while "0" or "12" picks the plural.
        return QStringLiteral("Saved ") + count
            + (count == u"1" ? QStringLiteral(" import candidate. It does not") : QStringLiteral(" import candidates. They do not"))
            + QStringLiteral(" count toward the overall grade.");
    }
    return std::nullopt;
}

} // namespace

QString knownMessageText(const QString& message)
{
    if (UILanguagePreference::shared().current() != UILanguage::English)
        return message;
    return englishMessage(message).value_or(message);
}

} // namespace fw
