#pragma once

// Course material as an office scanner gives it: typed pages on off-white
// paper, drawn at 200 dots per inch and then spoiled the way a scanner
// spoils them (soft print, uneven paper, sensor grain, dust, JPEG), the
// pictures a student's PDF of a scanned handout holds. Needs a
// QGuiApplication (fonts).

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace fw::test {

// The lines a page of the listing prints, the heading first: course codes,
// sections, weekdays, times and rooms ("PHY 131 LEC0101 Tuesday
// 13:00-13:50 Room BA 1123"), and a few lines of notes. `page` varies them.
QStringList courseListingLines(int page);

struct ScannerGrain {
    // The sensor's noise, as the standard deviation of a pixel's grey.
    double noise = 7;
    // Share of the page under specks of paper fibre and dust, light grey.
    double lightSpecks = 0.004;
    // Share of the page under dark specks of dust.
    double darkSpecks = 0.0002;
    // The JPEG quality the scanner stores the page at; 0 keeps it lossless.
    int jpegQuality = 70;
};

// A drawn page (greyscale or colour, white or tinted paper) as a
// greyscale scanner gives it back; `seed` varies the grain.
QImage withScannerGrain(const QImage& drawn, const ScannerGrain& grain, int seed);

// One A4 page (1654 x 2339 pixels, greyscale) of the listing, scanned.
QImage scannedListingPage(int page, const ScannerGrain& grain = {});

// The same page as drawn, before the scanner: for comparison.
QImage cleanListingPage(int page);

// The share of the words of `expected` (split at white space) found in
// `text` in their order, each soon after the one before (white space
// aside, so Chinese read with spaces between its characters counts): 1
// when every word was read.
double shareOfWordsRead(const QStringList& expected, const QString& text);

// How many of the words of `expected` (split at white space) are found in
// `text` in any order (a table read column by column, a box beside its
// column), each word read used once: a Latin word as a whole word,
// punctuation at its ends aside; a Chinese one anywhere in a run of
// Chinese, read with spaces between its characters or not.
int wordsFound(const QStringList& expected, const QString& text);
// How many words `lines` hold.
int wordCount(const QStringList& lines);

} // namespace fw::test
