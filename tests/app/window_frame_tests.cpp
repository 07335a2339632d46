// The main window's remembered frame taken back at launch: whatever numbers
// the settings hold, the window opens on a screen and no larger than it.
#include "app/shell/window_frame.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <climits>
#include <ostream>

// Found by argument lookup, for readable failures.
inline std::ostream& operator<<(std::ostream& out, const QRect& rect)
{
    return out << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}

namespace fw {
namespace {

// A panel above the first screen; a second screen to its right.
const QRect kFirst(0, 30, 1920, 1050);
const QRect kSecond(1920, 0, 1280, 1024);
const QSize kDefaultSize(1040, 800);
const QSize kMinimumSize(700, 500);
// The default size centred on the first screen.
const QRect kDefaultFrame(440, 155, 1040, 800);

TEST(WindowFrameTest, SavedFramesAreFittedToTheScreenTheyLieOn)
{
    // The right edge of a frame 100,000 wide starting near the largest int
    // wraps round, as Qt's own reading of the settings leaves it.
    const QRect overflowing(QPoint(2147483000, 0), QPoint(static_cast<int>(2147483000LL + 99999 - (1LL << 32)), 99999));
    const struct {
        const char* name;
        std::optional<QRect> saved;
        QRect expected;
    } cases[] = {
        {"normal", QRect(100, 100, 1200, 900), QRect(100, 100, 1200, 900)},
        {"normal, on the second screen", QRect(2000, 50, 1000, 700), QRect(2000, 50, 1000, 700)},
        {"huge", QRect(0, 0, 100000, 100000), kFirst},
        {"huge, mostly on the first screen", QRect(50, 60, 100000, 100000), kFirst},
        {"partly off the top left", QRect(-300, -200, 1200, 900), QRect(0, 30, 1200, 900)},
        {"partly off the second screen's right", QRect(2800, 100, 1000, 700), QRect(2200, 100, 1000, 700)},
        {"taller than the second screen", QRect(2000, -100, 900, 5000), QRect(2000, 0, 900, 1024)},
        {"off every screen", QRect(-100000, -100000, 1200, 900), kDefaultFrame},
        {"near the largest int", QRect(INT_MAX - 2000, INT_MAX - 2000, 1000, 1000), kDefaultFrame},
        {"negative size", QRect(100, 100, -500, -500), kDefaultFrame},
        {"overflowing right edge", overflowing, kDefaultFrame},
        {"zero", QRect(0, 0, 0, 0), kDefaultFrame},
        {"null", QRect(), kDefaultFrame},
        {"below the minimum size", QRect(100, 100, 300, 200), kDefaultFrame},
        {"nothing saved", std::nullopt, kDefaultFrame},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(restoredWindowFrame(test.saved, {kFirst, kSecond}, kFirst, kDefaultSize, kMinimumSize), test.expected)
            << test.name;
    }
}

TEST(WindowFrameTest, TheDefaultFitsASmallScreenButNeverGoesBelowTheMinimum)
{
    const QRect laptop(0, 0, 1280, 720);
    EXPECT_EQ(restoredWindowFrame(std::nullopt, {laptop}, laptop, kDefaultSize, kMinimumSize), QRect(120, 0, 1040, 720));
    // No screen holds the minimum: the saved frame is dropped and the
    // window takes its minimum, centred.
    const QRect tiny(0, 0, 640, 480);
    EXPECT_EQ(restoredWindowFrame(QRect(0, 0, 1200, 900), {tiny}, tiny, kDefaultSize, kMinimumSize),
              QRect(-30, -10, 700, 500));
}

TEST(WindowFrameTest, WhatTheSettingsFileHoldsOpensOnTheScreen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    const QByteArray texts[] = {
        "@Rect(0 0 100000 100000)",
        "@Rect(-100000 -100000 100000 100000)",
        "@Rect(2147483000 0 100000 100000)",
        "@Rect(0 0 2147483647 2147483647)",
        "@Rect(-2147483648 -2147483648 -1 -1)",
        "@Rect(1 2 3)",
        "a window",
    };
    for (const QByteArray& text : texts) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\nFernwhistleProductWindow=" + text + "\n");
        file.close();
        const QSettings settings(path, QSettings::IniFormat);
        const QRect frame = restoredWindowFrame(readSavedWindowFrame(settings, QStringLiteral("FernwhistleProductWindow")),
                                                {kFirst}, kFirst, kDefaultSize, kMinimumSize);
        EXPECT_TRUE(kFirst.contains(frame)) << text.constData() << " -> " << frame;
        EXPECT_GE(frame.width(), kMinimumSize.width()) << text.constData();
        EXPECT_GE(frame.height(), kMinimumSize.height()) << text.constData();
    }
}

} // namespace
} // namespace fw
