#include "core/date_texts.h"
#include "language_fixture.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include "core/academic_dates.h"

#include <atomic>
#include <thread>
#include <vector>

using fw::UILanguage;
using fw::test::pinnedLanguage;
using fw::test::zoned;

namespace {

const QTimeZone kShanghai("Asia/Shanghai");
const QTimeZone kNewYork("America/New_York");

struct StyleCase {
    const char* style;
    const char* chinese;
    const char* english;
};

TEST(FormatAcademicDateTest, StylesInBothLanguages)
{
    // Thursday 5 March 2026, 14:05 in Shanghai.
    const QDateTime date = zoned("Asia/Shanghai", 2026, 3, 5, 14, 5);
    const StyleCase cases[] = {
        {"date", "3月5日", "Mar 5"},
        {"full", "2026年3月5日 星期四", "Thursday, March 5, 2026"},
        {"weekday", "周四", "Thu"},
        {"time", "14:05", "2:05 PM"},
        {"stamp", "3月5日 14:05", "Mar 5, 2:05 PM"},
        {"no-such-style", "3月5日", "Mar 5"},
    };
    const auto chinese = pinnedLanguage(UILanguage::Chinese);
    const auto english = pinnedLanguage(UILanguage::English);
    for (const StyleCase& row : cases) {
        SCOPED_TRACE(row.style);
        EXPECT_EQ(fw::formatAcademicDate(date, kShanghai, QString::fromUtf8(row.style), *chinese),
                  QString::fromUtf8(row.chinese));
        EXPECT_EQ(fw::formatAcademicDate(date, kShanghai, QString::fromUtf8(row.style), *english),
                  QString::fromUtf8(row.english));
    }
    // The same instant is still Wednesday evening in New York.
    EXPECT_EQ(fw::formatAcademicDate(date, kNewYork, QStringLiteral("stamp"), *english), "Mar 5, 1:05 AM");
    EXPECT_EQ(fw::formatAcademicDate(date, kNewYork, QStringLiteral("weekday"), *chinese), "周四");
}

TEST(FormatDateTest, DisplayPatternsFollowTheInterfaceLanguage)
{
    fw::test::FakeClock clock(zoned("Asia/Shanghai", 2026, 3, 1), kShanghai);
    const QDateTime date = zoned("Asia/Shanghai", 2026, 3, 5, 14, 5);
    struct Case {
        const char* pattern;
        const char* chinese;
        const char* english;
    };
    const Case cases[] = {
        {"yyyy年M月d日 EEEE", "2026年3月5日 星期四", "Thursday, March 5, 2026"},
        {"yyyy年M月d日", "2026年3月5日", "Mar 5, 2026"},
        {"yyyy年M月d日 HH:mm", "2026年3月5日 14:05", "Mar 5, 2026 · 2:05 PM"},
        {"M月d日 EEE · HH:mm", "3月5日 周四 · 14:05", "Thu, Mar 5 · 2:05 PM"},
        {"M月d日 HH:mm", "3月5日 14:05", "Mar 5, 2:05 PM"},
        {"M月d日", "3月5日", "Mar 5"},
        // Not in the table: used unchanged, in the interface locale.
        {"HH:mm", "14:05", "14:05"},
        {"h:mm", "2:05", "2:05"},
        {"EEE", "周四", "Thu"},
        {"EEEE", "星期四", "Thursday"},
        {"M月", "3月", "3月"},
    };
    const auto chinese = pinnedLanguage(UILanguage::Chinese);
    const auto english = pinnedLanguage(UILanguage::English);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.pattern);
        const QString pattern = QString::fromUtf8(row.pattern);
        EXPECT_EQ(fw::formatDate(date, pattern, QStringLiteral("fr_FR"), *chinese, clock), QString::fromUtf8(row.chinese));
        EXPECT_EQ(fw::formatDate(date, pattern, QStringLiteral("fr_FR"), *english, clock), QString::fromUtf8(row.english));
    }
}

