#pragma once

// Pages of one PDF recognised on several threads at once.
//
// Recognition is nearly all the time a scanned document takes. One
// recogniser keeps one core busy (the reading child runs Tesseract's
// OpenMP steps on the calling thread: a team of threads costs about three
// times the processor time for the same page), so each core recognises a
// page of its own. The pages are drawn one after another on the calling
// thread, which owns the document, and handed to the workers; no more
// pages wait drawn than there are workers, so the pictures held stay
// bounded by the number of workers.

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

// The pages (indexes into document, in the order given) drawn fitted into
// renderSize and recognised by `recognise` on up to `workers` threads, each
// with a recogniser of its own made with `options`. One entry per page that
// could be drawn, in the order given; a page that cannot be drawn
// contributes nothing. A failure ends the read: no page is drawn after it
// is known, and the failure of the first failing page in the order given
// is returned.
ReadResult<QList<RecognisedPage>> recognisePages(const PdfDocument& document, const QList<int>& pages,
                                                 QSize renderSize, const RecognitionOptions& options,
                                                 const PageRecognition& recognise, int workers);

// Address space one worker takes while it recognises a page of the
// readers' largest rendering (2200 x 3000): its recogniser's models and
// working memory, its thread's stack, the page's pictures and one drawn
// page waiting for it. Measured at about 110 MB; the rest is margin.
inline constexpr std::uint64_t recognitionWorkerBytes = std::uint64_t(192) * 1024 * 1024;

// How many pages to recognise at once in this process: one per core it may
// run on, no more than there are pages, and no more than the address space
// left under its limit holds besides the drawing thread's share; always
// at least one.
int recognitionWorkers(int pages);
// The rule behind it, for a machine of `cores` cores with addressSpaceLeft
// bytes left under the limit (nothing: no limit).
int recognitionWorkers(int pages, int cores, std::optional<std::uint64_t> addressSpaceLeft);

} // namespace fw
