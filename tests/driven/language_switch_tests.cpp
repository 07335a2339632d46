// The interface language switched in Settings re-words every page at once:
// after the switch each page reads exactly as it reads in a window opened in
// that language, and switching back restores the first wording.
#include "support/driven_window.h"

#include <map>

namespace fw::test {
namespace {

constexpr const char* kPages[] = {"today", "courses", "schedule", "activity", "settings"};

// The lines of one text that the other lacks, for a readable failure.
std::string missingLines(const QString& from, const QString& in)
{
    const QStringList have = in.split(QLatin1Char('\n'));
    QStringList missing;
    for (const QString& line : from.split(QLatin1Char('\n'))) {
        if (!have.contains(line))
            missing.append(line);
    }
    return missing.join(QStringLiteral(" | ")).toStdString();
}

class LanguageSwitch : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    // What the window shows on each page, visited through the sidebar.
    std::map<std::string, QString> pageTexts()
    {
        std::map<std::string, QString> texts;
        for (const char* page : kPages) {
            click(QStringLiteral("sidebarRow-") + QLatin1String(page));
            const QString name = QLatin1String(page) + QStringLiteral("Page");
            waitUntil([&] { return isShown(name); }, name);
            texts[page] = windowText();
        }
        return texts;
    }

    // The Settings page's language row, option 0 Chinese and 1 English.
    void switchTo(UILanguage language)
    {
        click(QStringLiteral("sidebarRow-settings"));
        click(language == UILanguage::Chinese ? "languageOption-0" : "languageOption-1");
        waitUntil([&] { return languagePreference().current() == language; }, QStringLiteral("the language switch"));
    }
};

TEST_P(LanguageSwitch, EveryPageIsReworded)
{
    const UILanguage first = GetParam();
    const UILanguage other = first == UILanguage::Chinese ? UILanguage::English : UILanguage::Chinese;
    openSyncedWindow(first);
    const auto before = pageTexts();

    switchTo(other);
    const auto switched = pageTexts();
    EXPECT_EQ(visibleText("sidebarRow-today"), other == UILanguage::Chinese ? QStringLiteral("今日") : QStringLiteral("Today"));

    // A window opened afresh in the other language reads the same.
    closeWindow();
    openWindow(std::nullopt); // the saved choice, now the other language
    ASSERT_EQ(languagePreference().current(), other);
    const auto fresh = pageTexts();
    for (const char* page : kPages) {
        EXPECT_NE(switched.at(page), before.at(page)) << page << " was not re-worded";
        EXPECT_TRUE(switched.at(page) == fresh.at(page))
            << page << ": after the switch only: " << missingLines(switched.at(page), fresh.at(page))
            << "\nin a fresh window only: " << missingLines(fresh.at(page), switched.at(page));
    }

    switchTo(first);
    const auto back = pageTexts();
    for (const char* page : kPages)
        EXPECT_TRUE(back.at(page) == before.at(page))
            << page << ": after switching back only: " << missingLines(back.at(page), before.at(page))
            << "\nat first only: " << missingLines(before.at(page), back.at(page));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, LanguageSwitch, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "FromChinese" : "FromEnglish"; });

} // namespace
} // namespace fw::test
