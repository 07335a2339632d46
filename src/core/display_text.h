#pragma once

// What a view may lay out of a value read from a document. A wrapping
// label lays out every character it is given, so a text of megabytes (or a
// list of a hundred thousand rows) stops the window for minutes. Views are
// handed the value cut to these bounds; the document keeps it whole.

#include <QList>
#include <QString>
#include <QStringList>

namespace fw {

// Characters (grapheme clusters) of one text a view shows: several
// paragraphs of a real note, far below what stalls a layout.
inline constexpr int kDisplayTextLimit = 2000;

// Rows of one list that a view built as a column (not a scrolling list
// view) shows.
inline constexpr int kDisplayRowLimit = 200;

// The text cut after `limit` characters, the cut marked with "…"; the text
// itself when it is not longer. Costs no more than the part it keeps, so a
// text of megabytes is cut as fast as a short one.
QString displayText(const QString& text, int limit = kDisplayTextLimit);

// Each text of the list cut for display, and no more than `rows` of them.
QStringList displayLines(const QStringList& lines, int rows = kDisplayRowLimit, int limit = kDisplayTextLimit);

// The first `rows` entries of a list.
template <typename T>
QList<T> displayRows(const QList<T>& list, int rows = kDisplayRowLimit)
{
    return list.size() <= rows ? list : list.first(rows);
}

} // namespace fw
