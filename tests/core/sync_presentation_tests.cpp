// The sync status: state code precedence, headlines in both languages and
// attention levels over the status document's source coverage.
#include "core/store/sync_presentation.h"
#include "language_fixture.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using namespace std::chrono_literals;
using test::FakeClock;

class SyncPresentationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock.install();
        language = test::pinnedLanguage(UILanguage::Chinese);
        UILanguagePreference::setSharedForTesting(language.get());
    }
    void TearDown() override { UILanguagePreference::setSharedForTesting(nullptr); }

    FakeClock clock;
    std::unique_ptr<UILanguagePreference> language;
};

TEST_F(SyncPresentationTest, StateCodeFollowsThePrecedenceRules)
{
    struct Case {
        const char* name;
        bool active;
        std::optional<QString> localError;
        QString health;
        std::optional<qint64> successAge; // milliseconds before now
        QString expected;
    };
    const Case cases[] = {
        {"active wins over an error", true, QStringLiteral("x"), QStringLiteral("READY"), 10'000, QStringLiteral("SYNCING")},
        {"an empty local error still is an error", false, QString(), QStringLiteral("READY"), 10'000, QStringLiteral("ERROR")},
        {"offline before the age test", false, std::nullopt, QStringLiteral("OFFLINE"), 10'000, QStringLiteral("OFFLINE")},
        {"exactly 600 seconds is fresh", false, std::nullopt, QStringLiteral("READY"), 600'000, QStringLiteral("READY")},
        {"600.001 seconds is stale", false, std::nullopt, QStringLiteral("READY"), 600'001, QStringLiteral("STALE")},
        {"600.9 seconds is stale", false, std::nullopt, QStringLiteral("READY"), 600'900, QStringLiteral("STALE")},
        {"601 seconds is stale", false, std::nullopt, QStringLiteral("READY"), 601'000, QStringLiteral("STALE")},
        {"no last success skips the age test", false, std::nullopt, QStringLiteral("READY"), std::nullopt, QStringLiteral("READY")},
        {"empty health is stale", false, std::nullopt, QString(), 60'000, QStringLiteral("STALE")},
        {"unknown engine words pass through", false, std::nullopt, QStringLiteral("PARTIAL"), 60'000, QStringLiteral("PARTIAL")},
    };
    for (const Case& c : cases) {
        SyncPresentation sync;
        sync.setActive(c.active);
        sync.setLocalError(c.localError);
        sync.setHealth(c.health);
        if (c.successAge)
            sync.setLastSuccess(clock.now().addMSecs(-*c.successAge));
        EXPECT_EQ(sync.syncStateCode(), c.expected) << c.name;
    }
    SyncPresentation partial;
    partial.setHealth(QStringLiteral("PARTIAL"));
    EXPECT_FALSE(partial.isSyncReady());
    partial.setHealth(QStringLiteral("READY_WITH_LIMITATIONS"));
    EXPECT_TRUE(partial.isSyncReady());
}

TEST_F(SyncPresentationTest, FreshStoreIsStaleWithTheHighestAttention)
{
    SyncPresentation sync;
    EXPECT_EQ(sync.syncStateCode(), QStringLiteral("STALE"));
    EXPECT_EQ(sync.currentSyncHeadline(), QStringLiteral("数据需要更新"));
    EXPECT_EQ(sync.syncAttentionLevel(), 3);
    EXPECT_EQ(sync.syncStatusColor(), SyncPresentation::StatusColor::Red);
}

Json source(const char* taskState, const char* connectionState)
{
    return Json{{"task_relevant", true},
                {"task_state", taskState},
                {"connection_state", connectionState},
                {"task_requirement_scope", "independent_feed"}};
}

Json statusWith(const JsonList& sources)
{
    return Json{{"task_source_coverage", {{"courses", Json::array({Json{{"academic_sources", sources}}})}}}};
}

TEST_F(SyncPresentationTest, HeadlineCountsSourcesNeedingReconnectionOrReview)
{
    SyncPresentation sync;
    sync.setHealth(QStringLiteral("READY"));
    const QDateTime now = clock.now();

    const JsonList twoRenewals{source("expired", "ok"), source("ok", "authentication_required")};
    EXPECT_EQ(sync.syncHeadline(QStringLiteral("READY"), statusWith(twoRenewals), now), QStringLiteral("2 个来源需要重新连接"));

    JsonList three = twoRenewals;
    three.push_back(source("consent_required", "ok"));
    EXPECT_EQ(sync.syncHeadline(QStringLiteral("READY"), statusWith(three), now), QStringLiteral("3 个来源需要确认"));
    EXPECT_EQ(sync.attentionLevel(QStringLiteral("READY"), statusWith(three), now), 2);

    auto english = test::pinnedLanguage(UILanguage::English);
    UILanguagePreference::setSharedForTesting(english.get());
    EXPECT_EQ(sync.syncHeadline(QStringLiteral("PARTIAL"), statusWith({source("ok", "session_expired")}), now),
              QStringLiteral("1 source needs reconnection"));
    EXPECT_EQ(sync.syncHeadline(QStringLiteral("READY"), statusWith(three), now), QStringLiteral("3 sources need review"));
    EXPECT_EQ(sync.syncHeadline(QStringLiteral("READY"), Json::object(), now), QStringLiteral("Sync details"));
    // An error outranks the sources.
    EXPECT_EQ(sync.syncHeadline(QStringLiteral("ERROR"), statusWith(three), now), QStringLiteral("Sync needs attention"));
    EXPECT_EQ(sync.attentionLevel(QStringLiteral("ERROR"), statusWith(three), now), 3);
    EXPECT_EQ(sync.attentionLevel(QStringLiteral("SYNCING"), Json::object(), now), 0);
    UILanguagePreference::setSharedForTesting(language.get());
}

TEST_F(SyncPresentationTest, AStatusReadAnnouncesOnlyADocumentThatChanged)
{
    SyncPresentation sync;
    int details = 0;
    int states = 0;
    QObject::connect(&sync, &SyncPresentation::detailsChanged, [&details] { ++details; });
    QObject::connect(&sync, &SyncPresentation::stateChanged, [&states] { ++states; });

    const Json status = statusWith({source("expired", "connected")});
    sync.setDetails(status);
    sync.setDetails(status);
    EXPECT_EQ(details, 1);
    EXPECT_EQ(states, 1);
    // A change deep inside the coverage, with the rest the same, counts.
    sync.setDetails(statusWith({source("ok", "connected")}));
    EXPECT_EQ(details, 2);
    EXPECT_EQ(states, 2);
    EXPECT_EQ(sync.details(), statusWith({source("ok", "connected")}));
}

TEST_F(SyncPresentationTest, CoverageKeepsOnlySourcesDueWithinTheComingWeek)
{
    // 2026-09-14 17:00 in Shanghai.
    Json dueSoon{{"task_relevant", true}, {"task_state", "expired"}, {"mentioned_due_dates", {"2026-09-21"}}};
    Json dueLater{{"task_relevant", true}, {"task_state", "expired"}, {"mentioned_due_dates", {"2026-09-22", "bad"}}};
    Json notRelevant{{"task_relevant", 1}, {"task_state", "expired"}, {"task_requirement_scope", "independent_feed"}};
    Json fine{{"task_relevant", true}, {"task_state", "ok"}, {"task_requirement_scope", "independent_feed"}};
    const JsonList kept = defaultTaskCoverageSources(statusWith({dueSoon, dueLater, notRelevant, fine}), std::nullopt, clock.now());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.front(), dueSoon);
}

} // namespace
} // namespace fw
