#pragma once

// What a read of a timetable picture or PDF gives the import: how it is
// asked for and what comes back. The reader is the schedule module's
// (schedule_file_reader.h); the import asks for it through the store's
// services, so the two share these types here.

#include "core/json_document.h"

#include <QList>

namespace fw {

enum class ScheduleReadMode {
    // A PDF page's text layer where it is usable, recognition otherwise.
    TextLayerWhereUsable = 0,
    // Every PDF page recognised from its rendering, text layer or not.
    RecogniseEveryPage = 1,
    // Only the pages that the first mode reads from their text layer, each
    // recognised from its rendering instead: the other pages the first mode
    // has recognised already, and would recognise the same way again.
    RecogniseTextLayerPages = 2,
};

struct ScheduleFileReading {
    // Positioned text items of all pages read, in page order.
    JsonList items;
    // The pages (from 0) with a usable text layer: read from it by
    // TextLayerWhereUsable, recognised in its place by
    // RecogniseTextLayerPages; none for a picture or RecogniseEveryPage.
    QList<int> textLayerPages;
};

// The lines of a PDF whose pages with a text layer were read again from
// their pictures: the first reading's items of every other page and the
// second reading's items, in page order.
JsonList withPagesReadAgain(const ScheduleFileReading& first, const ScheduleFileReading& again);

} // namespace fw
