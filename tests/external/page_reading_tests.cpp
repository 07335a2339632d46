// What a reading of a student page hands on: the text inventory's slices
// and completeness, WeBWorK rows enriched from the assignment overview,
// and the session snapshot the controller may keep (only the page's own
// secure cookies, never for an address carrying a password), or the
// window's refusal when there is none.
#include "external/overview_rows.h"
#include "external/session_snapshot.h"
#include "external/text_inventory.h"

#include <gtest/gtest.h>

using namespace fw;

// GoogleTest finds PrintTo through argument-dependent lookup, so the overload has to sit in the
// namespace of QString. The macros open that namespace when Qt is built with one and expand to
// nothing otherwise.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Builds one answer of the page script. Passing nullopt leaves the "done" key out altogether,
// which the inventory must handle separately from an explicit false.
Json slice(std::int64_t next, std::optional<bool> done, Json texts = Json::array({"Due Friday"}))
{
    Json made{{"next_offset", next}, {"characters", 10}, {"slices", std::move(texts)}};
    if (done)
        made["done"] = *done;
    return made;
}

// Reads slices from a page script stand-in until the inventory stops.
struct InventoryRun {
    // Number of times the page was asked; its value before each increment is also the zero-based
    // call index given to the page.
    int calls = 0;
    Json inventory;
};

// Drives the inventory as a caller has to: each offset returned by addInventorySlice is the next
// one to ask for, and nullopt ends the loop. An answer that is not an object drops the slices
// gathered so far and yields the failure inventory.
InventoryRun readInventory(const std::function<Json(std::int64_t offset, int call)>& page)
{
    InventoryRun run;
    TextInventory inventory;
    std::optional<std::int64_t> offset = 0;
    while (offset) {
        // The post-increment gives the page index 0 on the first call while leaving the total
        // number of calls in the run.
        const Json result = page(*offset, run.calls++);
        if (!result.is_object()) {
            run.inventory = failedSemanticInventory();
            return run;
        }
        offset = addInventorySlice(inventory, result, *offset);
    }
    run.inventory = semanticInventory(inventory);
    return run;
}

TEST(TextInventory, ReadsUntilThePageEndsStopsAdvancingOrEightSlices)
{
    // The expected call count shows where reading stopped, and the truncated flag whether the
    // inventory admits to being incomplete. The long page advances by 5 from 0, so its eighth
    // slice starts at 35 and still promises more at 40: reading stops there, marked truncated.
    struct Case {
        const char* what;
        std::function<Json(std::int64_t, int)> page;
        int calls;
        bool truncated;
    };
    const Case cases[] = {
        {"one slice holds everything", [](std::int64_t, int) { return slice(12, true); }, 1, false},
        {"a long page", [](std::int64_t offset, int) { return slice(offset + 5, false); }, 8, true},
        {"an oversized node", [](std::int64_t, int) {
             // The page says it is done, yet one oversized node is enough to mark the inventory
             // truncated, because part of its text was not handed over.
             Json made = slice(12, true);
             made["oversized"] = true;
             return made;
         }, 1, true},
        {"an oversized first slice stays", [](std::int64_t, int call) {
             // The first call gives offset 5, not done and oversized; the second gives 9 and done.
             // The clean finish of the second slice must not clear the mark left by the first.
             Json made = slice(call == 0 ? 5 : 9, call == 1);
             made["oversized"] = call == 0;
             return made;
         }, 2, true},
        {"no done, advancing", [](std::int64_t offset, int call) {
             // Offsets go 0 to 3 to 6, then the third answer returns 6 again. With no "done" key,
             // progress alone keeps the loop going, and stopping without a confirmed end counts as
             // truncated.
             return call < 2 ? slice(offset + 3, std::nullopt) : slice(offset, std::nullopt);
         }, 3, true},
        {"done false but not advancing", [](std::int64_t offset, int) { return slice(offset, false); }, 1, true},
        {"a non-integer next offset", [](std::int64_t, int) {
             Json made = slice(0, false);
             // A string is not accepted as an offset even if it looks like a number, so reading
             // stops after this slice instead of jumping to 7.
             made["next_offset"] = "7";
             return made;
         }, 1, true},
    };
    for (const Case& c : cases) {
        const InventoryRun run = readInventory(c.page);
        EXPECT_EQ(run.calls, c.calls) << c.what;
        EXPECT_EQ(run.inventory.value("truncated", false), c.truncated) << c.what;
        // Each object answer is stored once, including the oversized and malformed ones, so slices
        // and calls agree.
        EXPECT_EQ(run.inventory.value("slices", Json::array()).size(), static_cast<std::size_t>(c.calls)) << c.what;
    }
}