TEST(FormatDateTest, OtherPatternsUseTheProjectsConfiguredLanguage)
{
    fw::test::FakeClock clock(zoned("Asia/Shanghai", 2026, 3, 1), kShanghai);
    const QDateTime date = zoned("Asia/Shanghai", 2026, 3, 5, 14, 5);
    const auto english = pinnedLanguage(UILanguage::English);
    EXPECT_EQ(fw::formatDate(date, QStringLiteral("yyyy-MM-dd"), QString(), *english, clock), "2026-03-05");
    EXPECT_EQ(fw::formatDate(date, QStringLiteral("yyyy-MM-dd"), QStringLiteral("ar_EG"), *english, clock),
              QString::fromUtf8("٢٠٢٦-٠٣-٠٥"));
    EXPECT_EQ(fw::formatDate(date, QStringLiteral("MMMM"), QStringLiteral("fr_FR"), *english, clock), "mars");
    // The clock's zone decides the day.
    clock.setTimeZone(kNewYork);
    EXPECT_EQ(fw::formatDate(date, QStringLiteral("yyyy-MM-dd"), QString(), *english, clock), "2026-03-05");
    EXPECT_EQ(fw::formatDate(zoned("Asia/Shanghai", 2027, 1, 1, 9, 0), QStringLiteral("yyyy-MM-dd"), QString(),
                             *english, clock),
              "2026-12-31");
}

TEST(CachedDateTextTest, EmptiesTheFormatterCacheBeforeTheSixtySixthEntry)
{
    const QDateTime date = zoned("Asia/Shanghai", 2026, 3, 5, 14, 5);
    const QString probe = fw::cachedDateText(date, QStringLiteral("HH:mm"), kShanghai, QStringLiteral("zh_CN"));
    int serial = 0;
    while (fw::formatterCacheCountForTesting() < 65) {
        const QString pattern = QStringLiteral("'n%1' HH:mm").arg(serial++);
        EXPECT_EQ(fw::cachedDateText(date, pattern, kShanghai, QStringLiteral("en_US")),
                  QStringLiteral("n%1 14:05").arg(serial - 1));
    }
    EXPECT_EQ(fw::formatterCacheCountForTesting(), 65);
    // A key already held does not grow the cache.
    EXPECT_EQ(fw::cachedDateText(date, QStringLiteral("'n0' HH:mm"), kShanghai, QStringLiteral("en_US")), "n0 14:05");
    EXPECT_EQ(fw::formatterCacheCountForTesting(), 65);
    // The 66th combination: emptied, then stored, and results unchanged. Its
    // pattern is new to the process, or a repeated run would find it cached.
    static int runs = 0;
    const QString fresh = QStringLiteral("'r%1' HH:mm").arg(runs++);
    EXPECT_EQ(fw::cachedDateText(date, fresh, kNewYork, QStringLiteral("zh_CN")), QStringLiteral("r%1 01:05").arg(runs - 1));
    EXPECT_EQ(fw::formatterCacheCountForTesting(), 1);
    EXPECT_EQ(fw::cachedDateText(date, QStringLiteral("HH:mm"), kShanghai, QStringLiteral("zh_CN")), probe);
    EXPECT_EQ(fw::formatterCacheCountForTesting(), 2);
}

struct RelativeCase {
    const char* name;
    QDateTime now;
    QDateTime date;
    const char* chinese;
    const char* english;
};

TEST(RelativeDayTimeTextTest, TodayYesterdayOrTheDate)
{
    const QDateTime march5 = zoned("Asia/Shanghai", 2026, 3, 5, 10, 0);
    const RelativeCase cases[] = {
        {"today", march5, zoned("Asia/Shanghai", 2026, 3, 5, 14, 5), "今天 14:05", "Today 2:05 PM"},
        {"earlier today", march5, zoned("Asia/Shanghai", 2026, 3, 5, 0, 0), "今天 00:00", "Today 12:00 AM"},
        {"yesterday", march5, zoned("Asia/Shanghai", 2026, 3, 4, 23, 59), "昨天 23:59", "Yesterday 11:59 PM"},
        {"two days ago", march5, zoned("Asia/Shanghai", 2026, 3, 3, 14, 0), "3月3日 14:00", "Mar 3, 2:00 PM"},
        {"tomorrow", march5, zoned("Asia/Shanghai", 2026, 3, 6, 9, 0), "3月6日 09:00", "Mar 6, 9:00 AM"},
        {"new year", zoned("Asia/Shanghai", 2027, 1, 1, 8, 0), zoned("Asia/Shanghai", 2026, 12, 31, 23, 30),
         "昨天 23:30", "Yesterday 11:30 PM"},
        {"old year", zoned("Asia/Shanghai", 2027, 1, 2, 8, 0), zoned("Asia/Shanghai", 2026, 12, 31, 23, 30),
         "12月31日 23:30", "Dec 31, 11:30 PM"},
    };
    const auto chinese = pinnedLanguage(UILanguage::Chinese);
    const auto english = pinnedLanguage(UILanguage::English);
    for (const RelativeCase& row : cases) {
        SCOPED_TRACE(row.name);
        fw::test::FakeClock clock(row.now, kShanghai);
        EXPECT_EQ(fw::relativeDayTimeText(row.date, *chinese, clock), QString::fromUtf8(row.chinese));
        EXPECT_EQ(fw::relativeDayTimeText(row.date, *english, clock), QString::fromUtf8(row.english));
    }
}

