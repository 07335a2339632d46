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

// The page fitted into maxSize pixels on white; a null image when the page
// cannot be drawn.
RenderedPage renderPage(const PdfDocument& document, int pageIndex, QSize maxSize);

} // namespace fw
