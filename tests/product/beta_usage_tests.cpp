// The local beta usage record: its window and counters, the locked store
// with its receipt import (damaged lines are skipped, never stop later ones),
// and the summary and its page.
#include "product/beta_usage_state.h"
#include "product/beta_usage_store.h"
#include "product/beta_usage_summary.h"

#include "core/academic_calendar.h"
#include "core/ui_language_preference.h"
#include "platform/serial_queue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fw::test {
namespace {

const QTimeZone kZone("Asia/Shanghai");
// Built from kZone, so it must stay below it: globals of one source file are initialised in the
// order they are written.
const AcademicCalendar kCalendar(kZone);

QDateTime local(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 9, day), QTime(hour, minute), kZone);
}

// Pads the number to twelve decimal digits, so uuid(1) ends in 000000000001. The fixed 4 and 8
// give the text the form of a random (version 4) UUID, and different numbers give different
// operations.
QString uuid(int n)
{
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// The mask drops the file type and special bits. If stat fails, the zeroed struct yields 0, which
// matches none of the expected modes.
unsigned modeOf(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

// The window starts on 14 September 2026 at 15:00. The flag matters to the first-value time: a new
// profile gets it at the start, an existing one has none.
BetaUsageState startedState(bool existingProfile = true)
{
    BetaUsageState state = BetaUsageState::fresh(existingProfile, QStringLiteral("1.0"), QStringLiteral("1"));
    state.startWindow(local(14, 15), kCalendar);
    return state;
}

TEST(BetaUsageState, WindowRunsFromTheStartToMidnightSevenDaysOn)
{
    BetaUsageState state = startedState(false);
    ASSERT_TRUE(state.windowEnd);
    // Seven calendar days are counted with the starting day as the first, although it is only
    // partly used: 14 to 20 September, so the end is midnight at the beginning of the 21st.
    EXPECT_EQ(dateFromSeconds(*state.windowEnd), local(21, 0));
    EXPECT_EQ(state.startDay, QStringLiteral("2026-09-14"));
    EXPECT_EQ(state.startTimezone, QStringLiteral("Asia/Shanghai"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^FW-BETA-[A-F0-9]{12}$")).match(*state.participantID).hasMatch());
    EXPECT_EQ(state.firstValueReachedAt, state.startedAt);
    const BetaUsageState before = state;
    // Starting again two days later must change nothing, neither the window nor the generated
    // participant identifier, hence the comparison of the whole state.
    state.startWindow(local(16, 9), kCalendar);
    EXPECT_EQ(state, before);
    EXPECT_FALSE(startedState(true).firstValueReachedAt);
    EXPECT_TRUE(state.isInWindow(local(20, 23, 59)));
    // The end itself is outside the window: 23:59 on the 20th still counts, 00:00 on the 21st does
    // not. An hour before the start is outside too.
    EXPECT_FALSE(state.isInWindow(local(21, 0)));
    EXPECT_FALSE(state.isInWindow(local(14, 14)));
}

TEST(BetaUsageState, OpensAndActiveDays)
{
    BetaUsageState state = startedState();
    // A fallback open raises its own counter but does not make the day active.
    state.recordOpen(BetaUsageOpenKind::fallback, local(15, 9), kCalendar, true);
    EXPECT_EQ(state.fallbackOpenCount, 1);
    EXPECT_TRUE(state.activeDates.isEmpty());
    // The 16th is recorded before the 15th, so the list checked below shows that days are kept
    // sorted; two opens on the 15th add that day once.
    state.recordOpen(BetaUsageOpenKind::active, local(16, 9), kCalendar, true);
    state.recordOpen(BetaUsageOpenKind::today, local(15, 9), kCalendar, true);
    state.recordOpen(BetaUsageOpenKind::today, local(15, 10), kCalendar, true);
    EXPECT_EQ(state.todayOpenCount, 2);
    EXPECT_EQ(state.activeDates, (QStringList{QStringLiteral("2026-09-15"), QStringLiteral("2026-09-16")}));
    // The window closed at midnight on the 21st, so this open is dropped.
    state.recordOpen(BetaUsageOpenKind::primary, local(22, 9), kCalendar, true);
    EXPECT_EQ(state.primaryOpenCount, 0);
    BetaUsageState full = startedState();
    full.activeDates = {QStringLiteral("2026-09-01"), QStringLiteral("2026-09-02"), QStringLiteral("2026-09-03"),
                        QStringLiteral("2026-09-04"), QStringLiteral("2026-09-05"), QStringLiteral("2026-09-06"),
                        QStringLiteral("2026-09-07")};
    // The 15th lies inside the window and is not in the list, so only the limit of seven days
    // keeps it out.
    full.markActiveDay(local(15, 9), kCalendar);
    EXPECT_EQ(full.activeDates.size(), 7);
}

TEST(BetaUsageState, SyncResultsCountOncePerOperation)
{
    BetaUsageState waiting = BetaUsageState::fresh(false, QStringLiteral("1.0"), QStringLiteral("1"));
    // Without a started window a result reaches no counter, yet the initial success and the
    // operation's identifier are remembered.
    waiting.recordSyncResult(uuid(1), QStringLiteral("initial"), true, secondsSince1970(local(14, 9)));
    EXPECT_TRUE(waiting.initialSyncSucceeded);
    EXPECT_EQ(waiting.completedOperations, QStringList{uuid(1)});
    EXPECT_EQ(waiting.syncSuccessCount, 0);

    BetaUsageState state = startedState();
    const double inside = secondsSince1970(local(15, 9));
    // Of the six results below two count. The repeat of operation 2, the malformed identifier, the
    // coverage kind and the result at the very end of the window are all left out, which gives one
    // success and one failure.
    state.recordSyncResult(uuid(2), QStringLiteral("fast"), true, inside);
    state.recordSyncResult(uuid(2), QStringLiteral("fast"), true, inside);
    state.recordSyncResult(uuid(3), QStringLiteral("full"), false, inside);
    state.recordSyncResult(QStringLiteral("not-a-uuid"), QStringLiteral("fast"), true, inside);
    state.recordSyncResult(uuid(4), QStringLiteral("coverage"), true, inside);
    state.recordSyncResult(uuid(5), QStringLiteral("fast"), true, *state.windowEnd);
    EXPECT_EQ(state.syncSuccessCount, 1);
    EXPECT_EQ(state.syncFailureCount, 1);
    // The refused results leave no identifier behind either; operations 4 and 5 are absent.
    EXPECT_EQ(state.completedOperations, (QStringList{uuid(2), uuid(3)}));

    // The identifiers are kept to the newest ones, so the record always loads.
    BetaUsageState many = BetaUsageState::fresh(true, QStringLiteral("1.0"), QStringLiteral("1"));
    // Goes five past the limit. The list must stop growing at the limit and still end with the
    // newest identifier, so it is older ones that make room.
    for (int i = 0; i < kKeptCompletedOperations + 5; ++i)
        many.recordSyncResult(uuid(i), QStringLiteral("fast"), true, 1.0);
    EXPECT_EQ(many.completedOperations.size(), kKeptCompletedOperations);
    EXPECT_EQ(many.completedOperations.constLast(), uuid(kKeptCompletedOperations + 4));
}

TEST(BetaUsageState, IncidentsOpenOnceAndCountAgainAfterResolution)
{
    BetaUsageState state = startedState();
    // The key depends on the record's own salt, so the same source gives a different key in a
    // record with another salt.
    const QString key = hashedSourceKey(QStringLiteral("7|gradescope"), state.localSalt);
    const double at = secondsSince1970(local(15, 9));
    state.recordCoverageIncident(key, QStringLiteral("login_required"), at);
    // None of the next four calls opens another incident: an exact repeat, another reason for the
    // same source, the key in upper case, and the key one character short.
    state.recordCoverageIncident(key, QStringLiteral("login_required"), at);
    state.recordCoverageIncident(key, QStringLiteral("captcha_required"), at);
    state.recordCoverageIncident(key.toUpper(), QStringLiteral("mfa_required"), at);
    state.recordCoverageIncident(key.left(63), QStringLiteral("mfa_required"), at);
    EXPECT_EQ(state.coverageIncidentCount, 1);
    // Resolving empties the active incidents but keeps the count, so the same problem coming back
    // afterwards is counted as a second incident.
    state.recordCoverageIncident(key, QStringLiteral("resolved"), at);
    EXPECT_TRUE(state.activeIncidents.isEmpty());
    state.recordCoverageIncident(key, QStringLiteral("login_required"), at);
    EXPECT_EQ(state.coverageIncidentCount, 2);

    EXPECT_EQ(hashedSourceKey(QStringLiteral("bc"), QStringLiteral("a")).size(), 64);
    // Salt and source joined without a boundary would both read "abc" here, "a" with "bc" and "ab"
    // with "c"; the hashes must still differ.
    EXPECT_NE(hashedSourceKey(QStringLiteral("bc"), QStringLiteral("a")), hashedSourceKey(QStringLiteral("c"), QStringLiteral("ab")));
    // Several source states are reduced to one reason: the captcha is reported as mfa_required
    // even though "expired" comes first in the list. With no states and no flag there is no reason
    // at all.
    EXPECT_EQ(betaIncidentReason({QStringLiteral("expired"), QStringLiteral("captcha_required")}, false), QStringLiteral("mfa_required"));
    EXPECT_EQ(betaIncidentReason({QStringLiteral("other")}, true), QStringLiteral("manual_verification_required"));
    EXPECT_EQ(betaIncidentReason({}, false), std::nullopt);
    for (const char* label : {"1.4.2", "2024.06-b7"})
        EXPECT_EQ(sanitizedVersionLabel(QString::fromUtf8(label)), QString::fromUtf8(label));
    // An empty label, one with a space and one of 33 characters are replaced as a whole, not
    // trimmed or cut.
    for (const QString& label : {QString(), QStringLiteral("1 2"), QString(33, QLatin1Char('a'))})
        EXPECT_EQ(sanitizedVersionLabel(label), QStringLiteral("unknown"));
}

TEST(BetaUsageState, EncodingIsSortedCompactAndRoundTrips)
{
    BetaUsageState state = startedState();
    state.activeIncidents.insert(QStringLiteral("k:login_required"), QStringLiteral("login_required"));
    const QByteArray text = state.encoded();
    EXPECT_FALSE(text.contains(' '));
    // This state has no first-value time, as its profile existed before; unset fields are left out
    // of the text and not written as null.
    EXPECT_FALSE(text.contains("null"));
    EXPECT_TRUE(text.startsWith("{\"activeDates\":[],\"activeIncidents\":"));
    EXPECT_EQ(BetaUsageState::decoded(*parseJsonObject(text)), state);
    // Decoding is strict: a missing salt is not made up, and a counter given as the text "3" is
    // not converted to a number.
    Json missing = *parseJsonObject(text);
    missing.erase("localSalt");
    EXPECT_FALSE(BetaUsageState::decoded(missing));
    Json wrong = *parseJsonObject(text);
    wrong["todayOpenCount"] = "3";
    EXPECT_FALSE(BetaUsageState::decoded(wrong));
}

// Gives a test its own temporary folder, with the store two levels down in a directory that does
// not exist at first. Tests that write receipts or damage the record call started() beforehand,
// which creates the directory and opens the window.
class BetaUsageStoreTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString directory() const { return folder.filePath(QStringLiteral("data/beta_telemetry")); }
    BetaUsageFiles files() const { return {directory(), QStringLiteral("1.0"), QStringLiteral("7")}; }
    QString path(const char* name) const { return QDir(directory()).filePath(QString::fromUtf8(name)); }

    // Appending creates the file if needed but not its folder, so the store must exist already.
    // Bytes are written as given, which lets a test leave a line unfinished.
    void appendReceipts(const QByteArray& bytes) const
    {
        QFile file(path("sync-events.jsonl"));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(bytes);
    }
    // Creates the record and starts its window in one locked update, then returns a copy. Later
    // changes on disk do not reach that copy.
    BetaUsageState started()
    {
        const BetaUsageResult made = lockedUpdate(files(), true, true, [](BetaUsageState& state) {
            state.startWindow(local(14, 15), kCalendar);
        });
        EXPECT_TRUE(made && made.value());
        return *made.value();
    }
    // One receipt is one compact JSON object ended by a line feed; the time is written in seconds
    // since 1970.
    static QByteArray receipt(int n, const char* kind, bool success, const QDateTime& at)
    {
        return QByteArray::fromStdString(
                   Json{{"id", uuid(n).toStdString()}, {"at", secondsSince1970(at)}, {"kind", kind}, {"success", success}}
                       .dump())
            + '\n';
    }
};

TEST_F(BetaUsageStoreTest, MissingFolderIsLeftAloneAndCreationIsPrivate)
{
    // With creation switched off, a missing store is not an error: the result succeeds but holds
    // no record, and the folder is not made.
    const BetaUsageResult none = lockedRead(files(), false, true);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none.value());
    EXPECT_FALSE(QFileInfo::exists(directory()));

    const BetaUsageResult made = lockedUpdate(files(), true, false, {});
    ASSERT_TRUE(made && made.value());
    EXPECT_EQ(modeOf(directory()), 0700u);
    EXPECT_EQ(modeOf(path("store.lock")), 0600u);
    EXPECT_EQ(modeOf(path("state.json")), 0600u);
    // 36 characters is the length of a UUID in its hyphenated text form.
    EXPECT_EQ(made.value()->localSalt.size(), 36);
    EXPECT_FALSE(made.value()->existingProfile);

    // Nothing changed: the file is not rewritten.
    const auto contents = [this] {
        QFile file(path("state.json"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QDateTime written = QFileInfo(path("state.json")).lastModified();
    const QByteArray bytes = contents();
    // Lets the clock move on, so that a rewrite during the read would show as a later modification
    // time even if the bytes were the same.
    QTest::qWait(20);
    ASSERT_TRUE(lockedRead(files(), false, true));
    EXPECT_EQ(QFileInfo(path("state.json")).lastModified(), written);
    EXPECT_EQ(contents(), bytes);
}

TEST_F(BetaUsageStoreTest, DamagedRecordsAreRefusedUnchanged)
{
    started();
    struct Damage {
        const char* what;
        std::function<void(Json&)> change;
    };
    const Damage damages[] = {
        {"schema 2", [](Json& s) { s["schema"] = 2; }},
        {"eight days", [](Json& s) {
             s["activeDates"] = {"a", "b", "c", "d", "e", "f", "g", "h"};
         }},
        {"40,001 operations", [](Json& s) { s["completedOperations"] = Json(std::vector<std::string>(40001, "x")); }},
    };
    for (const Damage& damage : damages) {
        QFile file(path("state.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        Json state = *parseJsonObject(file.readAll());
        // The same QFile is opened three times in a round, and an open file cannot be opened
        // again, so it is closed after each step.
        file.close();
        damage.change(state);
        const QByteArray bytes = QByteArray::fromStdString(state.dump());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closing flushes the buffered bytes; the update below reads the file by its path and must
        // see the whole record.
        file.close();
        // The change would raise a counter if it were applied. The update must fail instead, and
        // the bytes read back afterwards must equal the ones written, so a refused record is not
        // replaced by a fresh one.
        EXPECT_FALSE(lockedUpdate(files(), false, true, [](BetaUsageState& s) { ++s.todayOpenCount; })) << damage.what;
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes) << damage.what;
        file.close();
    }
    // A record of 4,000,000 bytes or more was not written by the program.
    QFile file(path("state.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(4'000'000, ' '));
    file.close();
    EXPECT_FALSE(lockedRead(files(), false, true));
}

TEST_F(BetaUsageStoreTest, ReceiptsAreTakenInOnceAndBadLinesAreSkipped)
{
    started();
    // The extra line feed leaves an empty line between the receipts; it is passed over without
    // adding to the skipped lines.
    appendReceipts(receipt(1, "fast", true, local(15, 9)) + "\n" + receipt(2, "full", false, local(15, 10)));
    // Three bad lines: one that is not JSON, one of 1100 characters, and one whose time is too
    // large for a double. They account for the three skipped lines expected below.
    appendReceipts("{not json}\n" + QByteArray(1100, 'x') + "\n{\"id\":\"x\",\"at\":1e999,\"kind\":\"fast\"}\n");
    appendReceipts(receipt(1, "fast", true, local(15, 9)) + receipt(3, "fast", true, local(15, 11)));
    // A line still being written waits.
    appendReceipts(receipt(4, "fast", true, local(15, 12)).chopped(3));

    int skipped = 0;
    BetaUsageResult result = lockedUpdate(files(), false, true, {}, &skipped);
    ASSERT_TRUE(result && result.value());
    // Receipts 1 and 3 are the two successes and receipt 2 the failure; the second copy of receipt
    // 1 adds nothing and is not reported as skipped.
    EXPECT_EQ(result.value()->syncSuccessCount, 2);
    EXPECT_EQ(result.value()->syncFailureCount, 1);
    EXPECT_EQ(skipped, 3);
    const std::uint64_t size = static_cast<std::uint64_t>(QFileInfo(path("sync-events.jsonl")).size());
    // The offset stops before the unfinished line, so the next import starts with that line from
    // its beginning.
    EXPECT_LT(result.value()->syncOffset, size);

    // Completing the line takes it in; nothing is counted twice.
    appendReceipts(receipt(4, "fast", true, local(15, 12)).right(3));
    // The appended bytes supply the end of receipt 4, which takes the successes from 2 to 3 and
    // moves the offset to the end of the file. A plain read imports receipts as well.
    result = lockedRead(files(), false, true);
    ASSERT_TRUE(result && result.value());
    EXPECT_EQ(result.value()->syncSuccessCount, 3);
    EXPECT_EQ(result.value()->syncOffset, static_cast<std::uint64_t>(QFileInfo(path("sync-events.jsonl")).size()));

    // A receipt file cut below what was taken in is read again from its
    // start, without counting again.
    QFile cut(path("sync-events.jsonl"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Receipt 3 is known by its identifier and is not counted again, while receipt 5 is new and
    // takes the failures from 1 to 2.
    cut.write(receipt(3, "fast", true, local(15, 11)) + receipt(5, "fast", false, local(15, 13)));
    cut.close();
    result = lockedRead(files(), false, true);
    ASSERT_TRUE(result && result.value());
    EXPECT_EQ(result.value()->syncSuccessCount, 3);
    EXPECT_EQ(result.value()->syncFailureCount, 2);
}

TEST_F(BetaUsageStoreTest, CoverageReceiptsOpenIncidents)
{
    // The record is kept because its salt is needed to build the key of the receipts below.
    const BetaUsageState state = started();
    const QString key = hashedSourceKey(QStringLiteral("source"), state.localSalt);
    const Json incident{{"id", "c1"}, {"at", secondsSince1970(local(16, 9))}, {"kind", "coverage"},
                        {"reference", key.toStdString()}, {"reason", "consent_required"}};
    // The same incident is written twice, yet it opens only one.
    appendReceipts(QByteArray::fromStdString(incident.dump()) + '\n' + QByteArray::fromStdString(incident.dump()) + '\n');
    const BetaUsageResult result = lockedRead(files(), false, true);
    ASSERT_TRUE(result && result.value());
    EXPECT_EQ(result.value()->coverageIncidentCount, 1);
}

TEST_F(BetaUsageStoreTest, StorePublishesOnTheMainThreadAndMarksFailures)
{
    LockedBetaUsageStore store(directory(), QStringLiteral("1.0"), QStringLiteral("bad label"));
    store.refresh();
    // The order matters: the queue must finish first so that its result is already posted to the
    // main thread, and only then can processing events deliver it.
    betaUsageQueue().waitForIdle();
    QCoreApplication::processEvents();
    // A refresh without a store on disk leaves no snapshot and is not reported as a failure
    // either.
    EXPECT_FALSE(store.snapshot());
    EXPECT_FALSE(store.unavailable());

    const auto published = [] {
        betaUsageQueue().waitForIdle();
        QCoreApplication::processEvents();
    };
    store.markFirstValueStart(false, true, local(14, 9));
    published();
    ASSERT_TRUE(store.snapshot().has_value());
    EXPECT_EQ(store.snapshot()->firstValueStartAt, secondsSince1970(local(14, 9)));
    // The label given to the store contains a space, so the record carries the replacement.
    EXPECT_EQ(store.snapshot()->build, QStringLiteral("unknown"));

    QFile file(path("state.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // An empty object is valid JSON but lacks the required fields, so the record is refused.
    file.write("{}");
    file.close();
    store.refresh();
    published();
    EXPECT_TRUE(store.unavailable());
    // The failure is flagged beside the last good snapshot, which stays available.
    EXPECT_TRUE(store.snapshot().has_value());
}

TEST_F(BetaUsageStoreTest, PageAndTodayOpensFollowTheVisiblePage)
{
    LockedBetaUsageStore store(directory(), QStringLiteral("1.0"), QStringLiteral("1"));
    // Waits for the queued work and its delivery, then returns a copy of the snapshot. It must not
    // be called before a record exists, as it dereferences the snapshot unchecked.
    const auto settled = [&store] {
        betaUsageQueue().waitForIdle();
        QCoreApplication::processEvents();
        return *store.snapshot();
    };
    store.markFirstValueStart(true, false, local(14, 9));
    // Before the window, page switches count nothing; an unreliable Today starts nothing.
    store.recordVisiblePage(QStringLiteral("courses"), true, local(14, 10), kCalendar);
    store.recordTodayOpen(false, local(14, 11), kCalendar);
    EXPECT_FALSE(settled().startedAt);
    // A reliable Today of an existing profile starts the window; it is
    // already the visible page, so it counts no open.
    store.recordTodayOpen(true, local(14, 12), kCalendar);
    BetaUsageState state = settled();
    ASSERT_TRUE(state.startedAt);
    EXPECT_EQ(state.todayOpenCount, 0);

    // Courses picked, then Today: an open and an active day.
    store.recordVisiblePage(QStringLiteral("courses"), true, local(15, 9), kCalendar);
    // Moving from Courses to Today counts the single open that the check below expects; the two
    // calls after it find Today already visible.
    store.recordVisiblePage(QStringLiteral("today"), true, local(15, 9, 1), kCalendar);
    // Today picked again: no open. Its own report right after: no open.
    store.recordVisiblePage(QStringLiteral("today"), true, local(15, 9, 2), kCalendar);
    store.recordTodayOpen(true, local(15, 9, 3), kCalendar);
    // Settings never makes a day active.
    store.recordVisiblePage(QStringLiteral("settings"), true, local(16, 9), kCalendar);
    state = settled();
    // The visit to Settings on the 16th adds neither an open nor an active day.
    EXPECT_EQ(state.todayOpenCount, 1);
    EXPECT_EQ(state.activeDates, QStringList{QStringLiteral("2026-09-15")});

    // Back from the background on the Today page: an open, no active day.
    store.recordVisiblePage(QStringLiteral("today"), false, local(17, 9), kCalendar);
    // Forgets the visible page, so the same page counts as opened again. The opens go from 1 to 2
    // with the call before this line and to 3 with the one after it.
    store.clearVisiblePage();
    store.recordVisiblePage(QStringLiteral("today"), false, local(17, 10), kCalendar);
    state = settled();
    EXPECT_EQ(state.todayOpenCount, 3);
    EXPECT_EQ(state.activeDates, QStringList{QStringLiteral("2026-09-15")});

    // Coverage: a source needing sign-in opens one incident; after the window nothing changes.
    const QList<BetaCoverageObservation> login{{QStringLiteral("7|gradescope"), QStringLiteral("login_required"), false}};
    // The second observation an hour later finds the incident open and adds nothing.
    store.recordSyncEvents(login, local(18, 9));
    store.recordSyncEvents(login, local(18, 10));
    // Reports the source as recovered, but on the 22nd, after the window has ended; the incident
    // therefore stays active.
    store.recordSyncEvents({{QStringLiteral("7|gradescope"), std::nullopt, true}}, local(22, 9));
    state = settled();
    EXPECT_EQ(state.coverageIncidentCount, 1);
    EXPECT_EQ(state.activeIncidents.size(), 1);
}

TEST(BetaUsageSummary, FiguresTextsAndPage)
{
    QSettings settings(QDir::temp().filePath(QStringLiteral("fw-summary-lang.ini")), QSettings::IniFormat);
    UILanguagePreference preference(&settings);
    // The summary takes its wording from the shared preference, so this must be in place before
    // any text is requested.
    UILanguagePreference::setSharedForTesting(&preference);
    preference.select(UILanguage::English);

    // A state whose window has not started: the texts must fall back to placeholders, and the day
    // count reads 0 of 0.
    const BetaUsageSummary waiting(BetaUsageState::fresh(true, QStringLiteral("1.0"), QStringLiteral("1")), local(14, 9));
    EXPECT_EQ(waiting.rows().at(0).value, QStringLiteral("Waiting for reliable Today"));
    EXPECT_EQ(waiting.rows().at(1).value, QStringLiteral("0 / 0 days"));
    EXPECT_EQ(waiting.participantText(), QStringLiteral("Not started"));
    EXPECT_EQ(waiting.endDayText(), QStringLiteral("Pending"));

    BetaUsageState state = startedState(false);
    // A span of 59.9 seconds is shown as 59: fractions are cut off, not rounded up to a full
    // minute.
    state.firstValueStartAt = *state.startedAt - 59.9;
    // Days follow the calendar, not spans of 24 hours: ten hours after the start it is already day
    // 2. Long after the end the number stays at 7.
    EXPECT_EQ(BetaUsageSummary(state, local(15, 1)).dayNumber(), 2);
    EXPECT_EQ(BetaUsageSummary(state, local(30, 1)).dayNumber(), 7);
    EXPECT_EQ(BetaUsageSummary(state, local(15, 1)).firstValueText(), QStringLiteral("0 min 59 sec"));
    // The last day shown is the 20th, the day before the window's end at midnight on the 21st.
    EXPECT_EQ(BetaUsageSummary(state, local(15, 1)).endDayText(), QStringLiteral("2026-09-20"));
    EXPECT_FALSE(BetaUsageSummary(state, local(20, 23)).complete());
    EXPECT_TRUE(BetaUsageSummary(state, local(21, 0)).complete());
    // 125 seconds is 2 minutes and 5 seconds, checked in Chinese after the switch below.
    state.firstValueStartAt = *state.startedAt - 125;
    preference.select(UILanguage::Chinese);
    EXPECT_EQ(BetaUsageSummary(state, local(15, 1)).firstValueText(), QStringLiteral("2 分 5 秒"));
    // An existing profile has no first-value time to measure, so the text says that it does not
    // apply.
    EXPECT_EQ(BetaUsageSummary(startedState(true), local(15, 1)).firstValueText(), QStringLiteral("不适用 · 已有配置"));

    // The page: Chinese throughout but for its fixed English pieces; labels escaped.
    state.participantID = QStringLiteral("FW-BETA-0123456789AB");
    const QString page = betaSummaryHTML(BetaUsageSummary(state, local(21, 0)));
    EXPECT_TRUE(page.startsWith(QStringLiteral("<!doctype html><html lang=\"zh-CN\">")));
    EXPECT_TRUE(page.contains(QStringLiteral("<p>Participant: FW-BETA-0123456789AB<br>Version 1.0 (1)<br>测试日期：2026-09-14 至 2026-09-20</p>")));
    EXPECT_TRUE(page.contains(QStringLiteral("7 天测试已完成，可以将这份摘要发送给开发者。")));
    EXPECT_EQ(page.count(QStringLiteral("<tr><th>")), 9);
    EXPECT_TRUE(page.endsWith(QStringLiteral("</small></html>")));
    // The ampersand must be replaced before the other characters, or the entities they turn into
    // would be escaped a second time. Text that already looks like an entity is escaped too, and
    // single quotes stay.
    EXPECT_EQ(escapedHTMLText(QStringLiteral("a &lt; \"b\" <c> 'd'")), QStringLiteral("a &amp;lt; &quot;b&quot; &lt;c&gt; 'd'"));

    // A parser reads nine rows of two cells and no script.
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("page.html")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(page.toUtf8());
    // Closing writes out the buffered page before the other process opens it.
    file.close();
    QProcess parser;
    parser.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, html.parser\n"
                                 "class P(html.parser.HTMLParser):\n"
                                 "    tags = []\n"
                                 "    def handle_starttag(self, tag, attrs): self.tags.append(tag)\n"
                                 "p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read()); p.close()\n"
                                 "print(p.tags.count('tr'), p.tags.count('td'), p.tags.count('script'), p.tags.count('img'))\n"),
                  file.fileName()});
    ASSERT_TRUE(parser.waitForFinished(60000));
    // Counts of start tags in the order tr, td, script, img. Nine rows with nine td cells fit the
    // nine headings found above: one heading and one value in a row.
    EXPECT_EQ(parser.readAllStandardOutput().trimmed(), QByteArray("9 9 0 0"));
    // The preference is a local variable, so the shared pointer is cleared before it goes out of
    // scope.
    UILanguagePreference::setSharedForTesting(nullptr);
}

} // namespace
} // namespace fw::test
