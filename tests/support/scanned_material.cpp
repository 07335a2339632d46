/*
 * Draws typed listing pages, spoils them the way a scanner does, and scores text read back from
 * such pages. courseListingLines gives the words that cleanListingPage prints, so the page number
 * ties a picture to its expected text. scannedListingPage passes the clean page through
 * withScannerGrain, which blurs it, maps it to paper and print tones, then adds specks, noise and
 * JPEG loss in that order. Of the two scorers, shareOfWordsRead walks the text in order, while
 * wordsFound accepts any order and uses up what it matches.
 */
#include "support/scanned_material.h"

#include "support/document_fixtures.h"
#include "support/week_pictures.h"

#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace fw::test {

namespace {

constexpr int scanWidth = 1654;
constexpr int scanHeight = 2339;
constexpr int margin = 150;
// The 36 lines of a listing end at a baseline of 150 + 54 * (35 + 2) = 2148, inside the height of
// 2339. More rows or a wider pitch must still fit.
constexpr int linePitch = 54;
// About 11 points at 200 dots per inch.
constexpr int printSize = 30;

// A lens blurs print a little: [1 2 1] / 4 across and down.
void soften(std::vector<int>& grey, int width, int height)
{
    // The first pass writes to a second buffer, because blurring in place would feed each pixel a
    // left neighbour that is already blurred. At the borders the edge pixel stands in for its
    // missing neighbour, so flat paper keeps its 255 right up to the edge.
    std::vector<int> across(grey.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int left = grey[std::size_t(y) * width + std::max(0, x - 1)];
            const int right = grey[std::size_t(y) * width + std::min(width - 1, x + 1)];
            across[std::size_t(y) * width + x] = (left + 2 * grey[std::size_t(y) * width + x] + right) / 4;
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int up = across[std::size_t(std::max(0, y - 1)) * width + x];
            const int down = across[std::size_t(std::min(height - 1, y + 1)) * width + x];
            grey[std::size_t(y) * width + x] = (up + 2 * across[std::size_t(y) * width + x] + down) / 4;
        }
    }
}

} // namespace

QStringList courseListingLines(int page)
{
    static const char* const courses[] = {"PHY 131", "MAT 137", "CSC 148", "CHM 135", "ECO 101", "ENG 140"};
    static const char* const kinds[] = {"LEC", "TUT", "PRA"};
    static const char* const days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"};
    static const char* const buildings[] = {"BA", "SS", "MP", "HS", "SF"};
    static const char* const notes[] = {
        "Problem sets are due on Friday at noon in the drop box outside the office.",
        "The midterm test covers chapters one to five and lasts ninety minutes.",
        "Bring your student card to every tutorial and to both tests.",
        "Late work loses ten percent of its mark for each day it is late.",
    };
    QStringList lines{QStringLiteral("Winter Term Section Listing Page %1").arg(page + 1)};
    for (int row = 0; row < 32; ++row) {
        // The count runs on from page to page, so the rows differ between pages. Page 1, row 0 has
        // n = 32 and prints "CSC 148 PRA0106 Wednesday 18:00-18:50 Room MP 2696". The page must
        // not be negative, or the remainders would index before the arrays.
        const int n = page * 32 + row;
        const int hour = 8 + n % 11;
        lines.append(QStringLiteral("%1 %2%3 %4 %5:00-%5:50 Room %6 %7")
                         .arg(QString::fromLatin1(courses[n % 6]), QString::fromLatin1(kinds[n % 3]))
                         .arg(101 + n % 9, 4, 10, QLatin1Char('0'))
                         .arg(QString::fromLatin1(days[n % 5]))
                         .arg(hour)
                         .arg(QString::fromLatin1(buildings[n % 5]))
                         .arg(1000 + (n * 53) % 3000));
    }
    lines.append(QStringLiteral("期中考试安排在第八周星期三"));
    // Neighbouring pages share one note; page 3 wraps round to the fourth and the first.
    for (int note = 0; note < 2; ++note)
        lines.append(QString::fromLatin1(notes[(page + note) % 4]));
    return lines;
}

QImage cleanListingPage(int page)
{
    QImage drawn(scanWidth, scanHeight, QImage::Format_Grayscale8);
    // A new QImage holds uninitialised pixels, so the paper has to be filled before drawing.
    drawn.fill(255);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    const QStringList lines = courseListingLines(page);
    for (int line = 0; line < lines.size(); ++line) {
        QFont font = fixtureFont(line == 0 ? printSize + 8 : printSize);
        font.setBold(line == 0);
        painter.setFont(font);
        // A blank line under the heading and before the notes.
        const int gap = line == 0 ? 0 : line > 32 ? 2 : 1;
        painter.drawText(QPointF(margin, margin + linePitch * (line + gap)), lines[line]);
    }
    return drawn;
}

