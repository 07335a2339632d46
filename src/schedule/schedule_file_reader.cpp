#include "schedule/schedule_file_reader.h"

#include "platform/limited_child.h"
#include "platform/pdf_document.h"
#include "platform/text_recognition.h"
#include "schedule/page_recognition.h"
#include "schedule/page_rendering.h"
#include "schedule/recognized_text_items.h"
#include "schedule/schedule_error.h"
#include "schedule/text_layer_items.h"
#include "schedule/weekday_grid.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QThread>

#include <optional>
#include <vector>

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

ReadResult<JsonList> recognisedPageItems(const RenderedPage& page, int index, TextRecognizer& recognizer)
{
    return recognizeText(page.image, index, recognizer, page.dotsPerInch);
}

ReadResult<ScheduleFileReading> readPdf(QByteArray bytes, ScheduleReadMode mode)
{
    PdfDocument document;
    if (document.open(std::move(bytes)) != PdfDocument::OpenResult::Opened
        || document.pageCount() > scheduleFileMostPdfPages) {
        return makeScheduleError(ScheduleErrorCode::PdfUnreadable);
    }
    // Open, and of a size worth reading: the pages may take their time.
    endOpeningProcessorLimit(document.pageCount(), scheduleFileMostPdfPages);
    ScheduleFileReading reading;
    // Each page's items, in page order: the text layers read here, the
    // pages to recognise filled in once all are recognised.
    std::vector<std::optional<JsonList>> pageItems(size_t(document.pageCount()));
    QList<int> toRecognise;
    for (int index = 0; index < document.pageCount(); ++index) {
        if (!document.hasPage(index))
            continue;
        const auto layer = document.pageText(index);
        const bool usableLayer = layer && hasUsableTextLayer(*layer, scheduleFileMinimumLayerCharacters);
        if (usableLayer && mode != ScheduleReadMode::RecogniseEveryPage)
            reading.textLayerPages.append(index);
        if (usableLayer && mode == ScheduleReadMode::TextLayerWhereUsable) {
            JsonList items = textLayerItems(document, index, *layer);
            // Drawing the page is only worth it when there is a grid to find.
            if (looksLikeWeekdayGrid(items)) {
                const RenderedPage rendered = renderPage(document, index, schedulePageRenderSize);
                if (!rendered.image.isNull())
                    items = detectWeekdayGrid(items, rendered.image);
            }
            pageItems[size_t(index)] = std::move(items);
        } else if (usableLayer || mode != ScheduleReadMode::RecogniseTextLayerPages) {
            toRecognise.append(index);
        }
    }
    auto recognised = recognisePages(document, toRecognise, schedulePageRenderSize, scheduleRecognitionOptions(),
                                     recognisedPageItems, QThread::idealThreadCount());
    if (!recognised)
        return recognised.error();
    for (RecognisedPage& page : recognised.value().pages)
        pageItems[size_t(page.index)] = std::move(page.items);
    for (std::optional<JsonList>& items : pageItems) {
        if (items)
            reading.items.insert(reading.items.end(), items->begin(), items->end());
    }
    return reading;
}

bool tooManyPixels(QSize size)
{
    return qint64(size.width()) * qint64(size.height()) > scheduleImageMostPixels;
}

// A picture takes as much processor time as the drawn pages whose pixels
// it holds: a camera's largest frame (8000 x 6000) as ten of them.
int pagesOfPixels(QSize size)
{
    const qint64 page = qint64(schedulePageRenderSize.width()) * schedulePageRenderSize.height();
    return int((qint64(size.width()) * size.height() + page - 1) / page);
}

ReadResult<ScheduleFileReading> readPicture(QByteArray bytes)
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
    // The recogniser holds several copies of the picture, a few bytes a
    // pixel each: a picture past the most pixels is refused before anything
    // is decoded, rather than after the reader's memory ran out.
    if (reader.size().isValid() && tooManyPixels(reader.size()))
        return makeScheduleError(ScheduleErrorCode::ImageUnreadable);
    const QImage image = reader.read();
    if (image.isNull() || tooManyPixels(image.size()))
        return makeScheduleError(ScheduleErrorCode::ImageUnreadable);
    endOpeningProcessorLimit(pagesOfPixels(image.size()), scheduleFileMostPdfPages);
    TextRecognizer recognizer(scheduleRecognitionOptions());
    auto items = recognizeText(image, 0, recognizer);
    if (!items)
        return items.error();
    return ScheduleFileReading{std::move(items).value(), {}};
}

} // namespace

ReadResult<ScheduleFileReading> readScheduleFile(const QString& path, ScheduleReadMode mode)
{
    const QFileInfo file(path);
    const bool isPdf = file.suffix().toLower() == QLatin1String("pdf");
    BoundedRead read = readBoundedFile(path, FileKind::ScheduleFile);
    if (!read) {
        switch (read.refusal()) {
        case FileRefusal::Missing:
            return namedFileMissingReadError(file.fileName());
        case FileRefusal::NotPermitted:
            // Nothing of the file was seen: the file is not to blame.
            return noPermissionReadError();
        case FileRefusal::TooLarge:
            return makeScheduleError(ScheduleErrorCode::FileTooLarge);
        default:
            // A FIFO, device or folder, or a file whose reading failed: as
            // unreadable as a damaged PDF or picture, and said the same way.
            return makeScheduleError(isPdf ? ScheduleErrorCode::PdfUnreadable : ScheduleErrorCode::ImageUnreadable);
        }
    }
    if (isPdf)
        return readPdf(std::move(read).bytes(), mode);
    return readPicture(std::move(read).bytes());
}

ReadResult<JsonList> parseScheduleFile(const QString& path, ScheduleReadMode mode)
{
    auto reading = readScheduleFile(path, mode);
    if (!reading)
        return reading.error();
    return std::move(reading).value().items;
}

} // namespace fw
