// The course blocks of week pictures, given the words where each picture
// prints them: the week drawn as a portal's table, its cells flush under
// grey, white, coloured and dark lines of 1 to 3 pixels, under a tinted
// header row and a dark or accent header bar, at a browser's zoom, floating
// in their cells, over a tinted column and on a dark page, and the week
// drawn the ways of the week pictures. Each picture is read as drawn and as
// a JPEG of quality 70; the tables of each kind of line are also read end
// to end by the recogniser.
#include "schedule/colour_blocks.h"
#include "schedule/schedule_file_reader.h"
#include "schedule/weekday_grid.h"
#include "support/week_pictures.h"
#include "week_reading.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace fw {
namespace {

struct Reading {
    std::string picture;
    bool table = false;
    bool jpeg = false;
};

void PrintTo(const Reading& reading, std::ostream* out)
{
    *out << (reading.table ? "table \"" : "week \"") << reading.picture << (reading.jpeg ? "\" as JPEG" : "\"");
}

std::vector<Reading> readings()
{
    std::vector<Reading> all;
    for (const bool table : {true, false}) {
        for (const QString& name : table ? test::weekTableNames() : test::weekPictureNames()) {
            for (const bool jpeg : {false, true})
                all.push_back({name.toStdString(), table, jpeg});
        }
    }
    return all;
}

Json itemOf(const test::PrintedWord& word, QSize size)
{
    const QRectF box = word.box;
    return Json{{"text", word.text.toStdString()},
                {"x", box.center().x() / size.width()},
                {"y", 1.0 - box.center().y() / size.height()},
                {"width", box.width() / size.width()},
                {"height", box.height() / size.height()},
                {"confidence", 1},
                {"page", 0}};
}

// Where a tagged word's cell lies, in pixels from the top left.
QRectF cellInPixels(const Json& item, QSize size)
{
    const double top = (1.0 - item["cell_top"].get<double>()) * size.height();
    const double bottom = (1.0 - item["cell_bottom"].get<double>()) * size.height();
    const double centre = item["cell_x"].get<double>() * size.width();
    return QRectF(QPointF(centre - 1, top), QPointF(centre + 1, bottom));
}

std::string described(const QRectF& r)
{
    const auto whole = [](double value) { return std::to_string(std::lround(value)); };
    return "x " + whole(r.center().x()) + ", rows " + whole(r.top()) + "-" + whole(r.bottom());
}

class WeekPictureBlocksTest : public ::testing::TestWithParam<Reading> {};

// Every course's words share a cell of their own whose edges are the
// course's as drawn (a few pixels for lines drawn over it and compression),
// and no other word (a weekday header, an hour, a word in a tint) has one.
TEST_P(WeekPictureBlocksTest, EachCourseHasACellOfItsOwnAndNothingElseHasOne)
{
    const Reading& reading = GetParam();
    const QString name = QString::fromStdString(reading.picture);
    const test::WeekPicture week = reading.table ? test::weekTable(name) : test::weekPicture(name);
    ASSERT_FALSE(week.image.isNull());
    const QImage image = reading.jpeg ? test::savedAsJpeg(week.image, 70) : week.image;
    ASSERT_EQ(image.size(), week.image.size());
    const QSize size = image.size();

    JsonList items;
    for (const test::PrintedWord& word : week.words)
        items.push_back(itemOf(word, size));
    const JsonList tagged = detectWeekdayGrid(items, image);
    ASSERT_EQ(tagged.size(), items.size());

    std::map<qsizetype, std::set<int>> cellsOfCourse;
    std::map<int, std::set<qsizetype>> coursesOfCell;
    for (qsizetype i = 0; i < week.words.size(); ++i) {
        const test::PrintedWord& word = week.words[i];
        const Json& item = tagged[std::size_t(i)];
        if (word.course < 0) {
            EXPECT_FALSE(item.contains("cell")) << "a word outside every course: " << item.dump();
            continue;
        }
        const QRect& course = week.courses[word.course];
        if (!item.contains("cell")) {
            ADD_FAILURE() << word.text.toStdString() << " of the course at " << described(course) << " in no cell";
            continue;
        }
        cellsOfCourse[word.course].insert(item["cell"].get<int>());
        coursesOfCell[item["cell"].get<int>()].insert(word.course);
        // Lines of 3 pixels over the cell's edges, a block's accent stripe
        // and compression's blur move an edge by a few pixels; a tint or a
        // neighbour taken in moves it by a cell.
        const QRectF cell = cellInPixels(item, size);
        constexpr double slack = 6;
        EXPECT_NEAR(cell.top(), course.top(), slack) << word.text.toStdString() << " in " << described(cell);
        EXPECT_NEAR(cell.bottom(), course.bottom() + 1, slack) << word.text.toStdString() << " in " << described(cell);
        EXPECT_NEAR(cell.center().x(), QRectF(course).center().x(), slack)
            << word.text.toStdString() << " in " << described(cell);
    }
    for (qsizetype course = 0; course < week.courses.size(); ++course)
        EXPECT_EQ(cellsOfCourse[course].size(), 1u) << "the course at " << described(week.courses[course]);
    for (const auto& [cell, courses] : coursesOfCell)
        EXPECT_EQ(courses.size(), 1u) << "cell " << cell << " holds the words of " << courses.size() << " courses";
}

// "grey lines of 1 px" of the tables as JPEG runs as TableGreyLinesOf1PxJpeg.
std::string readingName(const ::testing::TestParamInfo<Reading>& info)
{
    QString name = QLatin1String(info.param.table ? "Table" : "Week");
    const QString words = QString::fromStdString(info.param.picture);
    for (const QString& word : words.split(QRegularExpression("[^A-Za-z0-9]+"), Qt::SkipEmptyParts))
        name += word.left(1).toUpper() + word.mid(1);
    return (name + QLatin1String(info.param.jpeg ? "Jpeg" : "Png")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pictures, WeekPictureBlocksTest, ::testing::ValuesIn(readings()), readingName);

// The tables of each kind of line and header read end to end, by the
// recogniser from the saved file: the five weekday headers are read, every
// course's recognised words, its code among them, share a cell no other
// course has, and no other word takes a cell.
class WeekTableReadingTest : public ::testing::TestWithParam<Reading> {};

TEST_P(WeekTableReadingTest, EachCourseReadIntoACellOfItsOwn)
{
    const Reading& reading = GetParam();
    const test::WeekPicture week = test::weekTable(QString::fromStdString(reading.picture));
    ASSERT_FALSE(week.image.isNull());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(reading.jpeg ? QStringLiteral("week.jpg") : QStringLiteral("week.png"));
    ASSERT_TRUE(reading.jpeg ? week.image.save(file, "JPEG", 70) : week.image.save(file));
    const auto result = parseScheduleFile(file, ScheduleReadMode::TextLayerWhereUsable);
    ASSERT_TRUE(result.ok()) << result.error().description.toStdString();
    const JsonList& items = result.value();
    const test::WeekReading read = test::weekReadingOf(week, items);
    EXPECT_TRUE(read.cellsOutsideCourses.isEmpty()) << "words outside every course with a cell: "
                                                    << read.cellsOutsideCourses.join(u'\n').toStdString();
    ASSERT_TRUE(read.wordsWithoutCell.isEmpty()) << "a course's words in no cell: "
                                                 << read.wordsWithoutCell.join(u'\n').toStdString();
    EXPECT_EQ(read.weekdays.size(), 5u) << Json(items).dump();
    std::set<int> distinct;
    for (qsizetype c = 0; c < week.courses.size(); ++c) {
        const std::set<int> cells = read.cellsOf(c);
        ASSERT_EQ(cells.size(), 1u) << "the course at " << described(week.courses[c]) << ": " << Json(items).dump();
        distinct.insert(*cells.begin());
        EXPECT_TRUE(read.codeRead.count(c)) << read.codeOfCourse.at(c).toStdString() << " not read in the course at "
                                            << described(week.courses[c]);
    }
    EXPECT_EQ(distinct.size(), std::size_t(week.courses.size()));
}

INSTANTIATE_TEST_SUITE_P(Tables, WeekTableReadingTest,
                         ::testing::Values(Reading{"grey lines of 1 px", true, false},
                                           Reading{"grey lines of 1 px", true, true},
                                           Reading{"white lines of 2 px", true, true},
                                           Reading{"coloured lines of 1 px", true, false},
                                           Reading{"coloured lines of 1 px", true, true},
                                           Reading{"coloured lines of 2 px", true, false},
                                           Reading{"coloured lines of 2 px", true, true},
                                           Reading{"coloured lines of 3 px", true, false},
                                           Reading{"coloured lines of 3 px", true, true},
                                           Reading{"dark lines of 1 px", true, false},
                                           Reading{"coloured lines under a dark header bar", true, true},
                                           Reading{"coloured lines of 3 px at 0.75 zoom", true, true},
                                           Reading{"coloured lines of 1 px at 2 zoom", true, false},
                                           Reading{"coloured lines of 2 px under a tinted header row", true, true},
                                           Reading{"accent lines of 3 px", true, false},
                                           Reading{"coloured lines of 2 px under an accent header bar", true, true},
                                           Reading{"green lines of 2 px at 2 zoom", true, true},
                                           Reading{"orange lines of 1 px at 0.75 zoom", true, false},
                                           Reading{"pale courses over a today column", true, true},
                                           Reading{"dark page with light text", true, false},
                                           Reading{"dark page with light text", true, true}),
                         readingName);

// A pastel whose channels sit on the edges of coarse colour classes (224
// and 192) strays across them once saved as a JPEG; so does a saturated
// fill under print. Each fill stays one region, the size it was drawn,
// beside a touching block of another pastel.
TEST(ColourBlockRegionsJpegTest, CompressionNoiseDoesNotSplitAFill)
{
    const QColor fills[] = {QColor(224, 192, 255), QColor(192, 224, 224), QColor(255, 224, 192),
                            QColor(0x42, 0x85, 0xF4)};
    for (const QColor& fill : fills) {
        SCOPED_TRACE(fill.name().toStdString());
        QImage picture(600, 400, QImage::Format_RGB32);
        picture.fill(Qt::white);
        {
            QPainter painter(&picture);
            painter.fillRect(QRect(100, 100, 160, 200), fill);
            painter.fillRect(QRect(260, 100, 160, 200), QColor(216, 245, 208));
            painter.setPen(Qt::black);
            painter.setFont(test::fixtureFont(16));
            for (int line = 0; line < 6; ++line)
                painter.drawText(QPointF(108, 124 + 30 * line), QStringLiteral("CHM135 LEC0101"));
        }
        const QList<QRectF> regions = colourBlockRegions(test::savedAsJpeg(picture, 70));
        ASSERT_EQ(regions.size(), 2);
        // In pixels, blurred by up to three.
        const auto near = [](const QRectF& region, QRect drawn) {
            const QRectF r(region.left() * 600, (1 - region.bottom()) * 400, region.width() * 600,
                           region.height() * 400);
            return std::abs(r.left() - drawn.left()) <= 3 && std::abs(r.right() - drawn.right() - 1) <= 3
                && std::abs(r.top() - drawn.top()) <= 3 && std::abs(r.bottom() - drawn.bottom() - 1) <= 3;
        };
        for (const QRect drawn : {QRect(100, 100, 160, 200), QRect(260, 100, 160, 200)})
            EXPECT_TRUE(near(regions[0], drawn) || near(regions[1], drawn)) << "no region where one was drawn";
    }
}

} // namespace
} // namespace fw
