// What the course blocks of a week picture print, read as printed: course
// codes, section codes and times on mid-tone blocks with dark print, dark
// blocks with white print, pale blocks, and a dark-theme page, as a PNG
// screenshot, as a JPEG and printed on an A4 page scanned to a PDF.
#include "schedule/schedule_file_reader.h"
#include "support/document_fixtures.h"
#include "support/portal_weeks.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <string>

namespace fw {
namespace {

using test::PortalTheme;

struct WeekVariant {
    const char* name;
    PortalTheme theme;
    // 0: a PNG screenshot.
    int jpegQuality;
    // Printed on an A4 page with margins and scanned: a PDF with no text.
    bool scanned = false;
};

// Where the week lies on the scanned page, in points from the top left.
const QRectF weekOnPage(30, 60, 535, 535.0 * 560 / 1000);

// The block's tokens as lines, top to bottom, each left to right: a token
// whose centre lies within half a line's height of a line's first token
// (the taller of the two: a dash is short) is on that line.
QStringList linesOf(JsonList tokens)
{
    std::stable_sort(tokens.begin(), tokens.end(), [](const Json& a, const Json& b) {
        return strictNumberValue(a, "y").value_or(0) > strictNumberValue(b, "y").value_or(0);
    });
    QList<JsonList> rows;
    for (const Json& token : tokens) {
        const double y = strictNumberValue(token, "y").value_or(0);
        const double height = strictNumberValue(token, "height").value_or(0);
        auto row = std::find_if(rows.begin(), rows.end(), [&](const JsonList& r) {
            const double tolerance = std::max(height, strictNumberValue(r.front(), "height").value_or(0)) / 2;
            return std::abs(strictNumberValue(r.front(), "y").value_or(0) - y) < tolerance;
        });
        if (row == rows.end())
            rows.append(JsonList{token});
        else
            row->push_back(token);
    }
    QStringList lines;
    for (JsonList& row : rows) {
        std::stable_sort(row.begin(), row.end(), [](const Json& a, const Json& b) {
            return strictNumberValue(a, "x").value_or(0) < strictNumberValue(b, "x").value_or(0);
        });
        QStringList words;
        for (const Json& token : row)
            words.append(stringValue(token, "text"));
        lines.append(words.join(QLatin1Char(' ')));
    }
    return lines;
}

void PrintTo(const WeekVariant& variant, std::ostream* out)
{
    *out << variant.name;
}

class WeekPrintReadingTest : public ::testing::TestWithParam<WeekVariant> {};

// Every block prints its course code, its section code and its time on
// lines of their own; each must come back as exactly that line, in one
// cell of the block's own. The weekday headers must all be read.
TEST_P(WeekPrintReadingTest, EachBlockReadsItsCodesAndTimeAsPrinted)
{
    const WeekVariant variant = GetParam();
    const test::PortalWeek week = test::portalWeek(variant.theme);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString path;
    // The picture's place on the page that is read, as fractions from the
    // top left.
    QRectF onPage(0, 0, 1, 1);
    if (variant.scanned) {
        path = dir.filePath("week.pdf");
        ASSERT_TRUE(test::writePdf(path, 1, [&](QPainter& painter, int) { painter.drawImage(weekOnPage, week.image); }));
        onPage = QRectF(weekOnPage.x() / test::pdfPageWidth, weekOnPage.y() / test::pdfPageHeight,
                        weekOnPage.width() / test::pdfPageWidth, weekOnPage.height() / test::pdfPageHeight);
    } else {
        path = dir.filePath(variant.jpegQuality ? "week.jpg" : "week.png");
        ASSERT_TRUE(week.image.save(path, variant.jpegQuality ? "JPG" : "PNG", variant.jpegQuality ? variant.jpegQuality : -1));
    }

    const auto result = parseScheduleFile(path, ScheduleReadMode::TextLayerWhereUsable);
    ASSERT_TRUE(result.ok()) << result.error().description.toStdString();
    const JsonList& items = result.value();
    const double width = week.image.width();
    const double height = week.image.height();

    QSet<QString> weekdays;
    QList<JsonList> inBlock(week.blocks.size());
    for (const Json& item : items) {
        const QString text = stringValue(item, "text");
        if (QStringList{"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"}.contains(text))
            weekdays.insert(text);
        const double x = strictNumberValue(item, "x").value_or(0);
        const double y = 1 - strictNumberValue(item, "y").value_or(0);
        const QPointF centre((x - onPage.x()) / onPage.width() * width, (y - onPage.y()) / onPage.height() * height);
        for (qsizetype b = 0; b < week.blocks.size(); ++b) {
            if (QRectF(week.blocks[b]).contains(centre))
                inBlock[b].push_back(item);
        }
    }
    EXPECT_EQ(weekdays.size(), 5) << QStringList(weekdays.values()).join(", ").toStdString();

    int readRight = 0;
    std::string readings;
    QSet<int> cells;
    for (qsizetype b = 0; b < week.entries.size(); ++b) {
        const test::PortalEntry& entry = week.entries[b];
        const QStringList lines = linesOf(inBlock[b]);
        const bool right = lines.contains(entry.code) && lines.contains(entry.section) && lines.contains(entry.time);
        readRight += right ? 1 : 0;
        readings += (right ? "  right: " : "  wrong: ") + entry.code.toStdString() + " read as \""
            + lines.join(" | ").toStdString() + "\"\n";

        QSet<int> blockCells;
        for (const Json& token : inBlock[b]) {
            const auto cell = token.contains("cell") ? strictIntValue(&token["cell"]) : std::nullopt;
            blockCells.insert(cell ? int(*cell) : -1);
        }
        EXPECT_EQ(blockCells.size(), 1) << entry.code.toStdString() << " spread over cells: " << Json(inBlock[b]).dump();
        EXPECT_FALSE(blockCells.contains(-1)) << entry.code.toStdString() << " has words in no cell";
        cells.unite(blockCells);
    }
    EXPECT_EQ(cells.size(), week.entries.size()) << "blocks sharing a cell";
    EXPECT_EQ(readRight, week.entries.size()) << variant.name << ": " << readRight << " of " << week.entries.size()
                                              << " blocks read as printed\n"
                                              << readings;
}

INSTANTIATE_TEST_SUITE_P(PortalWeeks, WeekPrintReadingTest,
                         ::testing::Values(WeekVariant{"LightPng", PortalTheme::Light, 0},
                                           WeekVariant{"LightJpeg70", PortalTheme::Light, 70},
                                           WeekVariant{"DarkThemePng", PortalTheme::Dark, 0},
                                           WeekVariant{"DarkThemeJpeg70", PortalTheme::Dark, 70},
                                           WeekVariant{"ScannedPdf", PortalTheme::Light, 0, true}),
                         [](const ::testing::TestParamInfo<WeekVariant>& info) { return std::string(info.param.name); });

} // namespace
} // namespace fw
