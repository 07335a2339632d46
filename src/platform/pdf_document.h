#pragma once

// A PDF file opened for reading its pages: page count, locked state, the
// text layer with the positions of its characters, and renderings.
//
// Works without an application object: QtPdf's reading and rendering need
// neither a QGuiApplication nor a QCoreApplication, so the command-line
// readers can use it before any exists. One document belongs to one thread
// at a time.

#include "platform/bounded_file.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>

class QBuffer;
class QPdfDocument;

namespace fw {

class PdfDocument {
public:
    enum class OpenResult {
        Opened,
        // Encrypted and not opened with an empty password (or with an
        // encryption QtPdf cannot handle): the pages cannot be read.
        Locked,
        // Missing, not a PDF or damaged beyond reading (a page tree that
        // loops or nests deeper than the library follows, more updates
        // than the library opens in reasonable time).
        Unreadable,
    };

    // A run of the page text with the box around its characters, in points
    // from the bottom-left corner of the page (the PDF's own orientation).
    struct TextRun {
        QString text;
        QRectF bounds;
    };

    PdfDocument();
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // Reads the file through the bounded reader under the rules of kind
    // (a FIFO, device or oversized file is Unreadable, never waited on),
    // then opens its bytes.
    OpenResult open(const QString& path, FileKind kind = FileKind::CourseMaterialPDF);
    // Opens a PDF held in memory. Bytes without the PDF header ("%PDF-" in
    // the first kilobyte) are Unreadable before QtPdf sees them: QtPdf would
    // take an empty file for a document without pages.
    OpenResult open(QByteArray bytes);
    bool isOpen() const { return m_open; }
    bool isLocked() const { return m_locked; }
    // 0 unless the document is open and unlocked.
    int pageCount() const;
    bool hasPage(int index) const { return index >= 0 && index < pageCount(); }

    // The page's size in points; empty for a page that does not exist.
    QSizeF pageSize(int index) const;
    // The whole text layer of the page in reading order; nothing when the
    // page has no text layer or does not exist. Indexes into this text are
    // the ones textRun() takes.
    std::optional<QString> pageText(int index) const;
    // The characters [start, start + length) of the page text with their
    // bounding box; nothing when the range is outside the text or has no box.
    std::optional<TextRun> textRun(int index, int start, int length) const;
    // The page drawn on white, scaled to fit inside maxSize pixels with its
    // proportions kept (so a position as a fraction of the image is the same
    // fraction of the page). A null image when the page does not exist or
    // cannot be drawn.
    QImage renderFitted(int index, QSize maxSize) const;

private:
    // The document reads from the buffer, so it is declared (and destroyed) after it.
    QByteArray m_bytes;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QPdfDocument> m_document;
    bool m_open = false;
    bool m_locked = false;
};

} // namespace fw
