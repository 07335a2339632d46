#pragma once

// Pages of one PDF recognised on several threads at once.
//
// Recognition is nearly all the time a scanned document takes. One
// recogniser keeps one core busy (the reading child runs Tesseract's
// OpenMP steps on the calling thread: a team of threads costs about three
// times the processor time for the same page), so each core recognises a
// page of its own, as far as the memory allows. The pages are drawn one
// after another on the calling thread, which owns the document, and handed
// to the workers; no more pages wait drawn than there are workers, so the
// pictures held stay bounded by the number of workers.
//
// The reading child's address-space limit is the same on every machine
// (limited_reading.h): the workers share what it leaves once the document
// is open and its first page drawn, and never raise it. A document whose
// drawing leaves room for no more than one worker is read by one, as a
// single reader reads it; a page that needs more than the limit leaves
// ends the read as any allocation refused there does (the reading child
// says it held too much).

#include "core/json_document.h"
#include "platform/read_error.h"
#include "platform/text_recognition.h"
#include "schedule/page_rendering.h"

#include <QList>
#include <QSize>

#include <cstdint>
#include <functional>
#include <optional>

namespace fw {

class PdfDocument;

// What one drawn page gives: its items, or the recogniser's failure.
using PageRecognition =
    std::function<ReadResult<JsonList>(const RenderedPage& page, int pageIndex, TextRecognizer& recognizer)>;

struct RecognisedPage {
    int index = 0;
    JsonList items;
};

struct RecognisedPages {
    // One entry per page that could be drawn, in the order given.
    QList<RecognisedPage> pages;
    // How many pages were recognised at once, as recognitionWorkers() gave
    // it once the first page was drawn (0 when no page could be drawn).
    int workers = 0;
};

// The pages (indexes into document, in the order given) drawn fitted into
// renderSize and recognised by `recognise`, each worker thread with a
// recogniser of its own made with `options`: as many at once as
// recognitionWorkers() allows once the first page is drawn, for
// `mostWorkers` cores. A page that cannot be drawn contributes nothing. A
// failure ends the read: no page is drawn after it is known, and the
// failure of the first failing page in the order given is returned.
ReadResult<RecognisedPages> recognisePages(const PdfDocument& document, const QList<int>& pages, QSize renderSize,
                                           const RecognitionOptions& options, const PageRecognition& recognise,
                                           int mostWorkers);

// Address space one worker takes while it recognises a page of the
// readers' largest rendering (2200 x 3000): its recogniser's models and
// working memory, its thread's stack, the page's pictures and one drawn
// page waiting for it. Measured at about 160 MiB for dense scanned pages
// (a hundred printed rows each), four workers at once; the rest is margin.
inline constexpr std::uint64_t recognitionWorkerBytes = std::uint64_t(192) * 1024 * 1024;

// How many pages to recognise at once beside the thread that draws them:
// one per core (`cores`), no more than there are pages, and no more than
// addressSpaceLeft holds at recognitionWorkerBytes each; always at least
// one, which is how a single reader reads. addressSpaceLeft is the room
// the process's limit leaves beside the most it has held so far (the
// document, the drawing of a page, the calling thread); nothing when there
// is no limit.
int recognitionWorkers(int pages, int cores, std::optional<std::uint64_t> addressSpaceLeft);

// The room left under this process's address-space limit beside the most
// address space it has held so far; nothing when it has no limit, none
// when the system does not say how much it has held.
std::optional<std::uint64_t> addressSpaceLeftBesidePeak();

} // namespace fw
