#pragma once

// A week of courses drawn the way student portals draw their week view: a
// table with one-pixel grid lines whose course blocks fill their cells,
// Material mid-tone blocks with dark print, dark blocks with white print,
// pale blocks, a bold course code over the section, the time and the room,
// at the pixel sizes a browser uses, on a light page or in a dark theme.
// Needs a QGuiApplication (fonts).

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

namespace fw::test {

struct PortalEntry {
    QString code;
    QString section;
    // As printed, e.g. "10:00 - 11:00".
    QString time;
    QString room;
    QColor fill;
    QColor ink;
    // Day column 0 … 4 and the hours the block spans, 9 … 14.
    int day = 0;
    int start = 9;
    int end = 10;
};

enum class PortalTheme { Light, Dark };

struct PortalWeek {
    QImage image;
    QList<PortalEntry> entries;
    // Each entry's block in pixels from the top left, in entry order.
    QList<QRect> blocks;
};

// 1000 x 560 pixels: Monday to Friday across the top, 9:00 to 14:00 down
// the side, seven courses.
PortalWeek portalWeek(PortalTheme theme);

// The picture as a phone or a web upload keeps it: JPEG at this quality.
QImage asJpeg(const QImage& picture, int quality);

} // namespace fw::test