TEST(RelativeDayTimeTextTest, AcrossNewYorkClockChanges)
{
    const auto english = pinnedLanguage(UILanguage::English);
    const auto chinese = pinnedLanguage(UILanguage::Chinese);
    // Just after the spring change: yesterday evening was still standard time.
    fw::test::FakeClock spring(zoned("America/New_York", 2026, 3, 8, 3, 30), kNewYork);
    EXPECT_EQ(fw::relativeDayTimeText(zoned("America/New_York", 2026, 3, 7, 23, 30), *english, spring),
              "Yesterday 11:30 PM");
    EXPECT_EQ(fw::relativeDayTimeText(zoned("America/New_York", 2026, 3, 8, 1, 59), *chinese, spring), "今天 01:59");
    // The repeated hour of the autumn change reads as the wall clock shows it.
    fw::test::FakeClock autumn(QDateTime(QDate(2026, 11, 1), QTime(12, 0), QTimeZone::utc()), kNewYork);
    EXPECT_EQ(fw::relativeDayTimeText(QDateTime(QDate(2026, 11, 1), QTime(6, 30), QTimeZone::utc()), *english, autumn),
              "Today 1:30 AM");
    EXPECT_EQ(fw::relativeDayTimeText(QDateTime(QDate(2026, 11, 1), QTime(5, 30), QTimeZone::utc()), *english, autumn),
              "Today 1:30 AM");
    EXPECT_EQ(fw::relativeDayTimeText(QDateTime(QDate(2026, 11, 1), QTime(3, 59), QTimeZone::utc()), *chinese, autumn),
              "昨天 23:59");
}

TEST(EndTimeSuffixTest, DashAndTheEndOnTheLanguagesClock)
{
    fw::test::FakeClock clock(zoned("Asia/Shanghai", 2026, 3, 5), kShanghai);
    const QDateTime end = zoned("Asia/Shanghai", 2026, 3, 5, 15, 30);
    for (UILanguage language : fw::allUILanguages) {
        const auto preference = pinnedLanguage(language);
        EXPECT_FALSE(fw::endTimeSuffix(std::nullopt, *preference, clock));
        EXPECT_EQ(fw::endTimeSuffix(end, *preference, clock),
                  QString::fromUtf8(language == UILanguage::Chinese ? " – 15:30" : " – 3:30 PM"));
    }
}

TEST(CachedDateTextTest, ParsingAndFormattingFromSeveralThreadsAgree)
{
    // Loads parse and format on the load queue while views format on the
    // main thread; the shared caches and formatters must not mix them up.
    const auto chinese = pinnedLanguage(UILanguage::Chinese);
    const auto english = pinnedLanguage(UILanguage::English);
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                const int minute = (i + t) % 60;
                const QString text = QStringLiteral("2026-03-05T06:%1:00Z").arg(minute, 2, 10, QChar(u'0'));
                const auto date = fw::parseISODate(text);
                const QString expected = QStringLiteral("14:%1").arg(minute, 2, 10, QChar(u'0'));
                if (!date || fw::formatAcademicDate(*date, kShanghai, QStringLiteral("time"), *chinese) != expected
                    || fw::formatAcademicDate(*date, kShanghai, QStringLiteral("stamp"), *english)
                           != QStringLiteral("Mar 5, 2:%1 PM").arg(minute, 2, 10, QChar(u'0')))
                    ++mismatches;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

} // namespace
