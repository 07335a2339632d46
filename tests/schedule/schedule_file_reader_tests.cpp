// Reading timetable files: size and page limits, locked and unreadable
// files, the text layer with its positions, recognition of pictures and
// scanned pages, and weekday grids with coloured course blocks.
#include "schedule/schedule_error.h"
#include "schedule/schedule_file_reader.h"
#include "core/platform_error.h"
#include "core/ui_language_preference.h"
#include "support/document_fixtures.h"
#include "support/file_modes_enforced.h"
#include "support/test_paths.h"
#include "support/week_pictures.h"
#include "week_reading.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QSet>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fw {
namespace {

using test::PlacedText;

// A line long enough (over 21 characters) for the text layer to be used.
const QList<PlacedText> longLine{{"MAT137 Lecture Monday 10:00 Room BA1130", {72, 100}, 16}};

class ScheduleFileReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        language.select(UILanguage::English);
        UILanguagePreference::setSharedForTesting(&language);
    }
    void TearDown() override { UILanguagePreference::setSharedForTesting(nullptr); }

    QString path(const QString& name) const { return dir.filePath(name); }
    void writeSized(const QString& name, qint64 size) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));
    }

    QTemporaryDir dir;
    UILanguagePreference language{nullptr};
};

const Json* itemWithText(const JsonList& items, const QString& text)
{
    for (const Json& item : items) {
        if (stringValue(item, "text").contains(text, Qt::CaseInsensitive))
            return &item;
    }
    return nullptr;
}

void expectScheduleError(const ReadResult<JsonList>& result, ScheduleErrorCode code)
{
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().domain, "Schedule");
    EXPECT_EQ(result.error().code, int(code));
}

TEST_F(ScheduleFileReaderTest, RefusesFilesOfFortyMillionBytesOrMore)
{
    writeSized("large.png", 40'000'000);
    writeSized("largest.png", 39'999'999);
    const auto tooLarge = parseScheduleFile(path("large.png"), ScheduleReadMode::TextLayerWhereUsable);
    expectScheduleError(tooLarge, ScheduleErrorCode::FileTooLarge);
    EXPECT_EQ(tooLarge.error().description, "Schedule file is too large. Use an image or PDF under 40 MB.");
    // One byte less passes the size test and fails only as a picture.
    expectScheduleError(parseScheduleFile(path("largest.png"), ScheduleReadMode::TextLayerWhereUsable),
                        ScheduleErrorCode::ImageUnreadable);
}

// A refusal carries both sentences; the one shown follows the interface
// language of the moment it is shown, not of the moment it was made.
TEST_F(ScheduleFileReaderTest, ErrorTextsFollowTheInterfaceLanguage)
{
    writeSized("large.pdf", 40'000'000);
    const auto result = parseScheduleFile(path("large.pdf"), ScheduleReadMode::TextLayerWhereUsable);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(localizedDescription(result.error()),
              QStringLiteral("Schedule file is too large. Use an image or PDF under 40 MB."));
    language.select(UILanguage::Chinese);
    EXPECT_EQ(localizedDescription(result.error()), QStringLiteral("课表文件过大，请使用 40 MB 以内的图片或 PDF。"));
}

// A file that is not there, or that may not be read (also when the tests
// run as root), is refused before anything of it is seen: the file's own
// error, never the picture's or the PDF's.
TEST_F(ScheduleFileReaderTest, AMissingOrForbiddenFileIsPassedOnAsAFileReadError)
{
    const QImage picture = test::timetablePicture(QSize(600, 400), longLine, {});
    ASSERT_TRUE(picture.save(path("locked.png")));
    writeSized("locked.pdf", 1000);
    for (const char* locked : {"locked.png", "locked.pdf"})
        ASSERT_EQ(::chmod(QFile::encodeName(path(QString::fromLatin1(locked))).constData(), 0), 0);
    const test::FileModesEnforced enforced;
    ASSERT_FALSE(enforced.failed());
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"missing.png", fileReadNoSuchFileCode},
        {"locked.png", fileReadNoPermissionCode},
        {"locked.pdf", fileReadNoPermissionCode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = parseScheduleFile(path(QString::fromLatin1(c.name)), ScheduleReadMode::TextLayerWhereUsable);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().domain, fileReadErrorDomain);
        EXPECT_EQ(result.error().code, c.code);
    }
}

