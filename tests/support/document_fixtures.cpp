#include "support/document_fixtures.h"

#include <QFile>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>

namespace fw::test {

namespace {

QFont fixtureFont(int pixelSize)
{
    // DejaVu Sans for Latin letters and digits, with Qt falling back to Noto
    // Sans CJK for Chinese: QPdfWriter writes Noto's digits with a broken
    // Unicode map, so their text layer would not read back as digits.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

void drawTexts(QPainter& painter, const QList<PlacedText>& texts)
{
    painter.setPen(Qt::black);
    for (const PlacedText& text : texts) {
        painter.setFont(fixtureFont(text.pixelSize));
        painter.drawText(text.position, text.text);
    }
}

bool writePdf(const QString& path, int pageCount, const std::function<void(QPainter&, int)>& draw)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (int page = 0; page < pageCount; ++page) {
        if (page > 0)
            writer.newPage();
        draw(painter, page);
    }
    return painter.end();
}

bool writeTextPdf(const QString& path, const QList<QList<PlacedText>>& pages)
{
    return writePdf(path, int(pages.size()), [&](QPainter& painter, int page) { drawTexts(painter, pages[page]); });
}

bool writeImagePdf(const QString& path, const QImage& picture, const QList<PlacedText>& textLayer)
{
    return writePdf(path, 1, [&](QPainter& painter, int) {
        painter.drawImage(QRectF(0, 0, pdfPageWidth, pdfPageHeight), picture);
        drawTexts(painter, textLayer);
    });
}

QImage textPicture(QSize size, const QList<PlacedText>& texts)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    drawTexts(painter, texts);
    return picture;
}

QImage timetablePicture(QSize size, const QList<PlacedText>& headers, const QList<TimetableBlock>& blocks)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    drawTexts(painter, headers);
    for (const TimetableBlock& block : blocks) {
        painter.fillRect(block.rect, block.colour);
        QList<PlacedText> lines;
        for (qsizetype i = 0; i < block.lines.size(); ++i)
            lines.append({block.lines[i], QPointF(block.rect.left() + 12, block.rect.top() + 40 + 40 * i), 26});
        drawTexts(painter, lines);
    }
    return picture;
}

bool hasQpdf()
{
    return !QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty();
}

bool lockPdf(const QString& source, const QString& destination)
{
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QStringLiteral("user-secret"),
                                        QStringLiteral("owner-secret"), QStringLiteral("256"), QStringLiteral("--"),
                                        source, destination});
    return qpdf.waitForFinished(60000) && qpdf.exitStatus() == QProcess::NormalExit && qpdf.exitCode() == 0;
}

bool writeEmptyPdf(const QString& path)
{
    // The smallest well-formed PDF with an empty page tree.
    QByteArray body = "%PDF-1.4\n";
    QList<int> offsets;
    offsets.append(int(body.size()));
    body += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    offsets.append(int(body.size()));
    body += "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
    const int xref = int(body.size());
    body += "xref\n0 3\n0000000000 65535 f \n";
    for (int offset : offsets)
        body += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    body += "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(body) == body.size();
}

} // namespace fw::test
