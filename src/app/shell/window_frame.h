#pragma once

// Where the main window opens. A run that may write the project remembers
// the window's frame; the next run takes it back, but a remembered frame is
// only a hint: the settings file may hold any numbers (a frame far larger
// than any screen, negative sizes, values whose right edge overflows), and
// the screens may have changed since.

#include <QList>
#include <QRect>
#include <QSize>
#include <optional>

class QSettings;

namespace fw {

// The frame remembered under key, when the settings hold a rectangle there.
std::optional<QRect> readSavedWindowFrame(const QSettings& settings, const QString& key);

// The frame to open with. A saved frame keeps its size and place as far as
// the screen area it lies most on allows: larger than that area it shrinks
// to it, partly off it it moves onto it. Without a saved frame, or when it
// lies on no screen area, is smaller than minimumSize or no area can hold
// minimumSize, the window takes defaultSize (within the area, never below
// minimumSize) centred on defaultArea. Areas are the screens' available
// geometries; defaultArea is the one the window would open on.
QRect restoredWindowFrame(const std::optional<QRect>& saved, const QList<QRect>& areas, const QRect& defaultArea,
                          QSize defaultSize, QSize minimumSize);

} // namespace fw