TEST(TextInventory, AssemblesTheBoundaryAndFingerprintsOnly)
{
    TextInventory inventory;
    // The slice is not done and 4 lies beyond the requested offset 0, so 4 comes back as the next
    // offset to read.
    ASSERT_EQ(addInventorySlice(inventory, slice(4, false, {"Quiz 1 due Mar 3"}), 0), std::optional<std::int64_t>(4));
    // The last slice repeats the text of the first at another offset, which lets the test show
    // that a fingerprint depends on the texts alone. It also carries page-wide facts that the
    // first slice lacks.
    Json last = slice(9, true, {"Quiz 1 due Mar 3"});
    last["pagination"] = Json{{"next", true}};
    last["total_nodes"] = 31;
    last["hidden_sections"] = 2;
    EXPECT_EQ(addInventorySlice(inventory, last, 4), std::nullopt);
    const Json made = semanticInventory(inventory);
    EXPECT_EQ(made["slice_version"], 1);
    EXPECT_EQ(made["truncated"], false);
    EXPECT_EQ(made["pagination"], (Json{{"next", true}}));
    // Neither slice mentioned filters or unread tabs; the inventory still has both keys, as empty
    // lists, so a reader of it need not test for them.
    EXPECT_EQ(made["filters"], Json::array());
    EXPECT_EQ(made["unread_task_tabs"], Json::array());
    EXPECT_EQ(made["hidden_sections"], 2);
    // The page's total_nodes appears under a different key in the finished inventory.
    EXPECT_EQ(made["total_semantic_nodes"], 31);
    const Json& slices = made["slices"];
    ASSERT_EQ(slices.size(), 2u);
    EXPECT_EQ(slices[0]["offset"], 0);
    EXPECT_EQ(slices[1]["offset"], 4);
    EXPECT_EQ(slices[1]["next_offset"], 9);
    EXPECT_EQ(slices[0]["fingerprint"], slices[1]["fingerprint"]) << "identical texts, identical fingerprints";
    // SHA-256 of the serialised list, computed independently.
    EXPECT_EQ(slices[0]["fingerprint"], sha256Hex(QByteArray(R"(["Quiz 1 due Mar 3"])")).toStdString());
    // Searches the whole serialised inventory, so page text leaking into any field would be found,
    // not just in the slices.
    EXPECT_EQ(made.dump().find("Quiz 1"), std::string::npos) << "no page text is kept";

    // Without a "slices" list the fingerprint is of an empty list.
    TextInventory bare;
    // An answer with nothing but "done" is still a valid slice: its missing numbers become 0 here.
    addInventorySlice(bare, Json{{"done", true}}, 0);
    EXPECT_EQ(bare.slices[0]["fingerprint"], sha256Hex("[]").toStdString());
    EXPECT_EQ(bare.slices[0]["next_offset"], 0);
    EXPECT_EQ(bare.slices[0]["characters"], 0);

    // A failed slice returns nullopt just as a finished page does. The caller must therefore check
    // the answer's type itself, as readInventory does, or it would take a failure for a complete
    // reading.
    EXPECT_EQ(addInventorySlice(bare, Json("text"), 0), std::nullopt);
    EXPECT_EQ(bare.slices.size(), 1u) << "a failed slice adds nothing";
    EXPECT_EQ(failedSemanticInventory(), (Json{{"truncated", true}, {"error", "slice_failed"}}));
}

TEST(TextInventory, PassesEveryRowTitleInOrder)
{
    // A missing or non-string title becomes an empty string, and duplicates stay, so position n in
    // the result still belongs to row n.
    EXPECT_EQ(inventoryTaskTitles(Json{{"rows", {{{"title", "HW 1"}}, {{"title", 3}}, Json::object(), {{"title", "HW 1"}}}}}),
              (QStringList{"HW 1", "", "", "HW 1"}));
    // One entry that is not an object voids the whole list; skipping it would shift the titles
    // after it.
    EXPECT_EQ(inventoryTaskTitles(Json{{"rows", {{{"title", "HW 1"}}, "not a row"}}}), QStringList());
    EXPECT_EQ(inventoryTaskTitles(Json::object()), QStringList());
}

