#include "window_frame.h"

#include <QSettings>
#include <QVariant>

#include <algorithm>

namespace fw {
namespace {

// A rectangle in 64-bit numbers. Qt keeps a rectangle as its corners, so a
// saved frame whose right edge passed the largest int has wrapped round;
// width() and height() would overflow on it again. Here the edges are read
// as they are and a wrapped frame simply has no positive size.
struct Span {
    qint64 x = 0, y = 0, width = 0, height = 0;

    static Span of(const QRect& rect)
    {
        return {rect.left(), rect.top(), qint64(rect.right()) - rect.left() + 1,
                qint64(rect.bottom()) - rect.top() + 1};
    }
    bool hasSize() const { return width > 0 && height > 0; }
    qint64 overlap(const Span& other) const
    {
        const qint64 w = std::min(x + width, other.x + other.width) - std::max(x, other.x);
        const qint64 h = std::min(y + height, other.y + other.height) - std::max(y, other.y);
        return w > 0 && h > 0 ? w * h : 0;
    }
};

// Every number here lies within a screen area or the window's minimum, so
// it fits an int.
QRect toRect(qint64 x, qint64 y, qint64 width, qint64 height)
{
    return QRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width), static_cast<int>(height));
}

std::optional<QRect> fittedSavedFrame(const Span& saved, const QList<QRect>& areas, QSize minimumSize)
{
    if (!saved.hasSize() || saved.width < minimumSize.width() || saved.height < minimumSize.height())
        return std::nullopt;
    const QRect* best = nullptr;
    qint64 bestOverlap = 0;
    for (const QRect& area : areas) {
        const qint64 overlap = saved.overlap(Span::of(area));
        if (overlap > bestOverlap) {
            best = &area;
            bestOverlap = overlap;
        }
    }
    if (!best)
        return std::nullopt;
    const Span area = Span::of(*best);
    const qint64 width = std::min(saved.width, area.width);
    const qint64 height = std::min(saved.height, area.height);
    if (width < minimumSize.width() || height < minimumSize.height())
        return std::nullopt;
    const qint64 x = std::clamp(saved.x, area.x, area.x + area.width - width);
    const qint64 y = std::clamp(saved.y, area.y, area.y + area.height - height);
    return toRect(x, y, width, height);
}

} // namespace

std::optional<QRect> readSavedWindowFrame(const QSettings& settings, const QString& key)
{
    const QVariant value = settings.value(key);
    if (value.typeId() != QMetaType::QRect)
        return std::nullopt;
    return value.toRect();
}

QRect restoredWindowFrame(const std::optional<QRect>& saved, const QList<QRect>& areas, const QRect& defaultArea,
                          QSize defaultSize, QSize minimumSize)
{
    if (saved) {
        if (const auto frame = fittedSavedFrame(Span::of(*saved), areas, minimumSize))
            return *frame;
    }
    const Span area = Span::of(defaultArea);
    if (!area.hasSize())
        return QRect(QPoint(0, 0), defaultSize.expandedTo(minimumSize));
    const qint64 width = std::max<qint64>(std::min<qint64>(defaultSize.width(), area.width), minimumSize.width());
    const qint64 height = std::max<qint64>(std::min<qint64>(defaultSize.height(), area.height), minimumSize.height());
    return toRect(area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width, height);
}

} // namespace fw
