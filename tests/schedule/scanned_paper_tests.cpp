// Course material's pages before recognition: the paper white, down to
// its last grain, and the print kept, down to its faintest line.
#include "schedule/scanned_paper.h"
#include "support/document_fixtures.h"
#include "support/scanned_material.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <functional>

namespace fw {
namespace {

// Pixels of the picture inside `area` that are not pure white.
int markedPixels(const QImage& picture, const QRect& area)
{
    int marked = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar* line = picture.constScanLine(y);
        for (int x = area.left(); x <= area.right(); ++x)
            marked += line[x] < 255 ? 1 : 0;
    }
    return marked;
}

// The darkest tone inside `area`.
int darkest(const QImage& picture, const QRect& area)
{
    int tone = 255;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar* line = picture.constScanLine(y);
        for (int x = area.left(); x <= area.right(); ++x)
            tone = std::min<int>(tone, line[x]);
    }
    return tone;
}

QImage page(const QColor& paper, const std::function<void(QPainter&)>& draw = {})
{
    QImage drawn(1190, 1684, QImage::Format_RGB32);
    drawn.fill(paper);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(test::fixtureFont(40));
    if (draw)
        draw(painter);
    return drawn;
}

void print(QPainter& painter, const QColor& ink, int baseline)
{
    painter.setPen(ink);
    painter.drawText(QPoint(120, baseline), QStringLiteral("Midterm on March 12"));
}

// Where print drawn at a baseline lies, and the paper beside it.
QRect printAt(int baseline)
{
    return QRect(120, baseline - 32, 400, 44);
}
const QRect paperBeside(700, 100, 400, 1500);

TEST(ScannedPaperTest, PaperBecomesWhiteAndPrintStays)
{
    // Dark dust is left as the dust it is: it has the paper's white
    // around it and reads as no letter.
    const test::ScannerGrain grain{7, 0.004, 0, 70};
    struct Case {
        const char* name;
        QImage drawn;
        // Baselines of print that must stay, each darker than 200.
        QList<int> printed;
    } cases[] = {
        {"blank scanned paper", test::withScannerGrain(page(Qt::white), grain, 1), {}},
        {"grainier paper at a lower quality",
         test::withScannerGrain(page(Qt::white), test::ScannerGrain{12, 0.01, 0, 50}, 2), {}},
        {"dark print", test::withScannerGrain(page(Qt::white, [](QPainter& p) { print(p, Qt::black, 300); }), grain, 3),
         {300}},
        {"a light photocopy's grey print",
         test::withScannerGrain(
             page(QColor(0xF5, 0xF2, 0xEB), [](QPainter& p) { print(p, QColor(0xB4, 0xB4, 0xB4), 300); }), grain, 4),
         {300}},
        {"grey paper",
         test::withScannerGrain(page(QColor(0xC8, 0xC8, 0xC0), [](QPainter& p) { print(p, QColor(0x40, 0x40, 0x40), 300); }),
                                grain, 5),
         {300}},
        {"a slide's light print on a dark page",
         page(QColor(0x20, 0x24, 0x2C), [](QPainter& p) { print(p, QColor(0xE0, 0xE0, 0xE0), 300); }), {300}},
        {"a slide's white print on its theme colour",
         page(QColor(0xED, 0x7D, 0x31), [](QPainter& p) { print(p, Qt::white, 300); }), {300}},
        {"a page photographed in dim light",
         test::withScannerGrain(page(QColor(0x50, 0x50, 0x50), [](QPainter& p) { print(p, Qt::black, 300); }),
                                test::ScannerGrain{4, 0, 0, 75}, 7),
         {300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage prepared = documentPageForRecognition(c.drawn);
        ASSERT_EQ(prepared.format(), QImage::Format_Grayscale8);
        ASSERT_EQ(prepared.size(), c.drawn.size());
        // The binding's shadow and the sensor's grain included: any tone
        // left in a tile of paper is split into print by the recogniser.
        EXPECT_EQ(markedPixels(prepared, paperBeside), 0);
        EXPECT_EQ(markedPixels(prepared, QRect(0, 0, 90, 1684)), 0) << "the binding's shadow";
        for (const int baseline : c.printed)
            EXPECT_LT(darkest(prepared, printAt(baseline)), 200) << "print at " << baseline;
    }
}

// A tinted box, a highlighted line, a dark bar and a coloured band as
// handouts print them: each fill is the paper of the print on it, dark or
// light, so the fill comes out white and its print dark.
TEST(ScannedPaperTest, FillsAreThePaperOfTheirPrint)
{
    const QImage drawn = page(Qt::white, [](QPainter& p) {
        p.fillRect(QRect(100, 240, 900, 80), QColor(0xD8, 0xD8, 0xD8));
        print(p, Qt::black, 295);
        p.fillRect(QRect(100, 440, 900, 80), QColor(0xFF, 0xE0, 0x80));
        print(p, QColor(0xC0, 0x10, 0x10), 495);
        p.fillRect(QRect(100, 640, 900, 80), QColor(0x1F, 0x3A, 0x68));
        print(p, Qt::white, 695);
        p.fillRect(QRect(100, 840, 900, 80), QColor(0xED, 0x7D, 0x31));
        print(p, Qt::white, 895);
    });
    const QImage prepared = documentPageForRecognition(test::withScannerGrain(drawn, test::ScannerGrain{7, 0.004, 0, 70}, 6));
    for (const int filled : {240, 440, 640, 840}) {
        SCOPED_TRACE(filled);
        // A speck of grain at most.
        EXPECT_LE(markedPixels(prepared, QRect(620, filled + 10, 360, 60)), 2) << "the fill beside the print";
        EXPECT_LT(darkest(prepared, printAt(filled + 55)), 160) << "the print on the fill";
    }
}

// Pictures no page renders as, for the edges of the tile and window walks.
TEST(ScannedPaperTest, OddPicturesComeBackTheirSize)
{
    EXPECT_TRUE(documentPageForRecognition(QImage()).isNull());
    QImage black(300, 200, QImage::Format_RGB32);
    black.fill(Qt::black);
    QImage grey(1, 1, QImage::Format_Grayscale8);
    grey.fill(128);
    QImage column(1, 700, QImage::Format_Grayscale8);
    column.fill(250);
    QImage row(700, 1, QImage::Format_ARGB32);
    row.fill(Qt::transparent);
    for (const QImage& picture : {black, grey, column, row}) {
        const QImage prepared = documentPageForRecognition(picture);
        EXPECT_EQ(prepared.size(), picture.size());
        EXPECT_EQ(prepared.format(), QImage::Format_Grayscale8);
    }
    // A page of one tone is all paper, dark or light.
    EXPECT_EQ(markedPixels(documentPageForRecognition(black), black.rect()), 0);
    EXPECT_EQ(markedPixels(documentPageForRecognition(column), column.rect()), 0);
}

} // namespace
} // namespace fw
