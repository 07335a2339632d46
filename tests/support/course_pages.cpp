/*
 * Describes pages of course material in pixels and paints them with words that are known
 * beforehand. A builder fills a CoursePage with print, colour fills, a paper colour and sometimes
 * a spoiling step; nothing is drawn until drawnCoursePage or cleanCoursePage hands the page to
 * paintedPage. The first gives the page with its colours and damage, the second the same print in
 * black on white. coursePageLines reads its text from the list that is painted, so the words
 * expected and the words drawn cannot drift apart.
 */
#include "support/course_pages.h"

#include "support/document_fixtures.h"
#include "support/scanned_material.h"
#include "support/week_pictures.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <random>

namespace fw::test {

namespace {

// A4 at 200 and 150 dots per inch, and a 16:9 slide.
const QSize a4At200(1654, 2339);
const QSize a4At150(1240, 1754);
const QSizeF a4Points(pdfPageWidth, pdfPageHeight);
// Two pixels to a point, which is 144 dots per inch.
const QSize slidePixels(1920, 1080);
const QSizeF slidePoints(960, 540);

// Leaves print, fills and spoil empty for the builder to set. Places on the page are counted in
// `pixels`; `points` is the size of the same sheet in PDF units.
CoursePage blankPage(const char* name, QSize pixels, QSizeF points, const QColor& paper = Qt::white)
{
    CoursePage page;
    page.name = name;
    page.pixels = pixels;
    page.points = points;
    page.paper = paper;
    return page;
}

// Paints from back to front: paper, the fills under the print, the print, then the fills over it.
// A clean page skips the fills and turns all ink black, but keeps each line's place, font, weight
// and underline, so both pictures of a page match position for position.
QImage paintedPage(const CoursePage& page, bool clean)
{
    QImage drawn(page.pixels, QImage::Format_RGB32);
    drawn.fill(clean ? QColor(Qt::white) : page.paper);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const auto fill = [&](bool overPrint) {
        for (const CourseFill& f : page.fills) {
            if (f.overPrint != overPrint)
                continue;
            // Multiplying darkens only, as a transparent ink does: yellow (255, 242, 0) over white
            // paper stays yellow, and over black print gives 0 and leaves the letters black.
            // Painted the ordinary way, the stripe would cover the words.
            painter.setCompositionMode(overPrint ? QPainter::CompositionMode_Multiply
                                                 : QPainter::CompositionMode_SourceOver);
            painter.fillRect(f.rect, f.colour);
        }
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    };
    if (!clean)
        fill(false);
    // The point given to drawText is the left end of the baseline, so the letters stand above it.
    // Every y of a print line in this code is meant that way, while a fill's y is its top edge.
    for (const CoursePrint& line : page.print) {
        QFont font = fixtureFont(line.pixelSize);
        font.setBold(line.bold);
        font.setUnderline(line.underline);
        painter.setFont(font);
        painter.setPen(clean ? QColor(Qt::black) : line.ink);
        painter.drawText(line.baseline, line.text);
    }
    if (!clean)
        fill(true);
    painter.end();
    return drawn;
}

// Lines of body print from `top`, `pitch` apart, at the page's left margin.
QList<CoursePrint> bodyLines(const QStringList& lines, qreal left, qreal top, qreal pitch, int pixelSize)
{
    // `top` is the baseline of the first line: with 300 and a pitch of 54, the third line stands
    // at 408. Ink and weight keep the defaults of CoursePrint; a caller that wants another ink
    // changes the lines afterwards.
    QList<CoursePrint> print;
    for (int line = 0; line < lines.size(); ++line)
        print.append({lines[line], {left, top + pitch * line}, pixelSize});
    return print;
}

// A phone's picture of a page in a dim room: the page's tones squeezed
// between the print's and the paper's, less light towards the corners,
// the sensor's noise, a lens a little soft, and JPEG.
QImage photographedDimly(const QImage& drawn)
{
    const QImage grey = drawn.convertToFormat(QImage::Format_Grayscale8);
    QImage photo(grey.size(), QImage::Format_Grayscale8);
    // A fixed seed gives the same noise on each run, so a result does not change from one run to
    // the next.
    std::mt19937 random(4242);
    std::normal_distribution<double> noise(0, 4);
    const double cx = grey.width() / 2.0;
    const double cy = grey.height() / 2.0;
    // The distance from the middle to a corner, which makes the ratio below 0 in the middle and 1
    // in the corners.
    const double reach = std::hypot(cx, cy);
    for (int y = 0; y < grey.height(); ++y) {
        // Rows are fetched one at a time because QImage may pad each to a multiple of four bytes.
        const uchar* in = grey.constScanLine(y);
        uchar* out = photo.scanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            // The light falls with the square of the distance, from 1 in the middle to 0.82 in the
            // corners, which takes the paper from 104 down to about 85.
            const double fall = 1 - 0.18 * std::pow(std::hypot(x - cx, y - cy) / reach, 2);
            const double paper = 104 * fall;
            // Maps black to 25 and white to the paper's tone at this spot, before noise. In the
            // middle a grey of 128 becomes 25 + 0.5 * 79, about 65.
            const double tone = 25 + in[x] / 255.0 * (paper - 25) + noise(random);
            // The noise has no bound, and a value outside 0 to 255 would wrap around in a uchar,
            // turning a dark dot bright.
            out[x] = uchar(std::clamp(int(std::lround(tone)), 0, 255));
        }
    }
    // Soft focus: down and up again by a little.
    const QImage soft = photo.scaled(photo.size() * 0.8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .scaled(photo.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Converted once more so that the result is 8-bit grey whatever format the saved picture comes
    // back in.
    return savedAsJpeg(soft, 75).convertToFormat(QImage::Format_Grayscale8);
}

} // namespace

// The spoiling step works on the finished picture, so it touches paper, fills and print alike. A
// page without one is returned as painted.
QImage drawnCoursePage(const CoursePage& page)
{
    const QImage drawn = paintedPage(page, false);
    return page.spoil ? page.spoil(drawn) : drawn;
}

// Never runs the page's spoil, so a photographed or photocopied page comes out sharp here.
QImage cleanCoursePage(const CoursePage& page)
{
    return paintedPage(page, true);
}

// One entry for each piece of print, in the order the builder added it, not sorted by place. A
// table gives one entry per cell, and a line with a link in it gives two.
QStringList coursePageLines(const CoursePage& page)
{
    QStringList lines;
    for (const CoursePrint& line : page.print)
        lines.append(line.text);
    return lines;
}

// Moves fills and print by the same number of pixels, so a heading stays on its band. Size, paper
// and spoil are kept and the page passed in is unchanged; what is pushed over the edge is cut off
// when the page is painted.
CoursePage movedCoursePage(const CoursePage& page, qreal dx, qreal dy)
{
    CoursePage moved = page;
    for (CourseFill& fill : moved.fills)
        fill.rect.translate(dx, dy);
    for (CoursePrint& print : moved.print)
        print.baseline += QPointF(dx, dy);
    return moved;
}

// The background is the page's paper and not a fill. The clean picture therefore turns it white,
// and the white print turns black with it.
CoursePage slide(const char* name, const QColor& background)
{
    CoursePage page = blankPage(name, slidePixels, slidePoints, background);
    page.print = {
        {QStringLiteral("Week 4: Heat Engines"), {140, 260}, 84, true, Qt::white},
        {QStringLiteral("Quiz 2 opens on Monday at 9:00"), {140, 520}, 56, false, Qt::white},
        {QStringLiteral("第四周 课后作业 周五截止"), {140, 700}, 56, false, Qt::white},
    };
    return page;
}

// The two title lines keep their baselines at 190 and 260 wherever the band is, so `bandTop` has
// to leave room for them. The body follows the band, its first baseline 80 pixels under the lower
// edge.
CoursePage bandHeadingPage(const char* name, const QColor& band, int bandHeight, int bandTop)
{
    CoursePage page = blankPage(name, a4At200, a4Points);
    page.fills = {{QRectF(150, bandTop, 1354, bandHeight), band}};
    // The 11 pixels put the heading's baseline below the middle of the band, so that the letters
    // standing on it straddle the middle. In a band 60 high the baseline is 41 pixels from the
    // top, in one 44 high it is 33.
    page.print = {
        {QStringLiteral("PHY 131 Introduction to Physics"), {150, 190}, 42, true},
        {QStringLiteral("Winter Term Course Syllabus"), {150, 260}, 30},
        // Centred in the band, as a word processor's shaded heading is.
        {QStringLiteral("Assessment and Due Dates"), {170, bandTop + bandHeight / 2.0 + 11}, 30, true, Qt::white},
    };
    page.print += bodyLines({QStringLiteral("Problem sets are due every Friday at noon."),
                             QStringLiteral("The midterm test is held in week seven."),
                             QStringLiteral("Labs count for twenty percent of the mark."),
                             QStringLiteral("The final exam covers the whole course.")},
                            150, bandTop + bandHeight + 80, 54, 30);
    return page;
}

CoursePage greyHeaderTablePage()
{
    CoursePage page = blankPage("a grey table whose header row is white", a4At200, a4Points);
    // One topic for each of the 13 rows below; the loop and this list have to change together.
    static const char* const topics[] = {
        "Motion in one dimension", "Vectors and projectiles", "Newton's laws of motion", "Work and kinetic energy",
        "Conservation of energy",  "Linear momentum",          "Rotation of rigid bodies", "Gravitation and orbits",
        "Simple harmonic motion",  "Waves on a string",        "Sound and hearing",        "Fluids at rest",
        "Review for the final"};
    // Columns as a word processor sizes them to their content.
    const std::array<qreal, 5> widths{140, 190, 560, 230, 234};
    // The widths add up to 1354, so the table runs from 150 to 1504 and leaves 150 pixels on the
    // right of the 1654-pixel page too.
    const qreal left = 150;
    const qreal top = 200;
    const qreal rowHeight = 60;
    // Expects five cells, one for each width. `y` is the top of the row: the print starts 16
    // pixels inside the cell, its baseline 40 pixels down the 60-pixel row.
    const auto place = [&](const QStringList& cells, qreal y, bool header) {
        qreal x = left;
        for (int column = 0; column < 5; ++column) {
            const QColor ink = header ? QColor(Qt::white) : QColor(Qt::black);
            page.print.append({cells[column], {x + 16, y + 40}, 30, header, ink});
            x += widths[std::size_t(column)];
        }
    };
    const qreal width = std::accumulate(widths.begin(), widths.end(), 0.0);
    page.fills.append({QRectF(left, top, width, rowHeight), QColor(0x7F, 0x7F, 0x7F)});
    place({QStringLiteral("Week"), QStringLiteral("Date"), QStringLiteral("Topic"), QStringLiteral("Reading"),
           QStringLiteral("Due")},
          top, true);
    // Fills and cells are added in turn, yet no row's shade covers any text, since paintedPage
    // lays down all such fills before the first letter.
    for (int row = 0; row < 13; ++row) {
        const qreal y = top + rowHeight * (row + 1);
        page.fills.append({QRectF(left, y, width, rowHeight),
                           row % 2 == 0 ? QColor(0xD9, 0xD9, 0xD9) : QColor(0xF2, 0xF2, 0xF2)});
        // Days go 3, 10, 17, 24 and then on to the next month. Row 0 gives month 1 and day 7 * 2 +
        // 3, "1/17"; row 2 gives "2/03", the day padded to two digits; row 12 ends at "4/17".
        const QString date =
            QStringLiteral("%1/%2").arg(1 + (row + 2) / 4).arg(7 * ((row + 2) % 4) + 3, 2, 10, QLatin1Char('0'));
        // Every third row has a quiz in place of a set, and the set numbers skip it: Set 1, Set 2,
        // Quiz 1, Set 4.
        const QString due =
            row % 3 == 2 ? QStringLiteral("Quiz %1").arg(row / 3 + 1) : QStringLiteral("Set %1").arg(row + 1);
        const QString reading = QStringLiteral("Ch. %1").arg(row + 2);
        place({QString::number(row + 1), date, QString::fromLatin1(topics[row]), reading, due}, y, false);
    }
    return page;
}

CoursePage dimPhotographPage()
{
    // At 150 dots per inch, body print of 24 pixels is 11.5 points high, close to the 10.8 points
    // of 30 pixels on the 200-dot pages.
    CoursePage page = blankPage("a page photographed in dim light", a4At150, a4Points);
    page.print = {{QStringLiteral("Lab Safety Rules"), {110, 150}, 32, true}};
    page.print += bodyLines({QStringLiteral("Wear safety glasses at all times in the lab."),
                             QStringLiteral("No food or drink near the benches."),
                             QStringLiteral("Report every spill to the teaching assistant."),
                             QStringLiteral("Wash your hands before you leave the room."),
                             QStringLiteral("Lab reports are due one week after the session.")},
                            110, 240, 44, 24);
    page.spoil = photographedDimly;
    return page;
}

CoursePage greyPhotocopyPage()
{
    // The paper's tone is 190 and the ink's 32, so the print has 158 steps of contrast where black
    // on white has 255.
    CoursePage page = blankPage("a grey photocopy", a4At200, a4Points, QColor(0xBE, 0xBE, 0xBE));
    page.print = {{QStringLiteral("Reading List for Week Three"), {150, 200}, 38, true, QColor(0x20, 0x20, 0x20)}};
    // bodyLines takes no colour, so each line is copied, given its ink and only then added to the
    // page.
    for (CoursePrint line : bodyLines({QStringLiteral("Chapter two of the textbook, pages 40 to 62."),
                                       QStringLiteral("The article on climate policy in the folder."),
                                       QStringLiteral("Lecture notes from Tuesday and Thursday."),
                                       QStringLiteral("Bring questions to the Friday tutorial.")},
                                      150, 300, 54, 30)) {
        line.ink = QColor(0x20, 0x20, 0x20);
        page.print.append(line);
    }
    page.spoil = [](const QImage& drawn) {
        return withScannerGrain(drawn, ScannerGrain{9, 0.002, 0.002, 70}, 11);
    };
    return page;
}

CoursePage chinesePrintBesideTintPage()
{
    CoursePage page = blankPage("small Chinese print beside a tinted box", a4At200, a4Points);
    // The box covers 930 to 1504 across and 250 to 580 down, beside the body lines. Its own lines
    // begin 30 pixels inside it, with baselines 20 pixels lower than those on the left, so the two
    // sides do not line up.
    page.fills = {{QRectF(930, 250, 574, 330), QColor(0xDD, 0xEB, 0xF7)}};
    page.print = {{QStringLiteral("课程 要求"), {150, 200}, 36, true}};
    page.print += bodyLines({QStringLiteral("本课程 每周 两次 讲座"), QStringLiteral("每次 讲座 之后 有 练习"),
                             QStringLiteral("练习 在 周五 之前 提交"), QStringLiteral("期中 考试 在 第八周"),
                             QStringLiteral("期末 考试 占 百分之 四十")},
                            150, 300, 60, 22);
    page.print += bodyLines({QStringLiteral("注意 事项"), QStringLiteral("迟交 作业 每天 扣 十分"),
                             QStringLiteral("考试 不能 补考")},
                            960, 320, 60, 22);
    return page;
}

// An A4 handout as most begin: a bold heading at the top and lines of
// body text under it.
CoursePage handoutPage(const char* name, const QString& heading, const QStringList& opening)
{
    // The heading's baseline is at 200 and opening line n, counted from 0, at 300 + 54 * n.
    // Builders place what comes next by these numbers: after three opening lines the last baseline
    // is 408, so a longer opening can run into what they add.
    CoursePage page = blankPage(name, a4At200, a4Points);
    page.print = {{heading, {150, 200}, 38, true}};
    page.print += bodyLines(opening, 150, 300, 54, 30);
    return page;
}

CoursePage highlightedPage()
{
    const QStringList body{QStringLiteral("Choose a topic by the end of week five."),
                           QStringLiteral("Each group has three or four students."),
                           QStringLiteral("The proposal is due on March 14 at 17:00."),
                           QStringLiteral("Meet your mentor at least twice."),
                           QStringLiteral("Presentations take ten minutes each."),
                           QStringLiteral("The written report is due on April 20."),
                           QStringLiteral("Late reports lose five percent a day.")};
    CoursePage page = handoutPage("lines marked with a highlighter", QStringLiteral("Final Project Guidelines"), body);
    // A stripe a little taller than the print, as a chisel tip draws it.
    const auto stripe = [&](int line, const QColor& ink) {
        return CourseFill{QRectF(140, 300 + 54 * line - 30, 900, 42), ink, true};
    };
    page.fills = {stripe(2, QColor(0xFF, 0xF2, 0x00)), stripe(5, QColor(0xFF, 0x99, 0xCC))};
    return page;
}

CoursePage greyCaptionPage()
{
    CoursePage page = handoutPage("a grey caption and footnote under black print",
                                  QStringLiteral("Lecture Six Thermal Expansion"),
                                  {QStringLiteral("Most solids grow longer as they warm up."),
                                   QStringLiteral("Rails are laid with small gaps between them."),
                                   QStringLiteral("Bridges rest on joints that let them move.")});
    // A caption in the theme's grey, as a word processor sets it.
    page.print.append({QStringLiteral("Figure 3: a steel rail on a hot summer day"), {150, 500}, 26, false,
                       QColor(0xAA, 0xAA, 0xAA)});
    // Black print follows the caption, so the grey line at 500 stands between black lines at 408
    // and 600.
    page.print += bodyLines({QStringLiteral("The change in length follows the change in"),
                             QStringLiteral("temperature times the length of the rail.")},
                            150, 600, 54, 30);
    page.print.append({QStringLiteral("Last updated on 12 January by the course team"), {150, 2150}, 24, false,
                       QColor(0xBB, 0xBB, 0xBB)});
    return page;
}

CoursePage greyNoteBesideCalloutPage()
{
    CoursePage page = handoutPage("a grey note beside a red callout band", QStringLiteral("Assignment Policy"),
                                  {QStringLiteral("Each assignment is handed in online."),
                                   QStringLiteral("Keep a copy of everything you submit.")});
    // The band ends at x 1050 and the note begins at 1090 on bare paper. Both share the baseline
    // 481, yet they are separate entries in the page's text, the band's words first.
    page.fills = {{QRectF(150, 440, 900, 60), QColor(0xC0, 0x00, 0x00)}};
    page.print.append({QStringLiteral("Late work is not accepted"), {170, 481}, 30, true, Qt::white});
    page.print.append({QStringLiteral("See the extension form"), {1090, 481}, 26, false, QColor(0x99, 0x99, 0x99)});
    page.print += bodyLines({QStringLiteral("Extensions are granted for illness only."),
                             QStringLiteral("Ask before the due date, not after it.")},
                            150, 600, 54, 30);
    return page;
}

CoursePage greyPrintInTintPage()
{
    CoursePage page = handoutPage("grey print in a tinted box", QStringLiteral("Office Hours"),
                                  {QStringLiteral("Drop in on Tuesday from two to four."),
                                   QStringLiteral("No appointment is needed for office hours.")});
    // The box reaches from 420 to 590 and holds both grey lines, at 490 and 544. The opening above
    // ends at 354, and the black line below stands at 680.
    page.fills = {{QRectF(150, 420, 1354, 170), QColor(0xDD, 0xEB, 0xF7)}};
    for (CoursePrint line : bodyLines({QStringLiteral("Note: in March the room moves to SS 2117."),
                                       QStringLiteral("Online hours are held on Thursday evenings.")},
                                      180, 490, 54, 30)) {
        line.ink = QColor(0x7F, 0x7F, 0x7F);
        page.print.append(line);
    }
    page.print += bodyLines({QStringLiteral("Bring your marked work and your questions.")}, 150, 680, 54, 30);
    return page;
}

CoursePage colouredPrintPage()
{
    CoursePage page = handoutPage("blue and red print beside black", QStringLiteral("Course Resources"),
                                  {QStringLiteral("Readings are on reserve in the library."),
                                   QStringLiteral("Past exams are kept for two years.")});
    // A link in the middle of a line, in the theme's hyperlink blue.
    const QString before = QStringLiteral("Slides are posted on the ");
    // Measured with the trailing space, so that the gap before the link is a normal word space.
    // The font has to be the one the line is painted in, 30 pixels and not bold, or the link would
    // overlap the words before it or stand apart from them.
    const qreal linkAt = 150 + QFontMetricsF(fixtureFont(30)).horizontalAdvance(before);
    // The trailing space is dropped from the print itself, so the page's expected text has none.
    // The baselines 408, 462 and 516 carry on the opening's pitch of 54.
    page.print.append({before.trimmed(), {150, 408}, 30});
    page.print.append({QStringLiteral("course website"), {linkAt, 408}, 30, false, QColor(0x05, 0x63, 0xC1), true});
    page.print.append({QStringLiteral("The exam room has changed to Hall B."), {150, 462}, 30, true,
                       QColor(0xC0, 0x00, 0x00)});
    page.print += bodyLines({QStringLiteral("Email the teaching assistant with questions.")}, 150, 516, 54, 30);
    return page;
}

CoursePage lightlyRuledTablePage()
{
    CoursePage page = blankPage("a table ruled in light grey", a4At200, a4Points);
    const QStringList rows{QStringLiteral("Item|Weight|Due"),         QStringLiteral("Problem sets|20 percent|Fridays"),
                           QStringLiteral("Lab reports|15 percent|Mondays"), QStringLiteral("Midterm test|25 percent|Week 7"),
                           QStringLiteral("Final exam|40 percent|April")};
    // The table is 1060 pixels wide, from 150 to 1210. Each row's string must split into three
    // cells, one for each width.
    const std::array<qreal, 3> widths{400, 330, 330};
    const qreal left = 150;
    const qreal top = 200;
    const qreal rowHeight = 60;
    const qreal width = std::accumulate(widths.begin(), widths.end(), 0.0);
    const QColor rule(0xBF, 0xBF, 0xBF);
    for (int row = 0; row < rows.size(); ++row) {
        const qreal y = top + rowHeight * row;
        qreal x = left;
        const QStringList cells = rows[row].split(QLatin1Char('|'));
        for (int column = 0; column < 3; ++column) {
            page.print.append({cells[column], {x + 16, y + 42}, 30, row == 0});
            x += widths[std::size_t(column)];
        }
    }
    // One rule more than there are rows, to close the table at the bottom. Each is 2 pixels thick
    // and centred on the row's edge, the first from 199 to 201.
    for (int row = 0; row <= rows.size(); ++row)
        page.fills.append({QRectF(left, top + rowHeight * row - 1, width, 2), rule});
    qreal x = left;
    // Four upright rules, at 150, 550, 880 and 1210. The last closes the right side and has no
    // column after it, so the check keeps the index within the three widths.
    for (int column = 0; column <= 3; ++column) {
        page.fills.append({QRectF(x - 1, top, 2, rowHeight * rows.size()), rule});
        if (column < 3)
            x += widths[std::size_t(column)];
    }
    return page;
}

CoursePage twoColumnPage()
{
    CoursePage page = blankPage("a handout in two columns", a4At200, a4Points);
    // Both columns have ten lines on the same baselines, 300 to 786, so reading straight across
    // the page would mix their sentences. The expected text is the whole left column and then the
    // whole right one.
    page.print = bodyLines({QStringLiteral("Students must attend every"), QStringLiteral("laboratory session in person"),
                            QStringLiteral("and submit a short report"), QStringLiteral("within one week of the lab."),
                            QStringLiteral("Reports are marked out of"), QStringLiteral("twenty and count toward the"),
                            QStringLiteral("final grade of the course."), QStringLiteral("Missing a lab without a"),
                            QStringLiteral("medical note earns a zero"), QStringLiteral("for that session.")},
                           150, 300, 54, 30);
    page.print += bodyLines({QStringLiteral("The midterm examination is"), QStringLiteral("held in the gymnasium on"),
                             QStringLiteral("the Friday of week seven."), QStringLiteral("Bring a calculator and your"),
                             QStringLiteral("student card to the exam."), QStringLiteral("No notes or phones may be"),
                             QStringLiteral("used during the examination."), QStringLiteral("Results are posted online"),
                             QStringLiteral("two weeks after the test"), QStringLiteral("date.")},
                            900, 300, 54, 30);
    return page;
}

QList<CoursePage> coursePagesAsTheyCome()
{
    // The slides differ only in background, and the band headings only in colour, all at a height
    // of 60. The two-column page is not part of this list.
    return {
        slide("a slide on orange", QColor(0xED, 0x7D, 0x31)),
        slide("a slide on green", QColor(0x70, 0xAD, 0x47)),
        slide("a slide on light blue", QColor(0x5B, 0x9B, 0xD5)),
        slide("a slide on mid-blue", QColor(0x44, 0x72, 0xC4)),
        bandHeadingPage("a heading on an orange band", QColor(0xED, 0x7D, 0x31), 60),
        bandHeadingPage("a heading on a green band", QColor(0x70, 0xAD, 0x47), 60),
        bandHeadingPage("a heading on a light blue band", QColor(0x5B, 0x9B, 0xD5), 60),
        greyHeaderTablePage(),
        dimPhotographPage(),
        greyPhotocopyPage(),
        chinesePrintBesideTintPage(),
        highlightedPage(),
        greyCaptionPage(),
        greyNoteBesideCalloutPage(),
        greyPrintInTintPage(),
        colouredPrintPage(),
        lightlyRuledTablePage(),
    };
}

QList<CoursePage> thinBandHeadingPages()
{
    struct Band {
        const char* name;
        QColor colour;
        int height;
    };
    // The heading stays at 30 pixels while the band shrinks, so the room under its baseline, half
    // the height less 11, falls from 19 pixels at a height of 60 to 15, 13 and 11 at 52, 48 and
    // 44. Each colour comes in the same three heights, which lets a result be laid to height or to
    // colour.
    static const Band bands[] = {
        {"a heading on a 44-pixel orange band", QColor(0xED, 0x7D, 0x31), 44},
        {"a heading on a 48-pixel orange band", QColor(0xED, 0x7D, 0x31), 48},
        {"a heading on a 52-pixel orange band", QColor(0xED, 0x7D, 0x31), 52},
        {"a heading on a 44-pixel green band", QColor(0x70, 0xAD, 0x47), 44},
        {"a heading on a 48-pixel green band", QColor(0x70, 0xAD, 0x47), 48},
        {"a heading on a 52-pixel green band", QColor(0x70, 0xAD, 0x47), 52},
        {"a heading on a 44-pixel light blue band", QColor(0x5B, 0x9B, 0xD5), 44},
        {"a heading on a 48-pixel light blue band", QColor(0x5B, 0x9B, 0xD5), 48},
        {"a heading on a 52-pixel light blue band", QColor(0x5B, 0x9B, 0xD5), 52},
    };
    QList<CoursePage> pages;
    for (const Band& band : bands)
        pages.append(bandHeadingPage(band.name, band.colour, band.height));
    return pages;
}

} // namespace fw::test
