#include "schedule/page_rendering.h"

#include "platform/pdf_document.h"

#include <cmath>

namespace fw {

RenderedPage renderPage(const PdfDocument& document, int pageIndex, QSize maxSize)
{
    RenderedPage rendered;
    rendered.image = document.renderFitted(pageIndex, maxSize);
    const QSizeF points = document.pageSize(pageIndex);
    if (!rendered.image.isNull() && points.width() > 0)
        rendered.dotsPerInch = int(std::lround(72.0 * rendered.image.width() / points.width()));
    return rendered;
}

} // namespace fw
