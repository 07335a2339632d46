#include "schedule/page_rendering.h"

#include "platform/pdf_document.h"

#include <cmath>

namespace fw {

RenderedPage renderPage(const PdfDocument& document, int pageIndex, QSize maxSize)
{
    RenderedPage rendered;
    const QSizeF points = document.pageSize(pageIndex);
    // A page smaller than the size asked for (an A5 or index-card page)
    // would be drawn finer than recognition needs, at a cost of time and
    // memory for every pixel.
    const qreal finest = recognitionMostDotsPerInch / 72.0;
    const QSize atMost(int(std::ceil(points.width() * finest)), int(std::ceil(points.height() * finest)));
    rendered.image = document.renderFitted(pageIndex, points.isEmpty() ? maxSize : maxSize.boundedTo(atMost));
    if (!rendered.image.isNull() && points.width() > 0)
        rendered.dotsPerInch = int(std::lround(72.0 * rendered.image.width() / points.width()));
    return rendered;
}

} // namespace fw
