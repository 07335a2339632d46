#include "schedule/schedule_file_reader.h"

#include "platform/limited_child.h"
#include "platform/pdf_document.h"
#include "platform/text_recognition.h"
#include "schedule/page_rendering.h"
#include "schedule/recognized_text_items.h"
#include "schedule/schedule_error.h"
#include "schedule/text_layer_items.h"
#include "schedule/weekday_grid.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

namespace fw {

namespace {

const QSize schedulePageRenderSize(2000, 2600);
constexpr int pictureAllocationLimitMegabytes = 256;

// Timetable tokens are codes, rooms and times that a dictionary would
// "correct" into words, so recognition here leaves words as seen.
RecognitionOptions scheduleRecognitionOptions()
{
    RecognitionOptions options;
    options.languageCorrection = false;
    return options;
}

ReadResult<JsonList> readPdf(QByteArray bytes, ScheduleReadMode mode)
{
    PdfDocument document;
    if (document.open(std::move(bytes)) != PdfDocument::OpenResult::Opened
        || document.pageCount() > scheduleFileMostPdfPages) {
        return makeScheduleError(ScheduleErrorCode::PdfUnreadable);
    }
    // Open, and of a size worth reading: the pages may take their time.
    endOpeningProcessorLimit();
    TextRecognizer recognizer(scheduleRecognitionOptions());
    JsonList items;
    for (int index = 0; index < document.pageCount(); ++index) {
        if (!document.hasPage(index))
            continue;
        const auto layer = document.pageText(index);
        if (mode == ScheduleReadMode::TextLayerWhereUsable && layer
            && hasUsableTextLayer(*layer, scheduleFileMinimumLayerCharacters)) {
            JsonList pageItems = textLayerItems(document, index, *layer);
            // Drawing the page is only worth it when there is a grid to find.
            if (looksLikeWeekdayGrid(pageItems)) {
                const RenderedPage rendered = renderPage(document, index, schedulePageRenderSize);
                if (!rendered.image.isNull())
                    pageItems = detectWeekdayGrid(pageItems, rendered.image);
            }
            items.insert(items.end(), pageItems.begin(), pageItems.end());
            continue;
        }
        const RenderedPage rendered = renderPage(document, index, schedulePageRenderSize);
        if (rendered.image.isNull())
            continue;
        auto recognised = recognizeText(rendered.image, index, recognizer, rendered.dotsPerInch);
        if (!recognised)
            return recognised.error();
        items.insert(items.end(), recognised.value().begin(), recognised.value().end());
    }
    return items;
}

ReadResult<JsonList> readPicture(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // What the bytes are decides, not the name: a PDF renamed .png is refused.
    reader.setDecideFormatFromContent(true);
    // A small file can claim a huge picture; the reader refuses to decode
    // one that would need more memory than this (Qt's own default, stated
    // here so it stays).
    reader.setAllocationLimit(pictureAllocationLimitMegabytes);
    const QImage image = reader.read();
    if (image.isNull())
        return makeScheduleError(ScheduleErrorCode::ImageUnreadable);
    endOpeningProcessorLimit();
    TextRecognizer recognizer(scheduleRecognitionOptions());
    return recognizeText(image, 0, recognizer);
}

} // namespace

ReadResult<JsonList> parseScheduleFile(const QString& path, ScheduleReadMode mode)
{
    const QFileInfo file(path);
    const bool isPdf = file.suffix().toLower() == QLatin1String("pdf");
    BoundedRead read = readBoundedFile(path, FileKind::ScheduleFile);
    if (!read) {
        switch (read.refusal()) {
        case FileRefusal::Missing:
            return namedFileMissingReadError(file.fileName());
        case FileRefusal::TooLarge:
            return makeScheduleError(ScheduleErrorCode::FileTooLarge);
        default:
            // A FIFO, device or folder, or a file that cannot be read: as
            // unreadable as a damaged PDF or picture, and said the same way.
            return makeScheduleError(isPdf ? ScheduleErrorCode::PdfUnreadable : ScheduleErrorCode::ImageUnreadable);
        }
    }
    if (isPdf)
        return readPdf(std::move(read).bytes(), mode);
    return readPicture(std::move(read).bytes());
}

} // namespace fw
