#include "connection_message.h"

#include "core/bilingual_text.h"
#include "core/canvas_host.h"

#include "core/regex_search.h"

#include <utility>
#include <vector>

namespace fw {
namespace {

constexpr qsizetype kOriginalLimit = 280;
const QString kBlanked = QStringLiteral("•••");

// Chinese message as stored, English text.
std::vector<std::pair<QString, QString>> knownMessages()
{
    return {
        {canvasHostRuleMessage(), canvasHostRuleMessageEnglish()},
        {QStringLiteral("请粘贴 Canvas Access Token。"), QStringLiteral("Paste your own Canvas Access Token.")},
        {QStringLiteral("无法连接 Canvas。请检查地址和 Access Token，然后重新尝试。"),
         QStringLiteral("Could not connect to Canvas. Check the address and Access Token, then try again.")},
        {QStringLiteral("无法启动连接，请重新打开 Fernwhistle 后尝试。"),
         QStringLiteral("Could not start the connection. Reopen Fernwhistle and try again.")},
        {QStringLiteral("Canvas 地址或 Token 无效。"), QStringLiteral("The Canvas address or Token is invalid.")},
        {QStringLiteral("网络连接失败，请稍后重试。"), QStringLiteral("Network connection failed. Try again later.")},
    };
}

} // namespace

ConnectionMessageDisplay connectionMessageDisplay(const QString& message, const UILanguagePreference& preference)
{
    for (const auto& [chinese, english] : knownMessages()) {
        if (message == chinese)
            return {bilingualText(chinese, english, preference), std::nullopt};
    }
    return {bilingualText(QStringLiteral("连接未完成，请核对学校地址、授权状态和网络。"),
                          QStringLiteral("Connection did not complete. Check the school address, authorization "
                                         "status, and network."),
                          preference),
            cleanedServiceMessage(message)};
}

QString cleanedServiceMessage(const QString& message)
{
    // Each rule keeps the named part (group 1, and the separator of a named
    // secret) and blanks the value after it.
    struct Rule {
        QString pattern;
        int keptGroups;
        QString between;
    };
    static const std::vector<Rule> rules{
        {QStringLiteral("\\b(bearer)\\s+\\S+"), 1, QStringLiteral(" ")},
        {QStringLiteral("\\b(access[_-]?token|token|password|passwd|secret|api[_-]?key|authorization)"
                        "(\\s*[=:]\\s*)[\"']?[^\\s&\"',;]+"),
         2, QString()},
        {QStringLiteral("(https?://[^\\s?#]+)\\?[^\\s#]*"), 1, QStringLiteral("?")},
        // Canvas tokens and similar keys: long runs of letters, digits and
        // the few marks they use. Host names and paths are kept apart by
        // their dots and slashes, so they stay readable.
        {QStringLiteral("[A-Za-z0-9~_+=-]{24,}"), 0, QString()},
    };

    QString text = message;
    for (const Rule& rule : rules) {
        const std::optional<QString> redacted = regexReplacingEachMatch(
            rule.pattern, text,
            [&rule](const QString& searched, const RegexMatch& match) {
                QString kept;
                for (int group = 1; group <= rule.keptGroups; ++group)
                    kept += matchGroupText(searched, match, group);
                return kept + rule.between + kBlanked;
            },
            RegexCaseInsensitive);
        // A message that defeats the time limit is not shown at all.
        if (!redacted)
            return kBlanked;
        text = *redacted;
    }
    text = text.simplified();
    if (text.size() > kOriginalLimit)
        text = text.left(kOriginalLimit) + QStringLiteral("…");
    return text;
}

} // namespace fw
