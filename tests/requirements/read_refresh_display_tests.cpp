// The read-refresh display transaction, through the store's requirement
// load: which generation the student sees for a valid, an invalid and a
// rolled-back display pointer, and the refresh state labels byte for byte.

#include "golden_json.h"

#include "core/store/requirement_binding.h"
#include "platform/bundle.h"
#include "requirements/documents/read_refresh_display.h"
#include "requirements/documents/requirement_document_builder.h"
#include "support/requirement_root_builder.h"
#include "support/temp_project.h"
#include "support/test_paths.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>

namespace fw {
namespace {

using test::RequirementRootBuilder;
using test::TempProject;

// A project bound to a read-refresh profile over a saved base root, with
// a display folder whose generation differs from the base only in the
// candidate citing the refreshed source.
class RefreshProject {
public:
    // The base root is written first because the profile embeds its digests. The profile is then
    // serialised once, and the hash of those exact bytes goes both into the binding's
    // profile_sha256 and into the display folder's path. The generation and its pointer stay
    // unwritten until a test calls writePointer().
    RefreshProject()
    {
        m_baseDigest = base.write();
        const Json profile{{"home", project.path().toStdString()},
                           {"manual_grant_allowed", true},
                           {"allow_connection_read", false},
                           {"allow_new_model_calls", false},
                           {"display",
                            {{"base_root", base.root().toStdString()},
                             {"base_profile_sha256", m_baseDigest.toStdString()},
                             {"base_snapshot_sha256", base.outputSHA256().toStdString()},
                             {"source_id", "ann-1"}}}};
        const QByteArray profileBytes = QByteArray::fromStdString(profile.dump(2));
        project.writeFile(QStringLiteral("isolated_read_refresh_profile.json"), profileBytes);
        bundle.writeJson(QStringLiteral("Resources/RequirementRefreshBinding.json"),
                         Json{{"contract", "isolated-refresh-ui-binding-1"},
                              {"home", project.path().toStdString()},
                              {"profile_sha256", sha256Hex(profileBytes).toStdString()}});
        Bundle::overrideRootForTesting(bundle.path());
        displayFolder = project.path() + QStringLiteral("/work/requirement-read-refresh/") + sha256Hex(profileBytes)
            + QStringLiteral("/display");
        QDir().mkpath(displayFolder);

        generation.emplace(displayFolder + QStringLiteral("/generations/gen-1"));
        // Starts from the whole base output, so the two edits below are the only differences. The
        // read_at given here is the time that the valid label prints.
        generation->output = base.output;
        generation->output["items"][0]["name"] = "Lab report 2 (moved to Monday)";
        generation->output["refresh_state"] = Json{{"status", "CHANGED_REVIEW_REQUIRED"},
                                                   {"read_at", "2026-09-14T11:00:00Z"}};
    }

    // The destructor body runs before the members are destroyed, so the bundle root override is
    // replaced while the temporary bundle still exists.
    ~RefreshProject() { test::useBuildBundle(); }

    // Writes the generation and a pointer to it, edited as the test says.
    void writePointer(const std::function<void(Json&)>& edit = nullptr)
    {
        const QString generationDigest = generation->write();
        Json pointer{{"contract", "isolated-candidate-display-pointer-1"},
                     {"base_profile_sha256", m_baseDigest.toStdString()},
                     {"base_snapshot_sha256", base.outputSHA256().toStdString()},
                     {"root", generation->root().toStdString()},
                     {"profile_sha256", generationDigest.toStdString()},
                     {"snapshot_sha256", generation->outputSHA256().toStdString()}};
        // The edit receives a complete pointer, so it can spoil one field or add one, such as
        // rolled_back, and leave the others matching the generation.
        if (edit)
            edit(pointer);
        writePointerBytes(QByteArray::fromStdString(pointer.dump(2)));
    }

