// Grid lines taken out of a timetable picture before it is read: lines of
// any colour, one to three pixels at a browser's zoom, leave the table as
// it is drawn without them, as a PNG and as a JPEG; print is left as it is
// however its letters line up.
#include "schedule/ruled_lines.h"
#include "support/document_fixtures.h"
#include "support/week_pictures.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>

namespace fw {
namespace {

int colourDistance(const uchar* p, const uchar* q)
{
    return std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])});
}

// The pixels of a (RGB888) that differ by more than far in some channel from
// every pixel of b (RGB888, the same size) within reach of the same place:
// with a reach of 1, an edge one pixel to either side is no difference.
qsizetype pixelsApart(const QImage& a, const QImage& b, int far, int reach = 0)
{
    qsizetype apart = 0;
    for (int row = 0; row < a.height(); ++row) {
        for (int column = 0; column < a.width(); ++column) {
            const uchar* p = a.constScanLine(row) + 3 * column;
            bool near = false;
            for (int y = std::max(0, row - reach); y <= std::min(b.height() - 1, row + reach) && !near; ++y) {
                for (int x = std::max(0, column - reach); x <= std::min(b.width() - 1, column + reach) && !near; ++x)
                    near = colourDistance(p, b.constScanLine(y) + 3 * x) <= far;
            }
            apart += near ? 0 : 1;
        }
    }
    return apart;
}

struct LinedTable {
    const char* name;
    bool jpeg;
};

void PrintTo(const LinedTable& table, std::ostream* out)
{
    *out << '"' << table.name << (table.jpeg ? "\" as JPEG" : "\"");
}

class RuledLinesTest : public ::testing::TestWithParam<LinedTable> {};

