// Every text the window shows is drawn with the fonts the program relies on
// (DejaVu and Noto CJK): no character turns into an empty box, on any page
// of either build, in either language. The student Today page's next class
// names its room behind the location symbol.
#include "support/driven_window.h"
#include "support/missing_glyphs.h"

namespace fw::test {
namespace {

struct GlyphCase {
    UILanguage language;
    bool student;
};

class Glyphs : public DrivenWindowTest, public ::testing::WithParamInterface<GlyphCase> {};

TEST_P(Glyphs, EveryPageDrawsEveryCharacter)
{
    // The check itself finds a character no font has.
    EXPECT_EQ(charactersWithoutGlyph(QStringLiteral("\u2316 SS 1069"), QFont()), QStringLiteral("\u2316"));

    // 09:30 in Shanghai, with the timetable confirmed: a next class today.
    clock.setNow(QDateTime(QDate(2026, 9, 14), QTime(1, 30), QTimeZone::utc()));
    studentFacing = GetParam().student;
    openSyncedWindow(GetParam().language, Json{{"timetable", true}});
    if (studentFacing) {
        waitUntil([&] { return isShown(QStringLiteral("nextClassLocation")); }, QStringLiteral("the next class's room"));
        const QString room = visibleText(QStringLiteral("nextClassLocation"));
        EXPECT_TRUE(room.endsWith(QStringLiteral("BA 1130"))) << room.toStdString();
        EXPECT_TRUE(charactersWithoutGlyph(room, find(QStringLiteral("nextClassLocation"))->property("font").value<QFont>())
                        .isEmpty())
            << room.toStdString();
        saveScreenshot(QStringLiteral("today-next-class"));
    }
    for (const char* page : {"today", "courses", "schedule", "activity", "settings"}) {
        SCOPED_TRACE(page);
        click(QStringLiteral("sidebarRow-") + QLatin1String(page));
        settle();
        const QStringList missing = textsWithMissingGlyphs(window->contentItem());
        EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(BuildsAndLanguages, Glyphs,
                         ::testing::Values(GlyphCase{UILanguage::Chinese, true}, GlyphCase{UILanguage::English, true},
                                           GlyphCase{UILanguage::Chinese, false}, GlyphCase{UILanguage::English, false}),
                         [](const auto& info) {
                             return std::string(info.param.student ? "Student" : "Internal")
                                 + (info.param.language == UILanguage::Chinese ? "Chinese" : "English");
                         });

} // namespace
} // namespace fw::test