    // Takes raw bytes so that a test can store text that is not JSON. ASSERT_TRUE returns only
    // from this function, so after a failed open the calling test still goes on to load.
    void writePointerBytes(const QByteArray& bytes) const
    {
        QFile file(displayFolder + QStringLiteral("/current.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // The store's requirement load with candidates on and the base bound.
    Json load() const
    {
        auto builder = makeRequirementDocumentBuilder();
        Json document = loadRequirementDocument(base.candidateConfig(), project.path(), {QStringLiteral("101")},
                                                RequirementRootBuilder::referenceTime(), *builder);
        // The digest of a profile naming a temporary root differs per run.
        EXPECT_EQ(stringValue(document, "profile_sha256").size(), 64) << document.dump(2);
        document.erase("profile_sha256");
        return document;
    }

    TempProject project;
    TempProject bundle;
    RequirementRootBuilder base;
    std::optional<RequirementRootBuilder> generation;
    QString displayFolder;

private:
    QString m_baseDigest;
};

// The display folder exists but holds no current.json, which counts as no refresh yet. An empty
// current.json, tried further down, is marked invalid instead.
TEST(ReadRefreshDisplay, WithoutAPointerTheSavedDocumentIsShown)
{
    RefreshProject refresh;
    const Json document = refresh.load();
    test::expectMatchesGolden(document, QStringLiteral("read_refresh/saved.json"));
    EXPECT_EQ(refreshStateLabel(document), QStringLiteral("保存数据 · 尚未执行单公告刷新"));
}

TEST(ReadRefreshDisplay, AFaithfulGenerationIsShownWithItsOwnRefreshState)
{
    RefreshProject refresh;
    refresh.writePointer();
    const Json document = refresh.load();
    test::expectMatchesGolden(document, QStringLiteral("read_refresh/valid.json"));
    EXPECT_EQ(refreshStateLabel(document),
              QStringLiteral("单公告读取 · 公告已变更，候选已更新，仍需核对 · 响应记录：2026-09-14T11:00:00Z"));
}

// The generation itself still says CHANGED_REVIEW_REQUIRED with a read time; the boolean flag in
// the pointer takes precedence, and the label leaves the time out.
TEST(ReadRefreshDisplay, ARolledBackGenerationIsShownWithTheRefreshedSourceMarked)
{
    RefreshProject refresh;
    refresh.writePointer([](Json& pointer) { pointer["rolled_back"] = true; });
    const Json document = refresh.load();
    test::expectMatchesGolden(document, QStringLiteral("read_refresh/rolled_back.json"));
    EXPECT_EQ(refreshStateLabel(document), QStringLiteral("已恢复旧显示 · 本次未读取学校 · 来源当前状态待核对"));
}

TEST(ReadRefreshDisplay, AnUnprovenPointerKeepsTheSavedDocumentMarkedInvalid)
{
    RefreshProject reference;
    reference.writePointerBytes("{not json");
    // Loaded before the loop because the bundle root is shared: each fixture there redirects it to
    // its own bundle, and its destructor switches to the build bundle, so this fixture's binding
    // would no longer be found.
    const Json invalid = reference.load();
    test::expectMatchesGolden(invalid, QStringLiteral("read_refresh/invalid.json"));
    EXPECT_EQ(refreshStateLabel(invalid), QStringLiteral("离线演练（保存响应，未读取学校） · 刷新未完成，保留保存依据"));

    struct Case {
        const char* name;
        std::function<void(RefreshProject&)> arrange;
    };
    // A zero-byte file and a JSON list are both present yet unusable as pointers, unlike a missing
    // file. The base-root case redirects only root, leaving the generation's digests in place.
    const Case cases[] = {
        {"empty pointer file", [](RefreshProject& r) { r.writePointerBytes(""); }},
        {"pointer is a list", [](RefreshProject& r) { r.writePointerBytes("[]"); }},
        {"pointer at the base root",
         [](RefreshProject& r) { r.writePointer([&](Json& p) { p["root"] = r.base.root().toStdString(); }); }},
        {"upper-case snapshot pin",
         [](RefreshProject& r) {
             // The digest keeps its hexadecimal value and changes only its spelling, a to f
             // becoming A to F, so the pin is expected to match by exact text.
             r.writePointer([](Json& p) { p["snapshot_sha256"] = toQString(p["snapshot_sha256"].get<std::string>()).toUpper().toStdString(); });
         }},
        {"another contract", [](RefreshProject& r) { r.writePointer([](Json& p) { p["contract"] = "display-pointer-2"; }); }},
        {"another candidate changed",
         [](RefreshProject& r) {
             // Item 0 already differs as a refresh may; a second changed candidate goes beyond the
             // refreshed source. writePointer() runs after the edit, so the digests fit the edited
             // output and the content is what has to be refused.
             r.generation->output["items"][1]["name"] = "Changed elsewhere";
             r.writePointer();
         }},
        {"candidates reordered",
         [](RefreshProject& r) {
             Json items = r.generation->output["items"];
             items.push_back(RequirementRootBuilder::defaultCandidate(QStringLiteral("cand-3"), QStringLiteral("syllabus-1"),
                                                                      QStringLiteral("v2")));
             r.base.output["items"].push_back(items.back());
             r.generation->output["items"] = Json::array({items[0], items[2], items[1]});
             r.writePointer();
         }},
        {"course coverage changed",
         [](RefreshProject& r) {
             r.generation->output["course_coverage"][0]["state"] = "PARTIAL";
             r.writePointer();
         }},
    };
    for (const Case& c : cases) {
        RefreshProject refresh;
        c.arrange(refresh);
        const Json document = refresh.load();
        const JsonList gaps = dictionaryArrayValue(document, "gaps");
        // Guards gaps.back(), which is undefined on an empty list. As an ASSERT in the test body,
        // a failure also skips the remaining cases.
        ASSERT_FALSE(gaps.empty()) << c.name;
        // Only the last gap is compared, so gaps already in the saved document may precede it.
        EXPECT_EQ(gaps.back(), (Json{{"state", "REFRESH_DISPLAY_TRANSACTION_INVALID"}})) << c.name;
        // Whole-object equality also rules out a read_at left over from the refused generation.
        // The fixture_only flag is what gives the offline prefix in the label above.
        EXPECT_EQ(document["refresh_state"],
                  (Json{{"status", "TRANSACTION_INVALID_KEEP_SAVED_DISPLAY"}, {"fixture_only", true}}))
            << c.name;
        // The generation's name ends in "(moved to Monday)", so the plain name shows that the base
        // item was kept.
        EXPECT_EQ(document["items"][0]["name"], "Lab report 2") << c.name;
        EXPECT_EQ(document["items"][0]["source_gap"], true) << c.name;
    }
}

TEST(ReadRefreshDisplay, WithoutABindingTheDocumentIsReturnedUnchanged)
{
    RefreshProject refresh;
    refresh.writePointer();
    // Must follow the constructor, which installed the fixture's own bundle. The pointer and
    // generation stay on disk, so the missing binding is what leaves the document alone.
    test::useBuildBundle();
    const Json document{{"items", Json::array({Json{{"id", "x"}}})}, {"gaps", Json::array()}};
    EXPECT_EQ(applyReadRefreshDisplayTransaction(refresh.project.path(), document, RequirementRootBuilder::referenceTime()),
              document);
}

TEST(RefreshStateLabel, LabelsAreTheSystemsTextsByteForByte)
{
    struct Case {
        Json state;
        const char* label;
    };
    // Without a status the other fields are ignored. The offline prefix needs fixture_only to be
    // the boolean true; the number 1 gets the ordinary prefix. A rolled-back status prints no read
    // time, and elsewhere a read_at of "" or 5 adds none either. An unknown status falls back to
    // the unfinished text.
    const Case cases[] = {
        {Json(nullptr), "保存数据 · 尚未执行单公告刷新"},
        {Json{{"fixture_only", true}, {"read_at", "x"}}, "保存数据 · 尚未执行单公告刷新"},
        {Json{{"status", "ROLLED_BACK_SAVED_DISPLAY"}, {"read_at", "2026-09-14"}}, "已恢复旧显示 · 本次未读取学校 · 来源当前状态待核对"},
        {Json{{"status", "UNCHANGED_KEEP_SAVED_DISPLAY"}, {"fixture_only", true}},
         "离线演练（保存响应，未读取学校） · 内容未变，保留原解释"},
        {Json{{"status", "CHANGED_REVIEW_REQUIRED"}, {"read_at", "2026-09-14T11:00:00Z"}},
         "单公告读取 · 公告已变更，候选已更新，仍需核对 · 响应记录：2026-09-14T11:00:00Z"},
        {Json{{"status", "SOURCE_UNAVAILABLE_KEEP_SAVED_DISPLAY"}, {"fixture_only", 1}}, "单公告读取 · 读取失败，保留上次依据"},
        {Json{{"status", "CHANGED_INTERPRETATION_INCOMPLETE"}}, "单公告读取 · 公告已变更，旧依据待复核"},
        {Json{{"status", "CHANGED_INTERPRETATION_PERMISSION_REQUIRED"}, {"read_at", ""}}, "单公告读取 · 公告已变更，旧依据待复核"},
        {Json{{"status", "TRANSACTION_INVALID_KEEP_SAVED_DISPLAY"}, {"fixture_only", true}},
         "离线演练（保存响应，未读取学校） · 刷新未完成，保留保存依据"},
        {Json{{"status", "SOMETHING_NEW"}, {"read_at", 5}}, "单公告读取 · 刷新未完成，保留保存依据"},
    };
    for (const Case& c : cases) {
        // A null state becomes an empty object, so that row covers an absent refresh_state key,
        // not one holding null.
        const Json document = c.state.is_null() ? Json::object() : Json{{"refresh_state", c.state}};
        EXPECT_EQ(refreshStateLabel(document).toUtf8(), QByteArray(c.label)) << c.state.dump();
    }
}

} // namespace
} // namespace fw
