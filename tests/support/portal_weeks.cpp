/*
 * Paints a made-up week of courses into an image and returns it with the entries and their pixel
 * rectangles, so a reader of such pictures can be compared with what was really drawn. Everything
 * is placed by dayLeft and hourTop, which turn a day and an hour into pixels. The dark theme
 * reuses the light week's courses and changes colours only. asJpeg then adds compression losses to
 * a picture.
 */
#include "support/portal_weeks.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>

namespace fw::test {

namespace {

// The sizes fit together: 100 + 5 × 180 is the width of 1000, and 40 + 5 × 104 is the height of
// 560. Changing one means changing the others.
constexpr int weekWidth = 1000;
constexpr int weekHeight = 560;
constexpr int headerHeight = 40;
constexpr int timeColumnWidth = 100;
constexpr int dayWidth = 180;
constexpr int hourHeight = 104;

int dayLeft(int day)
{
    return timeColumnWidth + day * dayWidth;
}

// Hours count from 9, the first row: 9 gives 40, just under the header, and 11 gives 248.
int hourTop(int hour)
{
    return headerHeight + (hour - 9) * hourHeight;
}

// Linux browsers draw a page asking for Roboto, Arial or Helvetica in
// DejaVu Sans unless those are installed.
QFont portalFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

const QColor darkInk(0x21, 0x21, 0x21);

QList<PortalEntry> lightEntries()
{
    return {
        {"STA 247", "LEC0101", "9:00 - 11:00", "SS 2117", QColor(0x26, 0xA6, 0x9A), darkInk, 0, 9, 11},
        {"CHM 135", "PRA0101", "10:00 - 11:00", "LM 161", QColor(0xBA, 0x68, 0xC8), darkInk, 1, 10, 11},
        {"MAT 223", "TUT0103", "9:00-10:00", "BA 1180", QColor(0x42, 0xA5, 0xF5), darkInk, 2, 9, 10},
        {"CSC 148", "LEC0201", "11:00 - 13:00", "MP 102", QColor(0x66, 0xBB, 0x6A), darkInk, 3, 11, 13},
        // A letter O before the digits of a code stays a letter.
        {"ECO101H1", "LEC5101", "12:00 - 14:00", "MS 2158", QColor(0x39, 0x49, 0xAB), Qt::white, 4, 12, 14},
        {"PSY 100", "TUT0301", "12:00-13:00", "SS 1069", QColor(0x8E, 0x24, 0xAA), Qt::white, 0, 12, 13},
        {"HIS 109", "LEC0101", "11:00 - 13:00", "UC 52", QColor(0xE3, 0xF2, 0xFD), QColor(0x37, 0x47, 0x4F), 2, 11,
         13},
    };
}

// Entries are changed by position, so this depends on the order in lightEntries. The two at 4 and
// 5 keep their white print.
QList<PortalEntry> darkEntries()
{
    QList<PortalEntry> entries = lightEntries();
    const QColor nearBlack(0x20, 0x21, 0x24);
    entries[0].ink = entries[1].ink = entries[2].ink = entries[3].ink = nearBlack;
    entries[6].fill = QColor(0x5C, 0x6B, 0xC0);
    entries[6].ink = QColor(0xF1, 0xF3, 0xF4);
    return entries;
}

QRect blockRect(const PortalEntry& entry)
{
    // Inside the cell's one-pixel borders, over the lines between the hours
    // it spans.
    return QRect(dayLeft(entry.day) + 1, hourTop(entry.start) + 1, dayWidth - 1,
                 hourTop(entry.end) - hourTop(entry.start) - 1);
}

} // namespace

PortalWeek portalWeek(PortalTheme theme)
{
    const bool dark = theme == PortalTheme::Dark;
    const QColor page = dark ? QColor(0x1E, 0x1F, 0x22) : Qt::white;
    const QColor gridLine = dark ? QColor(0x3C, 0x3F, 0x44) : QColor(0xDD, 0xDD, 0xDD);
    const QColor headerInk = dark ? QColor(0xE3, 0xE3, 0xE3) : QColor(0x3C, 0x40, 0x43);

    PortalWeek week{QImage(weekWidth, weekHeight, QImage::Format_RGB32), dark ? darkEntries() : lightEntries(), {}};
    // A new QImage holds undefined pixels until it is filled.
    week.image.fill(page);
    QPainter painter(&week.image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(gridLine);
    for (int hour = 9; hour <= 14; ++hour)
        painter.drawLine(0, hourTop(hour), weekWidth, hourTop(hour));
    for (int day = 0; day <= 5; ++day)
        painter.drawLine(dayLeft(day), 0, dayLeft(day), weekHeight);

    painter.setPen(headerInk);
    painter.setFont(portalFont(14, true));
    const char* const days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"};
    for (int day = 0; day < 5; ++day)
        painter.drawText(QRect(dayLeft(day), 0, dayWidth, headerHeight), Qt::AlignCenter, QLatin1String(days[day]));
    painter.setFont(portalFont(13, false));
    for (int hour = 9; hour < 14; ++hour)
        painter.drawText(QPoint(30, hourTop(hour) + 18), QStringLiteral("%1:00").arg(hour));

    // Blocks are painted after the grid, so a block of two hours covers the line between them. STA
    // 247, Monday 9 to 11, fills 179 x 207 pixels from (101, 41).
    for (const PortalEntry& entry : week.entries) {
        const QRect rect = blockRect(entry);
        week.blocks.append(rect);
        painter.fillRect(rect, entry.fill);
        painter.setPen(entry.ink);
        const QStringList lines{entry.code, entry.section, entry.time, entry.room};
        // Baselines lie 18 pixels apart, the last 72 below the top, so four lines fit even a
        // one-hour block, 103 pixels high.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            painter.setFont(portalFont(13, i == 0));
            painter.drawText(QPoint(rect.left() + 7, rect.top() + 18 + 18 * int(i)), lines[i]);
        }
    }
    return week;
}

// Encodes and decodes in memory. If encoding fails, the result is a null image.
QImage asJpeg(const QImage& picture, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", quality);
    return QImage::fromData(bytes, "JPG");
}

} // namespace fw::test
