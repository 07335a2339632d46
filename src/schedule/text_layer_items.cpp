/*
 * Judges whether a page's text layer holds enough characters, and turns its tokens into boxed
 * items measured as fractions of the page.
 */
#include "schedule/text_layer_items.h"

#include "platform/pdf_document.h"
#include "schedule/text_matches.h"

#include <QTextBoundaryFinder>

namespace fw {

bool hasUsableTextLayer(const QString& pageText, int minimumCharacters)
{
    const QString trimmed = pageText.trimmed();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    int count = 0;
    // Counting stops at the minimum. Empty text has no boundary to find, so it gives false even
    // for a minimum of 0.
    while (graphemes.toNextBoundary() != -1) {
        if (++count >= minimumCharacters)
            return true;
    }
    return false;
}

JsonList textLayerItems(const PdfDocument& document, int pageIndex, const QString& pageText)
{
    JsonList items;
    const QSizeF page = document.pageSize(pageIndex);
    // Guards the divisions below against a page without width or height.
    if (page.isEmpty())
        return items;
    for (const TextMatch& token : textTokens(pageText)) {
        const auto run = document.textRun(pageIndex, token.start, token.length);
        if (!run || run->text.isEmpty())
            continue;
        const QRectF& box = run->bounds;
        // x and y are the box's centre: a box from 100 to 200 on a page 500 wide gives x 0.3 and
        // width 0.2.
        items.push_back(Json{
            {"text", run->text.toStdString()},
            {"x", box.center().x() / page.width()},
            {"y", box.center().y() / page.height()},
            {"width", box.width() / page.width()},
            {"height", box.height() / page.height()},
            {"confidence", 1},
            {"page", pageIndex},
        });
    }
    return items;
}

} // namespace fw
