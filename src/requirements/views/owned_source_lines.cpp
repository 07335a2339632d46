/*
 * Maps a record's stored owner state to fixed display lines, and an item with an unresolved
 * identity to a notice.
 */
#include "owned_source_lines.h"

namespace fw {

QStringList ownedSourceQuoteLines(const TextRecord& record)
{
    const QString state = record.value(QStringLiteral("state"));
    if (state == QLatin1String("CURRENT_ADJUDICATED_CO_OWNER_REFERENCE"))
        return {QStringLiteral("完整原文显示在同组的首条说明中；本条的字段、条件和个人 UNKNOWN 保留。")};
    const bool coOwners = state == QLatin1String("CURRENT_ADJUDICATED_CO_OWNERS");
    // An owner state without the "quote" key falls through to the open-ownership line. Only the
    // key is tested, so an empty quote still gets the notes and a blank last line.
    if ((state == QLatin1String("UNIQUE_CURRENT_OWNER") || coOwners) && record.contains(QStringLiteral("quote"))) {
        QStringList lines{QStringLiteral("本项来源完整原文"),
                          QStringLiteral("按原文完整显示；其中的日期、建议或可选内容不生成截止、依赖或待办，个人适用情况 UNKNOWN。"),
                          QStringLiteral("原文提到的文件夹、文件或链接正文未读取；其内容 UNKNOWN。")};
        if (coOwners)
            lines << QStringLiteral("独立审查确认的同一次动作说明共同引用这段原文；各自字段、条件和个人 UNKNOWN 保留。");
        // Added last, so the notes, including the one for co-owners, stand above the passage.
        lines << record.value(QStringLiteral("quote"));
        return lines;
    }
    return {QStringLiteral("这份来源原文同时符合多个候选的归属条件，归属待核对；完整原文仅保留在“课程政策与来源说明”中。")};
}

std::optional<QString> memberIdentityNotice(const Json& item)
{
    if (stringValue(item, "kind") == QLatin1String("SOURCE_REQUIREMENT")
        && strictBoolValue(item, "member_identity_unresolved"))
        return QStringLiteral("记录身份待核对：这份要求原文可读取，但名称或对象身份尚无唯一来源证据；暂按独立记录保留。");
    return std::nullopt;
}

} // namespace fw
