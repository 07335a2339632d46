#include "captured_html_texts.h"

#include "evidence_primitives.h"
#include "saved_input_file.h"

namespace fw {

QString cleanedHTMLText(const QString& fragment)
{
    // Tags that cannot be found within the step limit leave the text
    // unknown, not empty: an empty text would read as a real, blank heading.
    const std::optional<QString> untagged = regexReplacingMatches(QStringLiteral("<[^>]+>"), fragment, QString());
    if (!untagged)
        failCorruptInput();
    return decodeHTMLEntities(*untagged).simplified();
}

QStringList firstGroupTexts(const std::vector<RegexMatch>& matches, const QString& text)
{
    QStringList texts;
    for (const RegexMatch& match : matches) {
        const RegexRange range = match.group(1);
        if (range.found() && range.end() <= text.size())
            texts.append(text.mid(range.start, range.length));
    }
    return texts;
}

QStringList cleanedMatchTexts(const std::vector<RegexMatch>& matches, const QString& text, int group)
{
    QStringList texts;
    for (const RegexMatch& match : matches) {
        const RegexRange range = match.group(group);
        if (range.found() && range.end() <= text.size())
            texts.append(cleanedHTMLText(text.mid(range.start, range.length)));
    }
    return texts;
}

QStringList cleanedPatternTexts(const QStringList& texts, const QString& pattern, std::uint32_t flags)
{
    QStringList cleaned;
    for (const QString& text : texts) {
        const RegexSearch search = regexSearch(pattern, text, flags);
        // Matches cut short by the step limit would be read as "no title".
        if (search.outcome == RegexOutcome::TimedOut)
            failCorruptInput();
        cleaned += cleanedMatchTexts(search.matches, text, 1);
    }
    return cleaned;
}

JsonList matchRecords(const std::vector<RegexMatch>& matches,
                      const std::function<std::optional<Json>(const RegexMatch&)>& builder)
{
    JsonList records;
    for (const RegexMatch& match : matches) {
        if (std::optional<Json> record = builder(match))
            records.push_back(std::move(*record));
    }
    return records;
}

} // namespace fw
