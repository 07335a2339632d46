/*
 * Turns fixed Chinese labels, countdowns and meeting type keys into interface text through two
 * constant tables. A session label is tried against its table first, then, in English only,
 * against two countdown patterns, and comes back unchanged when nothing fits. Both meeting type
 * functions read the same table, so a new row changes the name and the known-key test together.
 */
#include "session_labels.h"

#include "core/bilingual_text.h"
#include "core/regex_search.h"
#include "core/ui_language_preference.h"

#include <QStringList>

#include <array>
#include <optional>

namespace fw {
namespace {

struct LabelPair {
    const char16_t* chinese;
    const char16_t* english;
};

// Labels are compared whole and exactly, spaces included, so a row works only while its Chinese
// text equals what arrives. The array size is part of the type and has to grow with a new row.
constexpr std::array<LabelPair, 14> sessionLabelTranslations{{
    {u"已结束", u"Ended"},
    {u"正在上课", u"Class in progress"},
    {u"已取消", u"Canceled"},
    {u"安排更新", u"Arrangement updated"},
    {u"课堂 Quiz", u"Class quiz"},
    {u"课前 Quiz", u"Pre-class quiz"},
    {u"需准备", u"Preparation required"},
    {u"参与计分", u"Graded participation"},
    {u"需设备", u"Equipment required"},
    {u"课堂答题工具", u"Class response tool"},
    {u"作业提交平台", u"Assignment submission platform"},
    {u"课程讨论平台", u"Course discussion platform"},
    {u"在线练习平台", u"Online practice platform"},
    {u"练习评测平台", u"Practice assessment platform"},
}};

struct MeetingType {
    const char16_t* key;
    const char16_t* chinese;
    const char16_t* english;
};

// The timetable's known meeting types, in its order.
constexpr std::array<MeetingType, 8> meetingTypes{{
    {u"lecture", u"讲课", u"Lecture"},
    {u"tutorial", u"辅导课", u"Tutorial"},
    {u"lab", u"实验课", u"Lab"},
    {u"practical", u"实践课", u"Practical"},
    {u"seminar", u"研讨课", u"Seminar"},
    {u"discussion", u"讨论课", u"Discussion"},
    {u"recitation", u"习题课", u"Recitation"},
    {u"other", u"其他", u"Other"},
}};

// The countdowns are matched with ICU, the engine their patterns were
// written for; [0-9] keeps the digits ASCII.
std::optional<QStringList> countdownNumbers(const QString& label, const char16_t* pattern)
{
    const std::vector<RegexMatch> matches = regexMatches(QString::fromUtf16(pattern), label);
    if (matches.empty())
        return std::nullopt;
    // Group 0 is the whole match, so the list starts with group 1: "还有 2 小时 5 分钟" gives "2" and
    // "5".
    QStringList numbers;
    for (int group = 1; group < static_cast<int>(matches.front().groups.size()); ++group)
        numbers.append(matchGroupText(label, matches.front(), group));
    return numbers;
}

} // namespace

QString englishSessionLabel(const QString& label)
{
    for (const LabelPair& pair : sessionLabelTranslations) {
        if (label == QStringView(pair.chinese))
            return bilingualText(pair.chinese, pair.english);
    }
    // Table labels have already returned in either language. Countdowns arrive in Chinese, so only
    // English needs the patterns below.
    if (UILanguagePreference::shared().current() != UILanguage::English)
        return label;
    // The pattern has two capture groups, so a match always fills entries 0 and 1.
    if (const auto numbers = countdownNumbers(label, u"^还有 ([0-9]+) 小时 ([0-9]+) 分钟$"))
        return QStringLiteral("In ") + numbers->at(0) + QStringLiteral(" h ") + numbers->at(1) + QStringLiteral(" min");
    if (const auto numbers = countdownNumbers(label, u"^还有 ([0-9]+) 分钟$"))
        return QStringLiteral("In ") + numbers->at(0) + QStringLiteral(" min");
    return label;
}

QString meetingTypeLabel(const QString& key)
{
    for (const MeetingType& type : meetingTypes) {
        if (key == QStringView(type.key))
            return bilingualText(type.chinese, type.english);
    }
    return key;
}

bool isKnownMeetingType(const QString& key)
{
    for (const MeetingType& type : meetingTypes) {
        if (key == QStringView(type.key))
            return true;
    }
    return false;
}

} // namespace fw
