// The broker's protocol and keychain operations against an in-memory store.
#include "fake_session_item_store.h"

#include "broker/credential_broker.h"
#include "broker/keychain_session_items.h"
#include "broker/vault_failure.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

namespace {

using fw::CredentialBroker;
using fw::test::FakeSessionItemStore;
using nlohmann::json;

// Both names come from the broker's own header, so items a test plants or looks up lie under the
// same keys the broker uses.
const std::string kCurrent = fw::kSessionItemService;
const std::string kLegacy = fw::kLegacySessionItemService;

// Standard input as the broker sees it: a file descriptor holding the text.
class InputFile {
public:
    // The request lies in an anonymous in-memory file. Writing leaves the offset at the end, so it
    // is set back to the start; without that the broker would see empty input.
    explicit InputFile(const std::string& text) : m_fd(::memfd_create("request", MFD_CLOEXEC))
    {
        EXPECT_EQ(::write(m_fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::lseek(m_fd, 0, SEEK_SET);
    }
    ~InputFile() { ::close(m_fd); }
    int fd() const { return m_fd; }
    // Moving by zero from the current position returns the offset, which is the number of bytes
    // the exchange has read through this descriptor.
    off_t consumed() const { return ::lseek(m_fd, 0, SEEK_CUR); }

private:
    int m_fd;
};

// A parent check accepts by returning and refuses by throwing fw::VaultFailure, so an empty
// function accepts whoever asks.
void parentVerified() {}

// Sends one request through a whole exchange. The input is new on each call but the store is the
// caller's, so successive calls see what earlier ones left in it.
json run(FakeSessionItemStore& store, const std::string& input,
         const CredentialBroker::ParentCheck& parent = parentVerified)
{
    InputFile file(input);
    return json::parse(CredentialBroker::exchange(parent, store, file.fd()));
}

// Builds a well-formed request on top of extra, which is taken by value and so can be changed
// here. A version already in extra is kept, which is how the "version 2" case gets through;
// operation and account are overwritten.
json request(const std::string& operation, const std::string& account, json extra = json::object())
{
    if (!extra.contains("version"))
        extra["version"] = 1;
    extra["operation"] = operation;
    extra["account"] = account;
    return extra;
}

// The complete reply to a refused or failed request. Tests compare whole objects, so a reply that
// carried an additional key, such as part of a value, would not be equal.
json failure(std::int32_t status)
{
    return json{{"ok", false}, {"status", status}};
}

std::string repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The input is raw text rather than json, so that a case can hold bytes that do not parse.
struct RequestCase {
    const char* name;
    std::string input;
    json reply;
};

// The cases fall into three groups: text that does not parse, or parses to a bare number, string
// or null, gives -26275; an array or an object with unsuitable fields gives -50; a request that
// passes the checks gets the store's own answer.
TEST(CredentialBrokerTest, RequestsAreCheckedBeforeAnyOperation)
{
    // With an empty store this status comes from the lookup, so a case that expects it shows that
    // the request was accepted.
    const json missing = failure(-25300);
    // The account limit is counted in bytes, not characters: 42 three-byte characters make 126
    // bytes and pass, while 43 make 129 and exceed the 128 allowed.
    const std::vector<RequestCase> cases = {
        {"empty input", "", failure(-26275)},
        {"bare number", "7", failure(-26275)},
        {"bare string", "\"read\"", failure(-26275)},
        {"bare null", "null", failure(-26275)},
        {"not JSON", "{version: 1}", failure(-26275)},
        {"invalid UTF-8", "{\"account\":\"\xff\"}", failure(-26275)},
        {"nested too deep", repeat("[", 300) + repeat("]", 300), failure(-26275)},
        {"empty array", "[]", failure(-50)},
        {"empty object", "{}", failure(-50)},
        {"version 2", request("read", "a", {{"version", 2}}).dump(), failure(-50)},
        {"version as text", json{{"version", "1"}, {"operation", "read"}, {"account", "a"}}.dump(), failure(-50)},
        {"no version", json{{"operation", "read"}, {"account", "a"}}.dump(), failure(-50)},
        {"no account", json{{"version", 1}, {"operation", "read"}}.dump(), failure(-50)},
        {"account a number", json{{"version", 1}, {"operation", "read"}, {"account", 5}}.dump(), failure(-50)},
        {"empty account", request("read", "").dump(), failure(-50)},
        {"128-byte account", request("read", std::string(128, 'a')).dump(), missing},
        {"129-byte account", request("read", std::string(129, 'a')).dump(), failure(-50)},
        {"42 three-byte characters", request("read", repeat("中", 42)).dump(), missing},
        {"43 three-byte characters", request("read", repeat("中", 43)).dump(), failure(-50)},
        {"tab in account", request("read", "a\tb").dump(), failure(-50)},
        {"line feed in account", request("read", "a\nb").dump(), failure(-50)},
        {"zero-width joiner in account", request("read", "a\u200Db").dump(), failure(-50)},
        {"no operation", json{{"version", 1}, {"account", "a"}}.dump(), failure(-50)},
        {"operation in capitals", request("READ", "a").dump(), failure(-50)},
        {"unknown operation", request("list", "a").dump(), failure(-50)},
        {"save without value", request("save", "a").dump(), failure(-50)},
        {"save with an array value", request("save", "a", {{"value", json::array()}}).dump(), failure(-50)},
        {"read of a missing item", request("read", "password.x").dump(), missing},
    };
    for (const RequestCase& c : cases) {
        // A new store for each case keeps one request's effects out of the next.
        FakeSessionItemStore store;
        EXPECT_EQ(run(store, c.input), c.reply) << c.name;
    }
}

TEST(CredentialBrokerTest, RequestSizeIsCappedAtOneMebibyte)
{
    const json base = request("save", "big", {{"value", {{"pad", ""}}}});
    // The base request already holds an empty pad, and each "x" adds exactly one byte because JSON
    // does not escape it. The padded text therefore comes to 1,048,576 bytes.
    const std::size_t padding = 1048576 - base.dump().size();
    json exact = base;
    exact["value"]["pad"] = std::string(padding, 'x');
    const std::string text = exact.dump();
    ASSERT_EQ(text.size(), 1048576u);

    FakeSessionItemStore store;
    EXPECT_EQ(run(store, text), json({{"ok", true}}));
    // A trailing space leaves the JSON valid, so the one byte over the cap is the only reason for
    // this refusal.
    EXPECT_EQ(run(store, text + " "), failure(-50));
    // A runaway writer is cut off, not read to its end.
    InputFile huge(std::string(3 * 1048576, ' '));
    EXPECT_EQ(json::parse(CredentialBroker::exchange(parentVerified, store, huge.fd())), failure(-50));
    // The reader may overshoot the cap by at most 16,384 bytes, which is 1,064,960 of the
    // 3,145,728 on offer.
    EXPECT_LT(huge.consumed(), 1048576 + 16384 + 1);
}

TEST(CredentialBrokerTest, SaveUpdatesInPlaceAndKeepsTheFirstLabel)
{
    FakeSessionItemStore store;
    EXPECT_EQ(run(store, request("save", "acct", {{"value", {{"n", 1}}}}).dump()), json({{"ok", true}}));
    // The label is changed behind the broker's back. The fake's update leaves labels alone and its
    // add sets them, so a save that removed the item and added it again would lose this text.
    store.items[{kCurrent, "acct"}].label = "renamed by the student";
    EXPECT_EQ(run(store, request("save", "acct", {{"value", {{"n", 2}}}}).dump()), json({{"ok", true}}));
    ASSERT_EQ(store.items.size(), 1u);
    EXPECT_EQ(store.items.at({kCurrent, "acct"}).data, R"({"n":2})");
    EXPECT_EQ(store.items.at({kCurrent, "acct"}).label, "renamed by the student");

    // The first store's label was overwritten above, so a second store shows the label that a
    // first save gives.
    FakeSessionItemStore fresh;
    run(fresh, request("save", "acct", {{"value", {{"n", 1}}}}).dump());
    EXPECT_EQ(fresh.items.at({kCurrent, "acct"}).label, "Fernwhistle 外部成绩连接");
}

TEST(CredentialBrokerTest, NestedRecordsReadBackEqual)
{
    // Covers an empty object, a fraction, null and non-ASCII text. The comparison is between
    // parsed values, so key order and spacing in the stored text do not matter.
    const json record = {{"cookies", json::array({{{"name", "a"}, {"secure", true}}, json::object()})},
                         {"depth", {{"one", {{"two", {1, 2.5, nullptr, "三"}}}}}}};
    FakeSessionItemStore store;
    run(store, request("save", "acct", {{"value", record}}).dump());
    EXPECT_EQ(run(store, request("read", "acct").dump()), json({{"ok", true}, {"value", record}}));
}

TEST(CredentialBrokerTest, SaveReportsTheAddStatusWhenAnotherWriterWins)
{
    FakeSessionItemStore store;
    // Stands for another writer creating the item after this save found none. The duplicate status
    // goes back to the caller and is not turned into a second update.
    store.failNextAdd = -25299;
    EXPECT_EQ(run(store, request("save", "acct", {{"value", json::object()}}).dump()), failure(-25299));
    // The store is still empty, yet the forced update status is what comes back. That holds only
    // if a save tries the update first and goes no further when it fails with this status; an add
    // would have succeeded here.
    store.failNextUpdate = -25308;
    EXPECT_EQ(run(store, request("save", "acct", {{"value", json::object()}}).dump()), failure(-25308));
}

TEST(CredentialBrokerTest, UnreadableItemsAreReportedAndLeftInPlace)
{
    // The last two texts are valid JSON but not objects, and they are reported just like text that
    // does not parse.
    for (const std::string& stored : {std::string("not json"), std::string("[1,2]"), std::string("\"text\"")}) {
        FakeSessionItemStore store;
        store.items[{kCurrent, "acct"}] = {stored, "label"};
        EXPECT_EQ(run(store, request("read", "acct").dump()), failure(-26275)) << stored;
        EXPECT_EQ(store.items.size(), 1u);
    }
}

TEST(CredentialBrokerTest, KeychainStatusesPassThrough)
{
    FakeSessionItemStore store;
    // The item has to exist: the fake reports a missing item before it looks at the lock, so an
    // empty store would answer -25300 to the read.
    store.items[{kCurrent, "acct"}] = {R"({"a":1})", "label"};
    store.locked = true;
    EXPECT_EQ(run(store, request("read", "acct").dump()), failure(-25308));
    EXPECT_EQ(run(store, request("delete", "acct").dump()), failure(-25308));
    EXPECT_EQ(store.items.size(), 1u);
}

TEST(CredentialBrokerTest, LegacyItemsMoveOnlyOnAnInteractiveRead)
{
    const json record = {{"cookies", json::array()}, {"url", "https://example.test/"}};
    FakeSessionItemStore store;
    store.items[{kLegacy, "acct"}] = {record.dump(), "old label"};

    // Without interaction the legacy item is never looked at; a string
    // "true" is not the boolean.
    EXPECT_EQ(run(store, request("read", "acct").dump()), failure(-25300));
    EXPECT_EQ(run(store, request("read", "acct", {{"allow_interaction", "true"}}).dump()), failure(-25300));
    // Interaction on a save or delete changes nothing.
    EXPECT_EQ(run(store, request("save", "other", {{"value", json::object()}, {"allow_interaction", true}}).dump()),
              json({{"ok", true}}));
    // Counts lookups made with interaction allowed. Zero shows that neither the text "true" nor
    // the flag on a save led to one.
    EXPECT_EQ(store.interactiveReads, 0);
    EXPECT_TRUE(store.items.count({kLegacy, "acct"}));

    // The interactive read copies the item to the current service, then removes the legacy one,
    // and the reply reports each step with its own flag.
    EXPECT_EQ(run(store, request("read", "acct", {{"allow_interaction", true}}).dump()),
              json({{"ok", true}, {"value", record}, {"legacy_migrated", true}, {"legacy_removed", true}}));
    EXPECT_FALSE(store.items.count({kLegacy, "acct"}));
    EXPECT_EQ(store.items.at({kCurrent, "acct"}).label, "Fernwhistle 外部成绩连接");
    // The item is now found under the current service, so a plain read is enough and the reply
    // carries no migration flags.
    EXPECT_EQ(run(store, request("read", "acct").dump()), json({{"ok", true}, {"value", record}}));
}

TEST(CredentialBrokerTest, MigrationFailuresKeepTheLegacyItem)
{
    const json interactiveRead = request("read", "acct", {{"allow_interaction", true}});
    const std::string legacyData = R"({"n":1})";
    {
        FakeSessionItemStore store; // no item at all: the legacy read's status
        EXPECT_EQ(run(store, interactiveRead.dump()), failure(-25300));
    }
    {
        FakeSessionItemStore store;
        store.items[{kLegacy, "acct"}] = {legacyData, ""};
        // The copy cannot be stored, so the read fails with the add's status and the legacy item
        // remains the only one.
        store.failNextAdd = -25308;
        EXPECT_EQ(run(store, interactiveRead.dump()), failure(-25308));
        EXPECT_TRUE(store.items.count({kLegacy, "acct"}));
        EXPECT_FALSE(store.items.count({kCurrent, "acct"}));
    }
    {
        FakeSessionItemStore store;
        store.items[{kLegacy, "acct"}] = {legacyData, ""};
        // The override applies only once an item exists under the current service, so the first
        // lookup still finds nothing. It shows when the broker reads its new copy back and gets n
        // = 2 where it stored n = 1; the legacy item is then kept beside the doubtful copy.
        store.readBackOverride = R"({"n":2})";
        EXPECT_EQ(run(store, interactiveRead.dump()), failure(-26275));
        EXPECT_TRUE(store.items.count({kLegacy, "acct"}));
        EXPECT_TRUE(store.items.count({kCurrent, "acct"}));
    }
    {
        FakeSessionItemStore store;
        store.items[{kLegacy, "acct"}] = {legacyData, ""};
        // Removing the legacy item is the last step, after the copy has been verified. A failure
        // there does not fail the read: the value is returned and legacy_removed is false.
        store.failNextRemove = -25308;
        EXPECT_EQ(run(store, interactiveRead.dump()),
                  json({{"ok", true}, {"value", {{"n", 1}}}, {"legacy_migrated", true}, {"legacy_removed", false}}));
        EXPECT_TRUE(store.items.count({kLegacy, "acct"}));
    }
}

TEST(CredentialBrokerTest, DeleteRemovesBothServicesAndAbsenceIsSuccess)
{
    FakeSessionItemStore store;
    EXPECT_EQ(run(store, request("delete", "acct").dump()), json({{"ok", true}}));
    store.items[{kLegacy, "acct"}] = {"{}", ""};
    store.items[{kCurrent, "acct"}] = {"{}", ""};
    store.items[{kCurrent, "keep"}] = {"{}", ""};
    EXPECT_EQ(run(store, request("delete", "acct").dump()), json({{"ok", true}}));
    // Only "keep" is left, so a delete touches no other account.
    EXPECT_EQ(store.items.size(), 1u);

    store.items[{kLegacy, "acct"}] = {"{}", ""};
    store.items[{kCurrent, "acct"}] = {"{}", ""};
    // The forced status is used up by the first remove, so a second one would succeed. The legacy
    // item still being there shows that the current item is removed first and that the delete
    // stops at the failure.
    store.failNextRemove = -25308;
    EXPECT_EQ(run(store, request("delete", "acct").dump()), failure(-25308));
    EXPECT_TRUE(store.items.count({kLegacy, "acct"})); // not touched after the first failure
}

// An exchange calls the parent check twice, once before it reads the request and once before it
// answers. The first part refuses at the first call, the second part at the second.
TEST(CredentialBrokerTest, ParentCheckGuardsBothEnds)
{
    const auto refuse = [] { throw fw::VaultFailure{-25293}; };
    FakeSessionItemStore store;
    InputFile input(request("save", "acct", {{"value", json::object()}}).dump());
    EXPECT_EQ(json::parse(CredentialBroker::exchange(refuse, store, input.fd())), failure(-25293));
    EXPECT_EQ(input.consumed(), 0); // the request was never read
    EXPECT_EQ(store.calls, 0);

    // A parent that changed during the operation gets no answer, although
    // the save took effect.
    int checks = 0;
    // The counter is captured by reference so that it lasts across the calls: the first returns
    // normally and the second throws.
    const auto secondRefuses = [&checks] {
        if (++checks == 2)
            throw fw::VaultFailure{-25293};
    };
    EXPECT_EQ(run(store, request("save", "acct", {{"value", {{"k", 1}}}}).dump(), secondRefuses), failure(-25293));
    // The save is not undone; only the reply is withheld, so a caller must not take -25293 to mean
    // that nothing was stored.
    EXPECT_EQ(store.items.at({kCurrent, "acct"}).data, R"({"k":1})");
}

} // namespace
