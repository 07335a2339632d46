/*
 * Decides what a course uses a platform for by searching syllabus sentences for phrases around the
 * platform's name. The record must first pass its own checks; then its evidence entries, or the
 * record itself when it has none, are filtered and run through an ordered rule list. All matches
 * must agree on one category, otherwise only the platform name is returned. A sentence about
 * opening the platform before class can then replace the action but never the category.
 */
#include "tool_purpose.h"

#include "core/regex_search.h"

namespace fw {
namespace {

// The patterns as the engine's syllabus reader writes its sentences; N is
// joined before or after them.
constexpr char16_t P1[] = uR"(\s+is\b[^.!?]{0,80}\blecture activity app\b)";
// Holds no platform name, so it may match anywhere in the text; the first rule asks for it in
// addition to P1.
constexpr char16_t P2[] = uR"(\bquestions|\bpolls|\banswer)";
constexpr char16_t P3[] = uR"(\s+is\b[^.!?]{0,100}(?:submission software|submission platform))";
// The class [^.!?] stops the gap at a sentence end, so the name and the phrase must stand in one
// sentence, at most 100 characters apart.
constexpr char16_t P4[] = uR"(\s+is\b[^.!?]{0,100}(?:discussion forum|discussion platform))";
constexpr char16_t P5[] = uR"(\s+for (?:class |course )?discussion)";
constexpr char16_t P6[] = uR"(\s+is\b[^.!?]{0,80}online homework platform)";
constexpr char16_t P7[] = uR"(problem sets[^.!?]{0,60}(?:completed|complete)\s+on\s+)";
constexpr char16_t P8[] = uR"(auto.graded through\s+)";
// The dot stands for any one character, so both "auto-graded through" and "auto graded through"
// match.
constexpr char16_t P9[] = uR"(\s+(?:right )?before (?:lecture|tutorial|lab|class)\b)";
constexpr char16_t beforeClassPrefix[] = uR"(\bopen\s+)";

const QString beforeClassAction = QStringLiteral("课前打开");

// An unanchored, case-insensitive search over the whole text. A pattern
// that fails to compile (it cannot, since the name is escaped) finds nothing.
bool matches(const QString& pattern, const QString& text)
{
    return matchesPattern(pattern, text, RegexCaseInsensitive);
}

QString pattern(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// Each evidence entry has to pass on its own; a good outer record does not vouch for it.
bool isKept(const Json& record)
{
    return stringValue(record, "confidence") == u"high" && stringValue(record, "applicability") == u"applicable"
        && !strictBoolValue(record, "needs_user_confirmation");
}

// The action stays empty where a rule knows the category but claims no student action.
struct Rule {
    QString category;
    std::optional<QString> action;
};

// Rules A to E in order; the first that holds decides.
std::optional<Rule> firstMatchingRule(const QString& text, const QString& name)
{
    if (matches(name + pattern(P1), text) && matches(pattern(P2), text))
        return Rule{QStringLiteral("课堂答题工具"), std::nullopt};
    if (matches(name + pattern(P3), text))
        return Rule{QStringLiteral("作业提交平台"), QStringLiteral("提交课程作业")};
    if (matches(name + pattern(P4), text) || matches(name + pattern(P5), text))
        return Rule{QStringLiteral("课程讨论平台"), QStringLiteral("参与课程讨论")};
    if (matches(name + pattern(P6), text) || matches(pattern(P7) + name, text))
        return Rule{QStringLiteral("在线练习平台"), QStringLiteral("完成在线练习")};
    if (matches(pattern(P8) + name, text))
        return Rule{QStringLiteral("练习评测平台"), std::nullopt};
    return std::nullopt;
}

} // namespace

ExternalToolDisplay inferToolPurpose(const Json& record)
{
    ExternalToolDisplay display;
    display.platformName = stringValue(record, "platform_name");
    if (display.platformName.isEmpty())
        return display;
    if (stringValue(record, "confidence") != u"high" || stringValue(record, "applicability") != u"applicable"
        || strictBoolValue(record, "needs_user_confirmation") || strictFalseValue(record, "required"))
        return display;

    const QString name = regexEscapedLiteral(display.platformName);
    JsonList candidates = dictionaryArrayValue(record, "evidence");
    // The record has just passed the same tests as isKept, so it survives the filter below when it
    // stands in as its own evidence.
    if (candidates.empty())
        candidates.push_back(record);
    JsonList kept;
    for (const Json& candidate : candidates) {
        if (isKept(candidate))
            kept.push_back(candidate);
    }

    // Points into kept, which must not change from here on or the pointers would dangle.
    struct Match {
        Rule rule;
        const Json* record;
    };
    std::vector<Match> found;
    for (const Json& candidate : kept) {
        // For example, "submission - platform" becomes "submission platform", which P3 can match.
        QString text = stringValue(candidate, "source_text");
        // Syllabi break lines with "- " inside words and lists; the rules
        // read the sentence without them.
        text.remove(QStringLiteral("- "));
        if (auto rule = firstMatchingRule(text, name))
            found.push_back(Match{std::move(*rule), &candidate});
    }
    if (found.empty())
        return display;
    // One differing category is enough to withdraw the claim, leaving just the platform name.
    for (const Match& match : found) {
        if (match.rule.category != found.front().rule.category)
            return display;
    }

    std::optional<QString> action = found.front().rule.action;
    const Json* beforeClass = nullptr;
    const QString beforeClassPattern = pattern(beforeClassPrefix) + name + pattern(P9);
    // Searches every kept entry, including those no rule matched, and stops at the first hit.
    for (const Json& candidate : kept) {
        if (matches(beforeClassPattern, stringValue(candidate, "source_text"))) {
            beforeClass = &candidate;
            break;
        }
    }
    if (beforeClass)
        action = beforeClassAction;

    display.displayCategory = found.front().rule.category;
    display.studentAction = action;
    for (const Match& match : found)
        display.evidence.push_back(*match.record);
    if (beforeClass)
        display.evidence.push_back(*beforeClass);
    return display;
}

} // namespace fw