QImage withScannerGrain(const QImage& drawn, const ScannerGrain& grain, int seed)
{
    const QImage greyDrawn = drawn.convertToFormat(QImage::Format_Grayscale8);
    const int width = greyDrawn.width();
    const int height = greyDrawn.height();
    std::vector<int> drawnTones(std::size_t(width) * height);
    // Copied row by row because QImage pads its scan lines to four bytes: a row of 1654 pixels
    // takes 1656.
    for (int y = 0; y < height; ++y)
        std::copy_n(greyDrawn.constScanLine(y), width, drawnTones.begin() + std::ptrdiff_t(y) * width);
    soften(drawnTones, width, height);

    // One engine feeds the light specks, the dark specks and then the noise, so the same seed
    // repeats the same grain within one standard library. Changing the number of draws in one step
    // shifts everything after it. The noise must be above 0, as the distribution requires.
    std::mt19937 random(std::uint32_t(seed * 7919 + 17));
    std::normal_distribution<double> sensor(0, grain.noise);
    // Paper a little uneven, and darker where the lid did not close at the
    // binding edge; print never quite black.
    const auto paper = [&](int x, int y) {
        const double tone = 241 + 4 * std::sin(x / 310.0) * std::cos(y / 470.0);
        // The shadow takes 45 off the grey at the left edge and fades to nothing at x = 90, so the
        // paper starts at 241 - 45 = 196 there.
        const double shadow = x < 90 ? (90 - x) * 0.5 : 0;
        return tone - shadow;
    };
    constexpr double printTone = 38;
    std::vector<double> tones(drawnTones.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Black maps to 38 and white to the paper's own tone at that spot; blurred edges fall
            // in between, so 127 on paper of 241 becomes about 139.
            const double lightness = drawnTones[std::size_t(y) * width + x] / 255.0;
            tones[std::size_t(y) * width + x] = printTone + lightness * (paper(x, y) - printTone);
        }
    }
    // The default light share on a 1654 x 2339 page gives 3094 specks. The picture needs at least
    // one pixel, since the position ranges end at width - 1 and height - 1.
    const auto specks = [&](double share, int lightest, int darkest) {
        const auto count = std::size_t(share * double(width) * height / 5);
        std::uniform_int_distribution<int> column(0, width - 1);
        std::uniform_int_distribution<int> row(0, height - 1);
        std::uniform_int_distribution<int> tone(darkest, lightest);
        std::uniform_int_distribution<int> size(1, 2);
        for (std::size_t speck = 0; speck < count; ++speck) {
            const int x0 = column(random);
            const int y0 = row(random);
            const int across = size(random);
            const int down = size(random);
            const double value = tone(random);
            // Specks are cut off at the right and bottom edges, and only ever darken: a light
            // speck of 200 over print of 38 leaves 38.
            for (int y = y0; y < std::min(height, y0 + down); ++y) {
                for (int x = x0; x < std::min(width, x0 + across); ++x)
                    tones[std::size_t(y) * width + x] = std::min(tones[std::size_t(y) * width + x], value);
            }
        }
    };
    specks(grain.lightSpecks, 215, 165);
    specks(grain.darkSpecks, 120, 50);
    QImage scan(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y) {
        uchar* line = scan.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const double value = tones[std::size_t(y) * width + x] + sensor(random);
            // Without the clamp, noise that lifts bright paper to 258 would wrap round to 2 and
            // leave a nearly black dot.
            line[x] = uchar(std::clamp(int(std::lround(value)), 0, 255));
        }
    }
    // The decoded JPEG is converted back so that both branches return the same one-byte grey
    // format.
    return grain.jpegQuality > 0 ? savedAsJpeg(scan, grain.jpegQuality).convertToFormat(QImage::Format_Grayscale8) : scan;
}

QImage scannedListingPage(int page, const ScannerGrain& grain)
{
    return withScannerGrain(cleanListingPage(page), grain, page);
}

double shareOfWordsRead(const QStringList& expected, const QString& text)
{
    // With the white space gone, a word the reader split into pieces still matches, and "PHY 131"
    // is looked up as two words in one unbroken run.
    QString joined = text;
    joined.remove(QRegularExpression(QStringLiteral("\\s")));
    int words = 0;
    int found = 0;
    qsizetype cursor = 0;
    for (const QString& line : expected) {
        for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            ++words;
            // Found near where the last word was: a word read elsewhere on
            // the page (a room number on another line) does not count.
            const qsizetype at = joined.indexOf(word, cursor);
            // The cursor moves only on a hit, so a missed word leaves the window where it was.
            // From a cursor of 40 a word at 200 counts and one at 201 does not; after a lost
            // stretch longer than that, the words behind it are missed too.
            if (at >= 0 && at - cursor <= 160) {
                ++found;
                cursor = at + word.size();
            }
        }
    }
    return words == 0 ? 1.0 : double(found) / words;
}

int wordsFound(const QStringList& expected, const QString& text)
{
    // The lookarounds keep the characters on both sides out of the match, so only the space
    // between them is removed.
    static const QRegularExpression betweenChinese(QStringLiteral("(?<=\\p{Han})\\s+(?=\\p{Han})"));
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    static const QRegularExpression punctuationAtEnds(QStringLiteral("^\\p{P}+|\\p{P}+$"));
    static const QRegularExpression chinese(QStringLiteral("\\p{Han}"));
    QString joined = text;
    joined.remove(betweenChinese);
    QStringList read;
    for (QString word : joined.split(whiteSpace, Qt::SkipEmptyParts)) {
        word.remove(punctuationAtEnds);
        if (!word.isEmpty())
            read.append(word);
    }
    int found = 0;
    for (const QString& line : expected) {
        for (QString word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // Only the ends are trimmed: "office." becomes "office" while "13:00-13:50" stays
            // whole. An expected word made up of punctuation alone becomes empty and matches
            // nothing, though wordCount still counts it.
            word.remove(punctuationAtEnds);
            const bool isChinese = word.contains(chinese);
            // Taken by reference because a match is struck out of the list itself. Only the
            // matched characters go, so the rest of a Chinese run can still serve another word.
            for (QString& candidate : read) {
                const qsizetype at = isChinese ? candidate.indexOf(word) : (candidate == word ? 0 : -1);
                if (at < 0)
                    continue;
                // Used: a placeholder no word matches.
                candidate.replace(at, word.size(), QStringLiteral("\u0001"));
                ++found;
                break;
            }
        }
    }
    return found;
}

// Splits at spaces as both scorers do, so its result can serve as the total for wordsFound.
int wordCount(const QStringList& lines)
{
    int count = 0;
    for (const QString& line : lines)
        count += int(line.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
    return count;
}

} // namespace fw::test
