#pragma once

// A PDF page drawn for recognition or colour-block search, with the
// resolution the recogniser should assume.

#include <QImage>
#include <QSize>

namespace fw {

class PdfDocument;

struct RenderedPage {
    QImage image;
    int dotsPerInch = 0;
};

// Past this resolution the recogniser reads no better (print is sharp at
// 300 dots per inch, its own optimum), only slower.
inline constexpr int recognitionMostDotsPerInch = 300;

// The page fitted into maxSize pixels on white, yet no finer than
// recognitionMostDotsPerInch; a null image when the page cannot be drawn.
RenderedPage renderPage(const PdfDocument& document, int pageIndex, QSize maxSize);

} // namespace fw
