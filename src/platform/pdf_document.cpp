#include "platform/pdf_document.h"

#include "platform/pdf_page_tree.h"
#include "platform/pdf_cross_reference_chain.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <cmath>

namespace fw {

PdfDocument::PdfDocument() = default;
PdfDocument::~PdfDocument() = default;

PdfDocument::OpenResult PdfDocument::open(const QString& path, FileKind kind)
{
    BoundedRead file = readBoundedFile(path, kind);
    // A refused file opens as no bytes at all, which is Unreadable.
    return open(file ? std::move(file).bytes() : QByteArray());
}

PdfDocument::OpenResult PdfDocument::open(QByteArray bytes)
{
    m_document.reset();
    m_buffer.reset();
    m_bytes = std::move(bytes);
    m_open = false;
    m_locked = false;
    // Readers accept the header anywhere in the first kilobyte.
    if (!m_bytes.left(1024).contains("%PDF-"))
        return OpenResult::Unreadable;
    // A cross-reference that swells the readers, or updates so many that
    // the library's opening never ends.
    if (!crossReferenceChainWithinBounds(m_bytes))
        return OpenResult::Unreadable;
    // The library would spin for good on a looping tree or one deeper than
    // it follows, or count no pages.
    // A locked file's tree cannot be seen; the library reports it as locked.
    if (checkPdfPageTree(m_bytes) == PdfPageTree::Broken)
        return OpenResult::Unreadable;
    m_buffer = std::make_unique<QBuffer>(&m_bytes);
    m_buffer->open(QIODevice::ReadOnly);
    m_document = std::make_unique<QPdfDocument>();
    // A random-access device loads synchronously: the result is final on return.
    m_document->load(m_buffer.get());
    switch (m_document->error()) {
    case QPdfDocument::Error::None:
        // QtPdf gives a well-formed document without pages the status
        // Error but no error: it opened, it just has nothing to read.
        m_open = true;
        return OpenResult::Opened;
    case QPdfDocument::Error::IncorrectPassword:
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        // The file is a PDF, but its pages stay encrypted without a password.
        m_open = true;
        m_locked = true;
        return OpenResult::Locked;
    default:
        return OpenResult::Unreadable;
    }
}

int PdfDocument::pageCount() const
{
    if (!m_open || m_locked)
        return 0;
    return m_document->pageCount();
}

QSizeF PdfDocument::pageSize(int index) const
{
    if (!hasPage(index))
        return {};
    return m_document->pagePointSize(index);
}

std::optional<QString> PdfDocument::pageText(int index) const
{
    if (!hasPage(index))
        return std::nullopt;
    const QPdfSelection all = m_document->getAllText(index);
    if (!all.isValid())
        return std::nullopt;
    return all.text();
}

std::optional<PdfDocument::TextRun> PdfDocument::textRun(int index, int start, int length) const
{
    if (!hasPage(index) || start < 0 || length <= 0)
        return std::nullopt;
    const QPdfSelection selection = m_document->getSelectionAtIndex(index, start, length);
    if (!selection.isValid())
        return std::nullopt;
    const QRectF box = selection.boundingRectangle();
    if (box.isNull())
        return std::nullopt;
    // QtPdf measures from the top-left corner; PDF pages from the bottom-left.
    const qreal pageHeight = m_document->pagePointSize(index).height();
    const QRectF flipped(box.x(), pageHeight - box.y() - box.height(), box.width(), box.height());
    return TextRun{selection.text(), flipped};
}

QImage PdfDocument::renderFitted(int index, QSize maxSize) const
{
    const QSizeF points = pageSize(index);
    if (points.isEmpty() || maxSize.isEmpty())
        return {};
    const qreal scale = std::min(maxSize.width() / points.width(), maxSize.height() / points.height());
    const QSize pixels(std::max(1, int(std::lround(points.width() * scale))),
                       std::max(1, int(std::lround(points.height() * scale))));
    const QImage drawn = m_document->render(index, pixels);
    if (drawn.isNull())
        return {};
    // QtPdf leaves the paper transparent; recognition and colour detection
    // expect the page as printed, on white.
    QImage page(drawn.size(), QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.drawImage(0, 0, drawn);
    painter.end();
    return page;
}

} // namespace fw