TEST(MergeOverviewRows, TakesTheWordingOfTheOneMatchingSet)
{
    // The first row has a published score, the second holds outdated wording, the fourth names no
    // set, and the last has no counterpart in the overview.
    const JsonList rows{
        {{"external_assignment", "Set1"}, {"status", "graded"}, {"score_published", true}},
        {{"external_assignment", "Set2"}, {"status", "-"}, {"availability_text", "old"}},
        {{"external_assignment", "Set3"}, {"status", "-"}},
        {{"title", "no set"}, {"status", "-"}},
        {{"external_assignment", "Set4"}, {"status", "-"}, {"availability_text", "kept"}},
    };
    // Set3 appears twice, so its match is ambiguous, and Set9 belongs to no row. The fifth entry
    // names no set and pairs with the row that names none either.
    const JsonList overview{
        {{"external_assignment", "Set1"}, {"availability_text", "closed Mar 1"}, {"status", "closed"}},
        {{"external_assignment", "Set2"}, {"status", "open"}},
        {{"external_assignment", "Set3"}, {"availability_text", "a"}},
        {{"external_assignment", "Set3"}, {"availability_text", "b"}},
        {{"availability_text", "opens Apr 2"}, {"status", "not open"}},
        {{"external_assignment", "Set9"}, {"availability_text", "unmatched"}},
    };
    const JsonList merged = mergeOverviewRows(rows, overview);
    ASSERT_EQ(merged.size(), rows.size());
    // The overview says "closed", but the published score protects "graded"; only the availability
    // wording is taken over.
    EXPECT_EQ(merged[0], (Json{{"external_assignment", "Set1"}, {"status", "graded"}, {"score_published", true},
                               {"availability_text", "closed Mar 1"}}))
        << "a published score keeps its status";
    // The overview's status replaces "-", and since its row has no availability_text, the "old"
    // wording is removed instead of lingering beside a newer status.
    EXPECT_EQ(merged[1], (Json{{"external_assignment", "Set2"}, {"status", "open"}}))
        << "a key the overview lacks is removed";
    EXPECT_EQ(merged[2], rows[2]) << "two matches change nothing";
    EXPECT_EQ(merged[3], (Json{{"title", "no set"}, {"status", "not open"}, {"availability_text", "opens Apr 2"}}))
        << "rows without a set match the overview row without one";
    EXPECT_EQ(merged[4], rows[4]) << "no match changes nothing";
    EXPECT_EQ(mergeOverviewRows(rows, {}), rows);
}

// Makes a session cookie for the whole site, with no expiry and readable by scripts; tests change
// the fields they care about.
BrowserCookie cookie(const char* name, const char* domain, bool secure = true)
{
    return BrowserCookie{name, "v", domain, "/", secure, false, std::nullopt};
}