// A FIFO, device or folder in place of the chosen file is refused at once,
// with the text for an unreadable PDF or picture.
TEST_F(ScheduleFileReaderTest, SpecialFilesAreRefusedAsUnreadable)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.pdf")).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.png")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("zero.png")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.pdf")));
    const struct {
        const char* name;
        ScheduleErrorCode code;
    } cases[] = {
        {"pipe.pdf", ScheduleErrorCode::PdfUnreadable},
        {"pipe.png", ScheduleErrorCode::ImageUnreadable},
        {"zero.png", ScheduleErrorCode::ImageUnreadable},
        {"folder.pdf", ScheduleErrorCode::PdfUnreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto mode : {ScheduleReadMode::TextLayerWhereUsable, ScheduleReadMode::RecogniseEveryPage})
            expectScheduleError(parseScheduleFile(path(QString::fromLatin1(c.name)), mode), c.code);
    }
}

// A few hundred bytes can claim a picture of billions of pixels; the reader
// refuses to allocate it and says the picture is unreadable. The same
// files claiming their true size decode, so the claim alone is refused.
TEST_F(ScheduleFileReaderTest, PicturesClaimingAnAbsurdSizeAreRefusedAsUnreadable)
{
    const struct {
        const char* name;
        const char* format;
        QSize claimed;
    } cases[] = {
        {"huge.png", "png", {100000, 100000}},
        {"huge.jpg", "jpg", {60000, 60000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromLatin1(c.name));
        ASSERT_TRUE(test::writePictureClaimingSize(file, c.format, c.claimed));
        EXPECT_EQ(QImageReader(file).size(), c.claimed);
        expectScheduleError(parseScheduleFile(file, ScheduleReadMode::TextLayerWhereUsable),
                            ScheduleErrorCode::ImageUnreadable);

        const QString honest = path(QStringLiteral("honest-") + QString::fromLatin1(c.name));
        ASSERT_TRUE(test::writePictureClaimingSize(honest, c.format, QSize(8, 8)));
        EXPECT_EQ(QImageReader(honest).read().size(), QSize(8, 8));
    }

    // A complete picture of 9000 x 8000 pixels in a file of a few hundred
    // kilobytes would need about 275 MB once decoded, and one of 8000 x 8000
    // (256 MB, which Qt would decode) more than the recogniser may take:
    // both refused before any decoding or recognition, where a decoded one
    // would take many seconds.
    for (const QSize size : {QSize(9000, 8000), QSize(8000, 8000)}) {
        SCOPED_TRACE(size.width());
        ASSERT_TRUE(test::writeBlackPng(path("bomb.png"), size));
        EXPECT_LT(QFileInfo(path("bomb.png")).size(), 1'000'000);
        QElapsedTimer timer;
        timer.start();
        expectScheduleError(parseScheduleFile(path("bomb.png"), ScheduleReadMode::TextLayerWhereUsable),
                            ScheduleErrorCode::ImageUnreadable);
        EXPECT_LT(timer.elapsed(), 2000) << "refused only after decoding";
    }
    // The same kind of file within the limit decodes.
    ASSERT_TRUE(test::writeBlackPng(path("small.png"), QSize(90, 80)));
    EXPECT_EQ(QImageReader(path("small.png")).read().size(), QSize(90, 80));
}

TEST_F(ScheduleFileReaderTest, ReadsTheTextLayerWithPositionsFromTheBottomLeft)
{
    // Capital extension: still a PDF.
    ASSERT_TRUE(test::writeTextPdf(path("timetable.PDF"),
                                   {longLine, {{"Second page tutorial TUT0101 Friday", {300, 742}, 16}}}));
    const auto result = parseScheduleFile(path("timetable.PDF"), ScheduleReadMode::TextLayerWhereUsable);
    ASSERT_TRUE(result.ok()) << result.error().description.toStdString();
    const JsonList& items = result.value();
    ASSERT_EQ(items.size(), 11u);
    EXPECT_EQ(items.front()["text"], "MAT137");
    EXPECT_EQ(items.back()["text"], "Friday");

    const Json& first = items.front();
    EXPECT_TRUE(first["confidence"].is_number_integer());
    EXPECT_EQ(first["confidence"], 1);
    EXPECT_EQ(first["page"], 0);
    // Baseline 100 points below the top of an 842-point page, left edge at
    // 72 of 595 points.
    const double x = first["x"].get<double>();
    const double y = first["y"].get<double>();
    const double width = first["width"].get<double>();
    const double height = first["height"].get<double>();
    EXPECT_NEAR(x - width / 2, 72.0 / 595, 0.005);
    EXPECT_GT(y, (842.0 - 100) / 842);
    EXPECT_LT(y, (842.0 - 100 + 16) / 842);
    EXPECT_GT(height, 0.01);
    EXPECT_LT(height, 0.03);

    const Json& last = items.back();
    EXPECT_EQ(last["page"], 1);
    EXPECT_LT(last["y"].get<double>(), 0.15);
    for (const Json& item : items) {
        for (const char* key : {"x", "y", "width", "height"}) {
            EXPECT_GE(item[key].get<double>(), 0.0) << key;
            EXPECT_LE(item[key].get<double>(), 1.0) << key;
        }
        EXPECT_FALSE(item.contains("cell"));
    }
}

TEST_F(ScheduleFileReaderTest, RefusesUnreadableLockedAndLongPdfs)
{
    QFile notPdf(path("notes.pdf"));
    ASSERT_TRUE(notPdf.open(QIODevice::WriteOnly));
    notPdf.write("plain words\n");
    notPdf.close();
    expectScheduleError(parseScheduleFile(path("notes.pdf"), ScheduleReadMode::TextLayerWhereUsable),
                        ScheduleErrorCode::PdfUnreadable);

    const auto pages = [](int count) { return QList<QList<PlacedText>>(count, longLine); };
    ASSERT_TRUE(test::writeTextPdf(path("21.pdf"), pages(21)));
    ASSERT_TRUE(test::writeTextPdf(path("20.pdf"), pages(20)));
    expectScheduleError(parseScheduleFile(path("21.pdf"), ScheduleReadMode::TextLayerWhereUsable),
                        ScheduleErrorCode::PdfUnreadable);
    const auto twenty = parseScheduleFile(path("20.pdf"), ScheduleReadMode::TextLayerWhereUsable);
    ASSERT_TRUE(twenty.ok());
    EXPECT_EQ(twenty.value().back()["page"], 19);

    // A PDF named as a picture is read as a picture, and is not one.
    ASSERT_TRUE(QFile::copy(path("20.pdf"), path("timetable.png")));
    expectScheduleError(parseScheduleFile(path("timetable.png"), ScheduleReadMode::TextLayerWhereUsable),
                        ScheduleErrorCode::ImageUnreadable);

    if (!test::hasQpdf())
        GTEST_SKIP() << "qpdf is not installed; scripts/install-deps.sh installs it";
    ASSERT_TRUE(test::lockPdf(path("20.pdf"), path("locked.pdf")));
    expectScheduleError(parseScheduleFile(path("locked.pdf"), ScheduleReadMode::TextLayerWhereUsable),
                        ScheduleErrorCode::PdfUnreadable);
}

// A page tree that loops inside a hex-coded object stream, without a page
// count, is a damaged PDF, not one without pages; a sound tree packed the
// same way reads.
TEST_F(ScheduleFileReaderTest, APageTreeLoopingInACodedObjectStreamIsAnUnreadablePdf)
{
    const auto write = [this](const QString& name, const QByteArray& bytes) {
        QFile file(path(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(write("loop.pdf", test::packedPdf({{"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [2 0 R] >>"},
                                                   test::PackedCoding::AsciiHex})));
    const auto loop = parseScheduleFile(path("loop.pdf"), ScheduleReadMode::TextLayerWhereUsable);
    expectScheduleError(loop, ScheduleErrorCode::PdfUnreadable);
    if (!loop.ok()) {
        EXPECT_EQ(loop.error().description,
                  "The PDF cannot be read, is encrypted, or exceeds 20 pages. Use the timetable page only.");
    }

    ASSERT_TRUE(write("sound.pdf", test::packedTextPdf(test::PackedCoding::AsciiHex, true)));
    const auto sound = parseScheduleFile(path("sound.pdf"), ScheduleReadMode::TextLayerWhereUsable);
    ASSERT_TRUE(sound.ok()) << sound.error().description.toStdString();
    EXPECT_TRUE(itemWithText(sound.value(), "chapters"));
}

TEST_F(ScheduleFileReaderTest, ScannedPageWithAShortFooterIsRecognised)
{
    const QImage scan = test::textPicture(QSize(1190, 1684), {{"Chemistry", {150, 300}, 80}});
    // "Page 1 of 1" is 11 characters: too few for a usable text layer.
    ASSERT_TRUE(test::writeImagePdf(path("scan.pdf"), scan, {{"Page 1 of 1", {250, 820}, 10}}));
    const auto result = parseScheduleFile(path("scan.pdf"), ScheduleReadMode::TextLayerWhereUsable);
    ASSERT_TRUE(result.ok()) << result.error().description.toStdString();
    const Json* word = itemWithText(result.value(), "Chemistry");
    ASSERT_TRUE(word);
    EXPECT_TRUE((*word)["confidence"].is_number_float());
    EXPECT_GT((*word)["confidence"].get<double>(), 0.0);
    EXPECT_LE((*word)["confidence"].get<double>(), 1.0);
    EXPECT_EQ((*word)["page"], 0);
    // Drawn 300 of 1684 pixels from the top.
    EXPECT_GT((*word)["y"].get<double>(), 0.78);
    EXPECT_LT((*word)["y"].get<double>(), 0.86);
}

TEST_F(ScheduleFileReaderTest, RecognitionModeIgnoresAGoodTextLayer)
{
    const QList<PlacedText> big{{"Physics Laboratory Thursday afternoon", {60, 200}, 28}};
    ASSERT_TRUE(test::writeTextPdf(path("layer.pdf"), {big}));
    const auto layer = parseScheduleFile(path("layer.pdf"), ScheduleReadMode::TextLayerWhereUsable);
    const auto recognised = parseScheduleFile(path("layer.pdf"), ScheduleReadMode::RecogniseEveryPage);
    ASSERT_TRUE(layer.ok());
    ASSERT_TRUE(recognised.ok());
    const Json* fromLayer = itemWithText(layer.value(), "Laboratory");
    const Json* fromPicture = itemWithText(recognised.value(), "Laboratory");
    ASSERT_TRUE(fromLayer);
    ASSERT_TRUE(fromPicture);
    EXPECT_TRUE((*fromLayer)["confidence"].is_number_integer());
    EXPECT_TRUE((*fromPicture)["confidence"].is_number_float());
    // Both readings put the word in the same place on the page.
    EXPECT_NEAR((*fromLayer)["x"].get<double>(), (*fromPicture)["x"].get<double>(), 0.02);
    EXPECT_NEAR((*fromLayer)["y"].get<double>(), (*fromPicture)["y"].get<double>(), 0.02);
}

// A PDF whose first page has a text layer and whose second is a scan: read
// again for its text-layer page alone, it gives the lines a reading of
// every page from its picture gives, without recognising the scan twice.
TEST_F(ScheduleFileReaderTest, PagesWithATextLayerAreRecognisedAgainAlone)
{
    const QImage scan = test::textPicture(QSize(1190, 1684), {{"Chemistry", {150, 300}, 80}});
    ASSERT_TRUE(test::writePdf(path("mixed.pdf"), 2, [&](QPainter& painter, int page) {
        if (page == 0)
            test::drawTexts(painter, {{"Physics Laboratory Thursday afternoon", {60, 200}, 28}});
        else
            painter.drawImage(QRectF(0, 0, test::pdfPageWidth, test::pdfPageHeight), scan);
    }));
    const auto first = readScheduleFile(path("mixed.pdf"), ScheduleReadMode::TextLayerWhereUsable);
    const auto again = readScheduleFile(path("mixed.pdf"), ScheduleReadMode::RecogniseTextLayerPages);
    const auto every = readScheduleFile(path("mixed.pdf"), ScheduleReadMode::RecogniseEveryPage);
    ASSERT_TRUE(first.ok() && again.ok() && every.ok());
    EXPECT_EQ(first.value().textLayerPages, QList<int>{0});
    EXPECT_EQ(again.value().textLayerPages, QList<int>{0});
    EXPECT_TRUE(every.value().textLayerPages.isEmpty());
    ASSERT_TRUE(itemWithText(first.value().items, "Chemistry"));
    EXPECT_FALSE(itemWithText(again.value().items, "Chemistry")) << "the scan was recognised again";
    const Json* physics = itemWithText(again.value().items, "Laboratory");
    ASSERT_TRUE(physics);
    EXPECT_TRUE((*physics)["confidence"].is_number_float());
    EXPECT_EQ(Json(withPagesReadAgain(first.value(), again.value())), Json(every.value().items));
}

// Monday to Friday across the top, two coloured course blocks and a note
// between them, on a 1500 x 1000 picture.
QImage weeklyGrid(const QStringList& headers)
{
    QList<PlacedText> placed;
    for (qsizetype i = 0; i < headers.size(); ++i)
        placed.append({headers[i], QPointF(60 + 280 * i, 80), 30});
    placed.append({"Notes", QPointF(700, 900), 30});
    return test::timetablePicture(QSize(1500, 1000), placed,
                                  {{QRect(60, 200, 260, 200), QColor(250, 170, 170), {"MAT137", "LEC0101"}},
                                   {QRect(620, 500, 260, 200), QColor(30, 60, 160), {"CSC108", "TUT0203"}}});
}

TEST_F(ScheduleFileReaderTest, WeeklyGridTokensCarryTheirColourBlock)
{
    ASSERT_TRUE(weeklyGrid({"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"}).save(path("grid.png")));
    const auto result = parseScheduleFile(path("grid.png"), ScheduleReadMode::TextLayerWhereUsable);
    ASSERT_TRUE(result.ok()) << result.error().description.toStdString();
    const JsonList& items = result.value();
    const Json* course = itemWithText(items, "MAT137");
    // Recognisers read the 0 of LEC0101 as O now and then.
    const Json* section = itemWithText(items, "LEC");
    const Json* other = itemWithText(items, "CSC108");
    const Json* note = itemWithText(items, "Notes");
    const Json* header = itemWithText(items, "Wednesday");
    ASSERT_TRUE(course && section && other && note && header) << Json(items).dump();
    ASSERT_TRUE(course->contains("cell"));
    EXPECT_EQ((*course)["cell"], (*section)["cell"]);
    ASSERT_TRUE(other->contains("cell"));
    EXPECT_NE((*course)["cell"], (*other)["cell"]);
    EXPECT_FALSE(note->contains("cell"));
    EXPECT_FALSE(header->contains("cell"));
    // The first block spans rows 200 … 399 of 1000: top edge at y 0.8.
    EXPECT_DOUBLE_EQ((*course)["cell_top"].get<double>(), 0.8);
    EXPECT_DOUBLE_EQ((*course)["cell_bottom"].get<double>(), 0.6);
    EXPECT_DOUBLE_EQ((*course)["cell_x"].get<double>(), (60 + 130) / 1500.0);
    EXPECT_EQ((*course)["page"], 0);
}

// The picture with a pale tint laid behind everything in rect that is
// white, grey or black (the page and its print), the coloured blocks left
// as they are: a tinted column or bar under the week.
QImage tintedBehind(const QImage& picture, QRect rect, QColor tint)
{
    QImage tinted = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor pixel = tinted.pixelColor(x, y);
            const int spread = std::max({pixel.red(), pixel.green(), pixel.blue()})
                - std::min({pixel.red(), pixel.green(), pixel.blue()});
            if (spread < 8)
                tinted.setPixelColor(x, y, QColor(pixel.red() * tint.red() / 255, pixel.green() * tint.green() / 255,
                                                  pixel.blue() * tint.blue() / 255));
        }
    }
    return tinted;
}

// A week on pale course blocks, as timetable sites draw them: MATH 221 on
// Monday and Wednesday (light blue, no time printed), ECO 101 on Tuesday
// (peach), CHM 135 on Friday (light green). The picture has 16-bit
// channels; an 8-bit copy must read the same. So must the week with a pale
// "today" column behind Wednesday, a pale bar behind the weekday headers,
// or both: the tint behind the week is no course block, and neither it nor
// a header takes a course's words.
TEST_F(ScheduleFileReaderTest, EveryPaleBlockOfAWeekPictureTagsItsWords)
{
    const QString original = test::testDataPath(QStringLiteral("schedule/timetable-week.png"));
    const QImage picture(original);
    ASSERT_EQ(picture.size(), QSize(900, 560));
    ASSERT_EQ(picture.depth(), 64);
    ASSERT_TRUE(picture.convertToFormat(QImage::Format_RGBA8888).save(path("eight-bit.png")));
    ASSERT_EQ(QImageReader(path("eight-bit.png")).read().depth(), 32);
    const QRect wednesdayColumn(430, 0, 170, 560);
    const QRect headerBar(0, 0, 900, 46);
    const QColor columnTint(0xFF, 0xF8, 0xE1);
    const QColor barTint(0xE3, 0xF2, 0xFD);
    ASSERT_TRUE(tintedBehind(picture, wednesdayColumn, columnTint).save(path("column.png")));
    ASSERT_TRUE(tintedBehind(picture, headerBar, barTint).save(path("header-bar.png")));
    ASSERT_TRUE(tintedBehind(tintedBehind(picture, wednesdayColumn, columnTint), headerBar, barTint)
                    .save(path("column-and-header-bar.png")));
    for (const QString& file : {original, path("eight-bit.png"), path("column.png"), path("header-bar.png"),
                                path("column-and-header-bar.png")}) {
        SCOPED_TRACE(file.toStdString());
        const auto result = parseScheduleFile(file, ScheduleReadMode::TextLayerWhereUsable);
        ASSERT_TRUE(result.ok()) << result.error().description.toStdString();
        // The block each course word lies in, by the word's place across
        // the week (MATH 221 is printed twice; recognisers may read it as
        // one word).
        std::map<std::string, Json> cells;
        for (const Json& item : result.value()) {
            const QString text = stringValue(item, "text");
            for (const char* subject : {"MATH", "ECO", "CHM"}) {
                if (text.startsWith(QLatin1String(subject)))
                    cells[subject + std::to_string(int(strictNumberValue(item, "x").value_or(0) * 5))]
                        = item.value("cell", Json());
            }
        }
        std::vector<std::string> places;
        for (const auto& [place, cell] : cells)
            places.push_back(place);
        ASSERT_EQ(places, (std::vector<std::string>{"CHM4", "ECO1", "MATH0", "MATH2"})) << Json(result.value()).dump();
        QSet<int> distinct;
        for (const auto& [place, cell] : cells) {
            ASSERT_TRUE(cell.is_number_integer()) << place << " in no block: " << Json(result.value()).dump();
            distinct.insert(cell.get<int>());
        }
        EXPECT_EQ(distinct.size(), 4) << Json(result.value()).dump();
        for (const char* weekday : {"Wednesday", "Thursday"}) {
            const Json* header = itemWithText(result.value(), QLatin1String(weekday));
            ASSERT_TRUE(header) << weekday;
            EXPECT_FALSE(header->contains("cell")) << header->dump();
        }
    }
}

// Timetable sites colour more than their courses: a tinted "today" column
// (solid or cut by grid lines), striped hour rows, a pale or saturated
// header bar, a chip inside a course. Whatever the week is drawn on, the
// five weekday headers are read, the words of each course share a cell no
// other course has, and no other word (a header, a clock label, the end of
// a room running past its block into a tint) takes a cell. One picture a
// test, each read by the recogniser in a process of its own.
class WeekPictureReadingTest : public ScheduleFileReaderTest, public ::testing::WithParamInterface<std::string> {};

std::vector<std::string> weekPictureNames()
{
    std::vector<std::string> names;
    for (const QString& name : test::weekPictureNames())
        names.push_back(name.toStdString());
    return names;
}

TEST_P(WeekPictureReadingTest, OnlyTheCourseBlocksTakeTheirWords)
{
    const test::WeekPicture week = test::weekPicture(QString::fromStdString(GetParam()));
    ASSERT_FALSE(week.image.isNull());
    ASSERT_TRUE(week.image.save(path("week.png")));
    const auto result = parseScheduleFile(path("week.png"), ScheduleReadMode::TextLayerWhereUsable);
    ASSERT_TRUE(result.ok()) << result.error().description.toStdString();
    const JsonList& items = result.value();
    const test::WeekReading read = test::weekReadingOf(week, items);
    EXPECT_TRUE(read.cellsOutsideCourses.isEmpty()) << "words outside every course with a cell: "
                                                    << read.cellsOutsideCourses.join(u'\n').toStdString();
    ASSERT_TRUE(read.wordsWithoutCell.isEmpty()) << "a course's words in no cell: "
                                                 << read.wordsWithoutCell.join(u'\n').toStdString();
    EXPECT_EQ(read.weekdays.size(), 5) << Json(items).dump();
    QSet<int> distinct;
    for (qsizetype c = 0; c < week.courses.size(); ++c) {
        const std::set<int> cells = read.cellsOf(c);
        ASSERT_EQ(cells.size(), 1u) << "course " << c << ": " << Json(items).dump();
        distinct.insert(*cells.begin());
    }
    EXPECT_EQ(distinct.size(), week.courses.size());
}

// Each test named after its picture: "solid tint" runs as SolidTint.
INSTANTIATE_TEST_SUITE_P(WeekDrawings, WeekPictureReadingTest, ::testing::ValuesIn(weekPictureNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             QString name;
                             const QString words = QString::fromStdString(info.param);
                             for (const QString& word : words.split(QRegularExpression("[^A-Za-z]+"), Qt::SkipEmptyParts))
                                 name += word.left(1).toUpper() + word.mid(1);
                             return name.toStdString();
                         });

TEST_F(ScheduleFileReaderTest, TwoWeekdayHeadersAreNoGrid)
{
    ASSERT_TRUE(weeklyGrid({"Monday", "Tuesday"}).save(path("grid.png")));
    const auto result = parseScheduleFile(path("grid.png"), ScheduleReadMode::TextLayerWhereUsable);
    ASSERT_TRUE(result.ok());
    ASSERT_TRUE(itemWithText(result.value(), "MAT137"));
    for (const Json& item : result.value())
        EXPECT_FALSE(item.contains("cell")) << item.dump();
}

TEST_F(ScheduleFileReaderTest, TextLayerGridIsTaggedFromThePageRendering)
{
    ASSERT_TRUE(test::writePdf(path("grid.pdf"), 1, [](QPainter& painter, int) {
        painter.fillRect(QRect(40, 150, 150, 120), QColor(250, 170, 170));
        test::drawTexts(painter, {{"Monday", {40, 100}, 14},
                                  {"Tuesday", {200, 100}, 14},
                                  {"Wednesday", {360, 100}, 14},
                                  {"MAT137", {50, 190}, 14},
                                  {"LEC0101", {50, 230}, 14},
                                  {"Notes", {300, 500}, 14}});
    }));
    const auto result = parseScheduleFile(path("grid.pdf"), ScheduleReadMode::TextLayerWhereUsable);
    ASSERT_TRUE(result.ok());
    const Json* course = itemWithText(result.value(), "MAT137");
    const Json* section = itemWithText(result.value(), "LEC0101");
    const Json* note = itemWithText(result.value(), "Notes");
    ASSERT_TRUE(course && section && note);
    EXPECT_EQ((*course)["confidence"], 1);
    ASSERT_TRUE(course->contains("cell"));
    EXPECT_EQ((*course)["cell"], (*section)["cell"]);
    EXPECT_GT((*course)["cell_top"].get<double>(), (*course)["cell_bottom"].get<double>());
    EXPECT_NEAR((*course)["cell_top"].get<double>(), 1 - 150.0 / 842, 0.002);
    EXPECT_FALSE(note->contains("cell"));
}

} // namespace
} // namespace fw
