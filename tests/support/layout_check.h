#pragma once

// What a student would see as a broken layout: a text cut off without an
// ellipsis or cut by one to a stub ("23…", "! 1…"), a text past the edge of
// the window where no scrolling reaches it, or two texts drawn over each
// other. Checked over everything a window shows at once, layer by layer
// (the page, each open sheet or pop-up), counting only what lies inside
// the views that clip it.

#include <QQuickWindow>
#include <QStringList>

namespace fw::test {

// One line per problem, naming the texts; empty when the layout is sound.
QStringList layoutProblems(QQuickWindow* window);

// The shown texts of `scope` (itself included) that are shortened, by an
// ellipsis or otherwise: for a fixed label that has room to wrap or to take
// its width, where even a readable "Preparation requir…" is a fault.
QStringList shortenedTexts(QQuickItem* scope);

} // namespace fw::test