TEST(SessionSnapshot, KeepsOnlyThePagesSecureCookies)
{
    // A domain matches only at a label boundary: "ool.edu" ends the host as a string but starts in
    // the middle of "school", so it is refused. A parent domain needs at least two labels, which
    // rules out ".edu".
    const struct {
        const char* what;
        BrowserCookie cookie;
        const char* page;
        bool kept;
    } cases[] = {
        {"the host itself", cookie("a", "platform.school.edu"), "https://platform.school.edu/c", true},
        {"a parent domain with a dot", cookie("a", ".school.edu"), "https://platform.school.edu/c", true},
        {"that parent host itself", cookie("a", ".school.edu"), "https://school.edu/c", true},
        {"a single label", cookie("a", ".edu"), "https://platform.school.edu/c", false},
        {"not secure", cookie("a", "platform.school.edu", false), "https://platform.school.edu/c", false},
        {"a sibling host", cookie("a", "other.school.edu"), "https://platform.school.edu/c", false},
        {"a suffix that is no parent", cookie("a", "ool.edu"), "https://platform.school.edu/c", false},
        {"an empty label", cookie("a", "school..edu"), "https://x.school..edu/c", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cookieBelongsToPage(c.cookie, QUrl(QString::fromLatin1(c.page))), c.kept) << c.what;
}

TEST(SessionSnapshot, RefusesPasswordQueriesAndKeepsTheRestOfTheAddress)
{
    BrowserCookie expiring = cookie("sid", "platform.test");
    expiring.httpOnly = true;
    expiring.expires = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC);
    // The first cookie is not secure and has to disappear; the other two must come out in their
    // original order, one with an expiry and one without.
    const std::vector<BrowserCookie> cookies{cookie("plain", "platform.test", false), expiring,
                                             cookie("session", ".platform.test")};
    const Json challenge{{"origin", "https://platform.test"}, {"code", "ABC"}};

    const auto snapshot = sessionSnapshot(cookies, "https://platform.test/c/1?view=grades#top", challenge);
    ASSERT_TRUE(snapshot);
    // The query survives because it can select the view, while the fragment is cut off.
    EXPECT_EQ((*snapshot)["url"], "https://platform.test/c/1?view=grades");
    EXPECT_EQ((*snapshot)["access_challenge"], challenge);
    // A session cookie has no "expires" key at all, and the expiry of the other is written as
    // seconds in floating point.
    EXPECT_EQ((*snapshot)["cookies"],
              (Json{{{"name", "sid"}, {"value", "v"}, {"domain", "platform.test"}, {"path", "/"}, {"httpOnly", true},
                     {"expires", 1767225600.0}},
                    {{"name", "session"}, {"value", "v"}, {"domain", ".platform.test"}, {"path", "/"},
                     {"httpOnly", false}}}));
    EXPECT_FALSE(sessionSnapshot(cookies, "https://platform.test/c", std::nullopt)->contains("access_challenge"));

    // Only the parameter name counts, after percent-decoding and without regard to case:
    // "pass%77d" reads as "passwd", and an empty or absent value is refused too. "passcode" is
    // another name, and "pwd" as a value or in the path does no harm to the snapshot.
    const struct {
        const char* address;
        bool refused;
    } queries[] = {{"https://platform.test/c?PWD=x", true}, {"https://platform.test/c?a=1&Password=", true},
                   {"https://platform.test/c?passwd", true}, {"https://platform.test/c?pass%77d=1", true},
                   {"https://platform.test/c?passcode=1", false}, {"https://platform.test/c?q=pwd", false},
                   {"https://platform.test/pwd", false}};
    for (const auto& q : queries)
        EXPECT_EQ(!sessionSnapshot(cookies, QString::fromLatin1(q.address), std::nullopt), q.refused) << q.address;

    // A practice address loses its query as well as its fragment, unlike the address in a session
    // snapshot.
    EXPECT_EQ(practiceSnapshotURL("https://mathmatize.test/c/9?tab=1#x"), "https://mathmatize.test/c/9");
}

TEST(SessionSnapshot, ExportsOnlyAVerifiedPlatformPageAndWordsBothRefusals)
{
    const Json generic{{"reader_kind", "generic"}, {"allowed_origin", "https://platform.test"}};
    const QUrl page(QStringLiteral("https://platform.test/courses/5"));
    // All three must hold: a page exists, the flag is true and the page lies on the allowed
    // origin. Each following line takes away one of them.
    EXPECT_TRUE(hasExportableSession(page, true, generic));
    EXPECT_FALSE(hasExportableSession(page, false, generic));
    EXPECT_FALSE(hasExportableSession(std::nullopt, true, generic));
    EXPECT_FALSE(hasExportableSession(QUrl(QStringLiteral("https://elsewhere.test/courses/5")), true, generic));

    // Both refusals share one diagnostic code. They differ in the wording and in becomesReader:
    // after a successful read the reading stands although the session cannot be kept.
    const SessionRefusal a = sessionRefusal(SessionExport::OrRefuse);
    EXPECT_EQ(a.diagnostic, QStringLiteral("session_not_exportable"));
    EXPECT_EQ(a.message, QStringLiteral("无法安全保持会话，请使用手动导入。"));
    EXPECT_FALSE(a.becomesReader);
    const SessionRefusal b = sessionRefusal(SessionExport::AfterRead);
    EXPECT_EQ(b.diagnostic, QStringLiteral("session_not_exportable"));
    EXPECT_EQ(b.message, QStringLiteral("页面已读取，但连接暂不能安全保持。未启用自动检查。"));
    EXPECT_TRUE(b.becomesReader);
}

} // namespace
