#pragma once

// Pages of course material as students' PDFs bring them when they have no
// text layer: slides exported as pictures in a theme's colours, syllabus
// pages with headings on coloured bands, tables with a grey header row,
// pages photographed in dim light or photocopied grey, small Chinese print
// beside a tinted box, lines marked with a highlighter. Each comes with the
// same print drawn clean (black on white, in the same places) to compare
// what is read from it. Needs a QGuiApplication (fonts).

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

namespace fw::test {

struct CoursePrint {
    QString text;
    // The start of its baseline, in pixels from the top left.
    QPointF baseline;
    int pixelSize = 30;
    bool bold = false;
    QColor ink = Qt::black;
    // Underlined, as a link is.
    bool underline = false;
};

struct CourseFill {
    QRectF rect;
    QColor colour;
    // Laid over the print as a highlighter's ink is (multiplied), rather
    // than under it as a printed box is.
    bool overPrint = false;
};

struct CoursePage {
    const char* name = "";
    // The picture's size in pixels, and the PDF page it fills, in points.
    QSize pixels;
    QSizeF points;
    QColor paper = Qt::white;
    QList<CourseFill> fills;
    QList<CoursePrint> print;
    // What the camera, copier or export does to the drawn page; nothing
    // keeps it as drawn.
    std::function<QImage(const QImage&)> spoil;
};

// The page as it comes.
QImage drawnCoursePage(const CoursePage& page);
// The same print, black on white paper, without fills or spoiling.
QImage cleanCoursePage(const CoursePage& page);
// The page's print, one entry per line drawn, in reading order.
QStringList coursePageLines(const CoursePage& page);
// The same page with its fills and print moved right by `dx` and down by
// `dy` pixels, as another template's margins place them.
CoursePage movedCoursePage(const CoursePage& page, qreal dx, qreal dy);

// Slides of 1920 x 1080 pixels on a 960 x 540 point page: a bold white
// title and two white lines (one of them Chinese) on the theme colour.
CoursePage slide(const char* name, const QColor& background);
// An A4 syllabus page at 200 dots per inch (30-pixel print, about 11
// points): its title, a white heading on a band `bandHeight` pixels high
// of `band`, its top `bandTop` pixels down the page, and the body under it.
CoursePage bandHeadingPage(const char* name, const QColor& band, int bandHeight, int bandTop = 330);
// An A4 page at 200 dots per inch holding a course's schedule, 13 weeks
// in 5 columns sized to their content: the header row white on grey, the
// weeks on rows banded in two light greys.
CoursePage greyHeaderTablePage();
// A printed page photographed in dim light: paper about 100 of 255, print
// about 25, darker towards the corners, with the camera's noise, stored as
// JPEG; 150 dots per inch.
CoursePage dimPhotographPage();
// A photocopy on grey: paper about 190, print about 60, toner specks and
// the copier's grain; 200 dots per inch.
CoursePage greyPhotocopyPage();
// Small Chinese print (about 8 points at 200 dots per inch) in a column
// beside a light tinted box that holds a note of its own.
CoursePage chinesePrintBesideTintPage();
// Black print with a yellow and a pink highlighter stripe over two of its
// lines; 200 dots per inch.
CoursePage highlightedPage();

// Black body print with a grey figure caption (#AAAAAA) under it and a
// lighter "last updated" footnote (#BBBBBB); A4 at 200 dots per inch.
CoursePage greyCaptionPage();
// A red callout band with its white warning, a grey (#999999) note beside
// it and black print around; A4 at 200 dots per inch.
CoursePage greyNoteBesideCalloutPage();
// A light blue tinted box holding a grey note, black print around it.
CoursePage greyPrintInTintPage();
// Black print with a blue underlined link (#0563C1) and a red (#C00000)
// warning among its lines, as a word processor's theme colours them.
CoursePage colouredPrintPage();
// A table ruled in light grey (#BFBFBF), black print in its cells.
CoursePage lightlyRuledTablePage();

// A handout printed in two columns side by side, ten lines each, their
// lines level with each other; A4 at 200 dots per inch.
CoursePage twoColumnPage();

// Every page above but the two columns, the slides in four theme colours
// and the band heading in three, 60 pixels high.
QList<CoursePage> coursePagesAsTheyCome();

// Headings on bands hardly higher than their print (44, 48 and 52 pixels
// for 30-pixel print), as syllabus templates draw them, in the three theme
// colours.
QList<CoursePage> thinBandHeadingPages();

} // namespace fw::test
