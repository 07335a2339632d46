// The external platforms section of Settings: platform order, the Gradescope
// header, each row's state line, counts, sign-in lines and buttons.
#include "ui/main/sources/external_platform_section.h"
#include "wording_fixture.h"

using namespace fw;
using namespace fw::test;

namespace {

class ExternalSection : public WordingTest {};

QStringList buttonTitles(const QList<ExternalButton>& buttons)
{
    QStringList titles;
    for (const ExternalButton& button : buttons)
        titles.append(button.title);
    return titles;
}

TEST_F(ExternalSection, EmptyRegistryShowsTheEmptyTextAndTheMessage)
{
    LanguageScope scope(UILanguage::English);
    const ExternalPlatformSection section = externalPlatformSection(Json::object(), QStringLiteral("已更新"), false, clock);
    EXPECT_TRUE(section.blocks.isEmpty());
    EXPECT_EQ(section.emptyText, QStringLiteral("No Gradescope / WeBWorK entry has been discovered. Full sync checks identified course sources."));
    EXPECT_EQ(section.message, QStringLiteral("Service response (original text): 已更新"));
}

TEST_F(ExternalSection, PlatformsSortByCodePoint)
{
    const Json document{{"connections", Json::array({Json{{"source_platform", "webwork"}}, Json{{"source_platform", "WeBWorK"}},
                                                      Json{{"source_platform", "Gradescope"}}, Json::object()})}};
    const ExternalPlatformSection section = externalPlatformSection(document, std::nullopt, false, clock);
    QStringList names;
    for (const ExternalPlatformBlock& block : section.blocks)
        names.append(block.name);
    EXPECT_EQ(names, QStringList({"", "Gradescope", "WeBWorK", "webwork"}));
}

TEST_F(ExternalSection, GradescopeHeaderAndRows)
{
    LanguageScope scope(UILanguage::Chinese);
    const Json document{{"connections", Json::array({
        Json{{"source_platform", "Gradescope"}, {"id", "a1"}, {"automatic_connection", true}, {"state", "connected"}, {"course_code", "PHYS"}},
        Json{{"source_platform", "Gradescope"}, {"id", "a2"}, {"automatic_connection", true}, {"state", "error"}},
        Json{{"source_platform", "Gradescope"}, {"id", "r"}, {"entry_url", "https://gs.example/c/1"},
             {"mapping_state", "needs_confirmation"}, {"state", "expired"}, {"last_error", "mfa_required"},
             {"credential_id", "c"}, {"source_url", "HTTPS://gs.example/c/1"}},
    })}};
    const ExternalPlatformSection section = externalPlatformSection(document, std::nullopt, true, clock);
    ASSERT_EQ(section.blocks.size(), 1);
    const ExternalPlatformBlock& block = section.blocks[0];
    EXPECT_EQ(block.summary, (ToneText{QStringLiteral("✓ 已连接 · 多门课程共用本人登录"), Tone::Green}));
    EXPECT_EQ(buttonTitles(block.headerButtons), QStringList({"检查成绩与课程匹配", "重新连接", "断开平台"}));
    EXPECT_EQ(stringValue(block.automaticRecord, "id"), "a1");
    EXPECT_EQ(stringValue(block.reconnectRecord, "id"), "r");
    ASSERT_EQ(block.rows.size(), 3);
    EXPECT_EQ(block.rows[0].stateLine, (ToneText{QStringLiteral("✓ 课程已匹配"), Tone::Green}));
    // Not automatic while the platform is connected: the match line wins over the sign-in notice.
    EXPECT_EQ(block.rows[2].stateLine, (ToneText{QStringLiteral("平台已连接 · 本课程匹配待确认"), Tone::Secondary}));
    // Rows keep only View (https only, exactly) and the CSV import, disabled while busy.
    EXPECT_EQ(buttonTitles(block.rows[2].buttons), QStringList({"导入个人成绩 CSV"}));
    EXPECT_FALSE(block.rows[2].buttons.last().enabled);
    EXPECT_EQ(block.rows[0].readCounts, QStringLiteral("已检测 0 项 · 已出分 0 项"));
}

TEST_F(ExternalSection, RowLines)
{
    LanguageScope scope(UILanguage::English);
    const Json webwork{{"source_platform", "WeBWorK"}, {"id", "w"}, {"state", "connected"}, {"entry_url", "https://ww.example"},
                       {"credential_id", "c"}, {"source_url", "https://ww.example/c"},
                       {"last_sync_at", ""}, {"observed_at", "2026-09-14T08:00:00Z"},
                       {"items", Json::array({Json{{"status", "open"}, {"score_published", true}}, Json{{"status", "not_yet_open"}},
                                              Json{{"status", "closed"}, {"score_published", 1}}})},
                       {"manual_candidates", Json::array({Json{{"title", "HW1"}, {"external_score", 45}, {"points_possible", 50}}})}};
    const Json generic{{"source_platform", "Zeta"}, {"reader_kind", "generic"}, {"password_credential_id", "p"},
                       {"state", "authorization_required"}, {"last_sync_at", "garbage"}, {"observed_at", "2026-09-14T08:00:00Z"}};
    const ExternalPlatformSection section =
        externalPlatformSection(Json{{"connections", Json::array({webwork, generic})}}, std::nullopt, false, clock);
    ASSERT_EQ(section.blocks.size(), 2);
    const ExternalConnectionRow& w = section.blocks[0].rows[0];
    EXPECT_EQ(w.stateLine, (ToneText{QStringLiteral("✓ Connected"), Tone::Green}));
    EXPECT_EQ(w.lastVerified, QStringLiteral("Last verified: Today 4:00 PM"));
    EXPECT_EQ(w.readCounts, QStringLiteral("Detected 3 sets · 2 grades posted"));
    EXPECT_EQ(w.itemStatus, QStringLiteral("In progress 1 · Not open 1 · in-progress scores are excluded from course grades"));
    EXPECT_EQ(buttonTitles(w.buttons), QStringList({"Reconnect", "Disconnect", "View", "Import personal grades CSV"}));
    EXPECT_EQ(w.candidatesTitle, QStringLiteral("Imported candidates · 1 items · unverified, excluded from the overall grade"));
    EXPECT_EQ(w.candidates, QStringList({"HW1 · Platform shows 45 / 50"}));
    EXPECT_TRUE(w.matchingNote.isEmpty());

    const ExternalConnectionRow& g = section.blocks[1].rows[0];
    EXPECT_TRUE(g.lastVerified.isEmpty()); // last_sync_at present but unparsable
    EXPECT_EQ(g.savedSignIn, QStringLiteral("Sign-in saved"));
    EXPECT_EQ(buttonTitles(g.buttons),
              QStringList({"Forget saved sign-in", "Fresh connection (keep history)", "Import personal grades CSV"}));
    EXPECT_EQ(g.stateLine.text, QStringLiteral("Check and allow access on this computer"));
    EXPECT_FALSE(g.matchingNote.isEmpty());
}

} // namespace
