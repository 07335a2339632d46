#pragma once

// Where the day timeline's labels go. Every marker stays at its own time
// (a deadline's diamond at its moment, a class's bar from its start to its
// end); its label goes into the first row where it fits whole beside or
// under the marker, else where most of it fits, cut for display but never
// to less than the mark's shortest label (else it has no box). No label
// is ever placed over another label or marker of its row. Pure: the rows
// are handed in in the order the page lists the items.

#include <QList>

namespace fw {

// One item on the rail, in points from the rail's leading edge.
struct TimelineMark {
    double start = 0.0;      // the marker's leading edge
    double end = 0.0;        // its trailing edge
    double labelWidth = 0.0; // what the whole label needs
    // The narrowest room a cut label is drawn in (its time and "…"): a
    // label that would show less ("23…", "…") shows none, and reads whole
    // in the tooltip and the accessible name.
    double shortestLabel = 0.0;
};

// Where an item's label goes: its row, and its box (width 0: no room at
// all, the label only in the tooltip and the accessible name).
struct TimelineLabelSpot {
    int row = 0;
    double x = 0.0;
    double width = 0.0;
    bool cut = false;
};

enum class TimelineLabelSide {
    Beside, // a deadline: the label to the right of its diamond, or to its left
    Under,  // a class: the label under its bar, from the bar's start or moved left to end at the rail's end
};

// A line drawn across every row (the marker for now), from `from` to `to`
// points: labels keep clear of it, markers may stand on it.
struct TimelineCrossing {
    double from = 0.0;
    double to = 0.0;
};

// `rows` rows are tried from the item's own row (items alternate between
// them, as the rail draws them); `gap` keeps neighbours apart.
QList<TimelineLabelSpot> placeTimelineLabels(const QList<TimelineMark>& marks, double railWidth, int rows,
                                             TimelineLabelSide side, double gap,
                                             const QList<TimelineCrossing>& crossings = {});

} // namespace fw