// Where a line ran, the fills on either side meet, as in the table drawn
// without lines, give or take the pixel the line was centred on; the few
// pixels left apart are, in a JPEG, its ringing. Every printed word's
// pixels stay as they were.
TEST_P(RuledLinesTest, TableLosesItsLinesAndKeepsItsPrint)
{
    const QString name = QString::fromLatin1(GetParam().name);
    const bool jpeg = GetParam().jpeg;
    const test::WeekPicture week = test::weekTable(name);
    ASSERT_FALSE(week.image.isNull());
    const QImage drawn = jpeg ? test::savedAsJpeg(week.image, 70) : week.image;
    const QImage withoutLines = test::weekTableWithoutLines(name);
    const QImage expected =
        (jpeg ? test::savedAsJpeg(withoutLines, 70) : withoutLines).convertToFormat(QImage::Format_RGB888);
    QImage erased = drawn.convertToFormat(QImage::Format_RGB888);
    const QImage lined = erased;
    eraseRuledLines(erased);

    // Compression moves every pixel a little; a line moves them far.
    const int far = jpeg ? 64 : 40;
    const qsizetype area = qsizetype(expected.width()) * expected.height();
    const qsizetype before = pixelsApart(lined, expected, far, 1);
    const qsizetype after = pixelsApart(erased, expected, far, 1);
    ASSERT_GT(before, area / 100) << "the table draws no lines to take out";
    EXPECT_LT(after, area / 2000) << before << " pixels apart before, " << after << " after";

    for (const test::PrintedWord& word : week.words) {
        const QRect box = word.box.intersected(erased.rect());
        EXPECT_EQ(pixelsApart(erased.copy(box), lined.copy(box), 0), 0) << word.text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, RuledLinesTest,
                         ::testing::Values(LinedTable{"coloured lines of 1 px", false},
                                           LinedTable{"coloured lines of 2 px", true},
                                           LinedTable{"coloured lines of 3 px", false},
                                           LinedTable{"coloured lines of 3 px", true},
                                           LinedTable{"dark lines of 1 px", false},
                                           LinedTable{"dark lines of 1 px", true},
                                           LinedTable{"grey lines of 2 px", false},
                                           LinedTable{"coloured lines under a dark header bar", true},
                                           LinedTable{"coloured lines of 2 px under a tinted header row", true},
                                           LinedTable{"accent lines of 3 px", true},
                                           LinedTable{"green lines of 2 px at 2 zoom", true},
                                           LinedTable{"coloured lines of 3 px at 0.75 zoom", true},
                                           LinedTable{"coloured lines of 1 px at 2 zoom", false},
                                           LinedTable{"coloured lines of 1 px at 2 zoom", true}));

// Rows of capitals whose bars line up, strokes of Chinese characters side
// by side, bold and large print, dark on white and on fills and white on a
// dark fill: no stroke of print is a line, and nothing is taken out.
TEST(RuledLinesPrintTest, PrintIsLeftAsItIs)
{
    const QStringList texts{QStringLiteral("TEST TEXT FEET"), QStringLiteral("一二三 王 三三 工"),
                            QStringLiteral("LEC0101 EEE ZZ"), QStringLiteral("9:00-11:00 TT")};
    struct Band {
        QColor fill;
        QColor ink;
    };
    const Band bands[] = {{Qt::white, Qt::black}, {QColor(207, 227, 255), Qt::black},
                          {QColor(0x1A, 0x23, 0x7E), Qt::white}};
    QImage picture(900, 560, QImage::Format_RGB888);
    {
        QPainter painter(&picture);
        int top = 0;
        for (const Band& band : bands) {
            const int height = (560 - top) / int(std::end(bands) - &band);
            painter.fillRect(QRect(0, top, 900, height), band.fill);
            painter.setPen(band.ink);
            int baseline = top + 6;
            for (qsizetype i = 0; i < texts.size(); ++i) {
                const int size = QList<int>{10, 16, 24, 40}[i];
                baseline += size + 6;
                QFont font = test::fixtureFont(size);
                for (const bool bold : {false, true}) {
                    font.setBold(bold);
                    painter.setFont(font);
                    painter.drawText(QPointF(bold ? 456 : 6, baseline), texts[(i + (bold ? 1 : 0)) % texts.size()]);
                }
            }
            top += height;
        }
    }
    const QImage drawn = picture;
    eraseRuledLines(picture);
    EXPECT_EQ(pixelsApart(picture, drawn, 0), 0);
}

// A scanned page rendered for recognition (2000 x 2600) takes lines as
// thick as its size allows, thicker than its small print is tall: its
// lines of print, set close, are still no lines.
TEST(RuledLinesPrintTest, DensePrintOfARenderedPageIsLeftAsItIs)
{
    QImage page(2000, 2600, QImage::Format_RGB888);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        QFont font = test::fixtureFont(20);
        painter.setPen(Qt::black);
        const QString words = QStringLiteral("Week 3: MAT137 LEC0101 BA 1130 9:00-11:00 quiz due Friday 期中考试 "
                                             "教学楼 mmm www EEE TTT ___ --- ");
        for (int line = 0; line < 110; ++line) {
            font.setBold(line % 3 == 0);
            painter.setFont(font);
            painter.drawText(QPointF(20, 30 + 23 * line), words.repeated(3).mid(line % 17, 150));
        }
    }
    const QImage drawn = page;
    eraseRuledLines(page);
    EXPECT_EQ(pixelsApart(page, drawn, 0), 0);
}

// A picture too thin for a line across it, or of another format, is left
// alone; none takes a reader down.
TEST(RuledLinesPrintTest, ThinPicturesAndOtherFormatsAreLeftAlone)
{
    for (const QSize size : {QSize(1, 500), QSize(500, 1), QSize(2, 2), QSize(3, 3), QSize(2000, 3)}) {
        QImage picture(size, QImage::Format_RGB888);
        picture.fill(Qt::white);
        const QImage drawn = picture;
        eraseRuledLines(picture);
        EXPECT_EQ(picture, drawn) << size.width() << " x " << size.height();
    }
    QImage other(300, 200, QImage::Format_ARGB32);
    other.fill(Qt::white);
    QPainter(&other).fillRect(QRect(0, 100, 300, 1), Qt::black);
    const QImage drawn = other;
    eraseRuledLines(other);
    EXPECT_EQ(other, drawn);
}

} // namespace
} // namespace fw
