/*
 * Maps the program's symbol names to freedesktop icon names through one constant table and draws
 * those icons as single-coloured images. The icon names in the table are also the complete list of
 * what requestImage() agrees to draw, so a new row widens the lookup and the provider together. A
 * request is clamped in size, checked against the table, drawn from the theme or the bundled SVG,
 * and tinted last.
 */
#include "symbol_icons.h"

#include <QFile>
#include <QIcon>
#include <QPainter>
#include <QSvgRenderer>

namespace fw {
namespace {

// Both strings are read as Latin-1, so rows have to stay within that character set.
struct SymbolIcon {
    const char* symbol;
    const char* icon;
};

// The symbols of the sidebar rows and the settings sections.
constexpr SymbolIcon kSymbolIcons[] = {
    {"sun.max", "weather-clear-symbolic"},
    {"square.grid.2x2", "view-grid-symbolic"},
    {"books.vertical", "accessories-dictionary-symbolic"},
    {"calendar", "x-office-calendar-symbolic"},
    {"bell", "preferences-system-notifications-symbolic"},
    {"gearshape", "emblem-system-symbolic"},
    {"questionmark.circle", "help-browser-symbolic"},
    {"megaphone", "dialog-information-symbolic"},
    {"person.crop.circle", "avatar-default-symbolic"},
    {"arrow.triangle.2.circlepath", "view-refresh-symbolic"},
    {"magnifyingglass", "system-search-symbolic"},
    {"chart.bar", "x-office-document-symbolic"},
    {"checkmark", "object-select-symbolic"},
    {"globe", "preferences-desktop-locale-symbolic"},
    // Disclosures, pickers and the day and week arrows.
    {"disclosure.closed", "pan-end-symbolic"},
    {"chevron.down", "pan-down-symbolic"},
    {"chevron.up", "pan-up-symbolic"},
    {"chevron.left", "go-previous-symbolic"},
    {"chevron.right", "go-next-symbolic"},
    // The activity feed, the assessment time and the time zone.
    {"calendar.badge.clock", "x-office-calendar-symbolic"},
    {"calendar.badge.exclamationmark", "x-office-calendar-symbolic"},
    {"doc.text", "x-office-document-symbolic"},
    {"book", "x-office-document-symbolic"},
    {"text.book.closed", "x-office-document-symbolic"},
    {"checkmark.circle", "object-select-symbolic"},
    {"checkmark.circle.fill", "object-select-symbolic"},
    {"checkmark.seal", "object-select-symbolic"},
    {"clock", "preferences-system-time-symbolic"},
    // The settings' time zone row.
    {"location", "preferences-system-time-symbolic"},
};

constexpr int kDefaultSize = 16;
constexpr int kLargestSize = 256;

} // namespace

QString symbolIconName(const QString& symbol)
{
    for (const SymbolIcon& entry : kSymbolIcons) {
        if (symbol == QLatin1String(entry.symbol))
            return QString::fromLatin1(entry.icon);
    }
    return {};
}

// Symbols may share an icon, so names repeat: "object-select-symbolic" comes four times. Callers
// that need a set must remove the duplicates.
QStringList symbolIconNames()
{
    QStringList names;
    for (const SymbolIcon& entry : kSymbolIcons)
        names.append(QString::fromLatin1(entry.icon));
    return names;
}

QString bundledIconPath(const QString& iconName)
{
    return QStringLiteral(":/qt/qml/Fernwhistle/Main/icons/%1.svg").arg(iconName);
}

SymbolIconProvider::SymbolIconProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage SymbolIconProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    // A missing width becomes 16 and a missing height follows the width, both capped at 256: 24x0
    // gives 24x24, and 1000x0 gives 256x256.
    const int width = requestedSize.width() > 0 ? std::min(requestedSize.width(), kLargestSize) : kDefaultSize;
    const int height = requestedSize.height() > 0 ? std::min(requestedSize.height(), kLargestSize) : width;
    if (size)
        *size = QSize(width, height);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the tint at the end would colour whatever is not
    // transparent.
    image.fill(Qt::transparent);

    // Only the names of the table, so a request never reaches a file of
    // its choosing.
    const qsizetype slash = id.indexOf(u'/');
    const QString name = id.mid(slash + 1);
    const QColor colour(u'#' + id.left(slash));
    // QColor also reads shorter and longer hex forms; the slash at position 6 admits just
    // "rrggbb". An id without a slash gives -1 and fails here too.
    if (slash != 6 || !colour.isValid() || !symbolIconNames().contains(name))
        return image;

    QPainter painter(&image);
    const QIcon themed = QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : QIcon();
    // A theme can know the name and still yield a null pixmap, which then also falls back to the
    // bundled SVG.
    const QPixmap pixmap = themed.isNull() ? QPixmap() : themed.pixmap(QSize(width, height));
    if (!pixmap.isNull()) {
        painter.drawPixmap(QRect(0, 0, width, height), pixmap);
    } else {
        QSvgRenderer bundled(bundledIconPath(name));
        bundled.render(&painter, QRectF(0, 0, width, height));
    }
    // Symbolic icons are shapes, drawn in the colour of the text beside them.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // SourceIn keeps the alpha already painted and replaces the colour, so a half-transparent edge
    // pixel stays half transparent. This has to follow the icon's drawing.
    painter.fillRect(image.rect(), colour);
    return image;
}

} // namespace fw
