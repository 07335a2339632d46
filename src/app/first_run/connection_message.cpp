/*
 * Chooses what the first-run form shows for a message. The text is looked up in a table of known
 * Chinese messages, and a hit is shown in the interface language with no original attached. A miss
 * gives a generic notice plus the redacted original.
 */
#include "connection_message.h"

#include "core/bilingual_text.h"
#include "core/canvas_host.h"
#include "core/service_message_redaction.h"

#include <utility>
#include <vector>

namespace fw {
namespace {

// Chinese message as stored, English text; built once, on first use.
const std::vector<std::pair<QString, QString>>& knownMessages()
{
    static const std::vector<std::pair<QString, QString>> messages{
        {canvasHostRuleMessage(), canvasHostRuleMessageEnglish()},
        {QStringLiteral("请粘贴 Canvas Access Token。"), QStringLiteral("Paste your own Canvas Access Token.")},
        {QStringLiteral("无法连接 Canvas。请检查地址和 Access Token，然后重新尝试。"),
         QStringLiteral("Could not connect to Canvas. Check the address and Access Token, then try again.")},
        {QStringLiteral("无法启动连接，请重新打开 Fernwhistle 后尝试。"),
         QStringLiteral("Could not start the connection. Reopen Fernwhistle and try again.")},
        {QStringLiteral("Canvas 地址或 Token 无效。"), QStringLiteral("The Canvas address or Token is invalid.")},
        {QStringLiteral("网络连接失败，请稍后重试。"), QStringLiteral("Network connection failed. Try again later.")},
    };
    return messages;
}

} // namespace

ConnectionMessageDisplay connectionMessageDisplay(const QString& message, const UILanguagePreference& preference)
{
    // The comparison is exact, punctuation included. If the wording changes where a message is
    // produced, the table must change too, or that message falls through to the generic notice.
    for (const auto& [chinese, english] : knownMessages()) {
        if (message == chinese)
            return {bilingualText(chinese, english, preference), std::nullopt};
    }
    // An empty or slightly different message ends here as well, and the original is then set even
    // if its redacted text is empty.
    return {bilingualText(QStringLiteral("连接未完成，请核对学校地址、授权状态和网络。"),
                          QStringLiteral("Connection did not complete. Check the school address, authorization "
                                         "status, and network."),
                          preference),
            redactServiceMessage(message)};
}

} // namespace fw
