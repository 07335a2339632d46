// The dates of the internal build's Today page speak the interface language:
// in English no task deadline or assessment time carries a Chinese
// character, an exam known only by its day reads "Oct 29 · time to be
// announced", and in Chinese the same exam reads "10月29日 · 时间待公布".
#include "support/driven_window.h"

namespace fw::test {
namespace {

// Han characters, CJK punctuation and full-width forms.
bool hasCjk(const QString& text)
{
    for (const QChar ch : text) {
        const char16_t code = ch.unicode();
        if (ch.script() == QChar::Script_Han || (code >= 0x3000 && code <= 0x303f) || (code >= 0xff00 && code <= 0xffef))
            return true;
    }
    return false;
}

class TodayDates : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    TodayDates() { studentFacing = false; }

    // The texts of every shown item with this name on the Today page.
    QStringList shownTexts(const QString& name) const
    {
        QStringList texts;
        QQuickItem* page = find(QStringLiteral("todayPage"));
        for (QQuickItem* item : findAll(name)) {
            if (item->isVisible() && page->isAncestorOf(item))
                texts.append(item->property("text").toString());
        }
        return texts;
    }
};

TEST_P(TodayDates, DatesFollowTheInterfaceLanguage)
{
    const bool english = GetParam() == UILanguage::English;
    openSyncedWindow(GetParam());
    waitUntil([&] { return !shownTexts(QStringLiteral("assessmentTime")).isEmpty(); }, QStringLiteral("the assessments"));
    const QStringList assessments = shownTexts(QStringLiteral("assessmentTime"));
    const QStringList deadlines = shownTexts(QStringLiteral("taskDeadline"));
    ASSERT_FALSE(deadlines.isEmpty());

    // The demo's final is dated 45 days after 14 September, with no time.
    EXPECT_TRUE(assessments.contains(english ? QStringLiteral("▦ Oct 29 · time to be announced")
                                             : QStringLiteral("▦ 10月29日 · 时间待公布")))
        << assessments.join(QLatin1Char('\n')).toStdString();
    if (english) {
        for (const QString& text : assessments + deadlines)
            EXPECT_FALSE(hasCjk(text)) << text.toStdString();
    } else {
        for (const QString& text : deadlines)
            EXPECT_TRUE(hasCjk(text)) << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TodayDates, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return std::string(info.param == UILanguage::Chinese ? "Chinese" : "English"); });

} // namespace
} // namespace fw::test
