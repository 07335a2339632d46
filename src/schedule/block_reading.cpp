#include "schedule/block_reading.h"

#include "platform/text_recognition.h"
#include "schedule/print_contrast.h"
#include "schedule/recognized_tokens.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace fw {

namespace {

// A region this much of the picture's width or height is something the
// page lays behind the week, and its print is read with the page.
constexpr double bandShare = 0.75;
// A week view holds a few dozen blocks; a picture with more colour regions
// than this is read as a page only, so no picture costs more than this many
// readings.
constexpr qsizetype mostBlocksRead = 80;
// Regions sharing this much of the larger one's pixels are one block.
constexpr double sameBlockShare = 0.8;
// A region's token overlapping this much of its box with a page token that
// stays is a piece of that token, cut by the region's edge.
constexpr double overlapShare = 0.3;

QRect pixelsOfRegion(const QRectF& region, const QSize& size)
{
    const int left = int(std::lround(region.left() * size.width()));
    const int top = int(std::lround((1 - region.bottom()) * size.height()));
    const int right = int(std::lround(region.right() * size.width()));
    const int bottom = int(std::lround((1 - region.top()) * size.height()));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QRectF tokenBox(const Json& item)
{
    const double width = strictNumberValue(item, "width").value_or(0);
    const double height = strictNumberValue(item, "height").value_or(0);
    return QRectF(strictNumberValue(item, "x").value_or(0) - width / 2,
                  strictNumberValue(item, "y").value_or(0) - height / 2, width, height);
}

QPointF tokenCentre(const Json& item)
{
    return QPointF(strictNumberValue(item, "x").value_or(0), strictNumberValue(item, "y").value_or(0));
}

bool regionHoldsPoint(const QRectF& region, const QPointF& point)
{
    return point.x() >= region.left() && point.x() < region.right() && point.y() >= region.top()
        && point.y() < region.bottom();
}

double rectPixelArea(const QRect& rect)
{
    return rect.isEmpty() ? 0 : double(rect.width()) * rect.height();
}

double boxArea(const QRectF& box)
{
    return box.width() * box.height();
}

struct ReadRegion {
    QRectF bounds;
    QRect pixels;
    // Smaller regions inside this one, read on their own.
    QList<qsizetype> inFront;
    JsonList tokens;
    // Read alone, nothing in it stood out from its fill.
    bool printless = false;
    bool emitted = false;
};

} // namespace

ReadResult<JsonList> withBlocksReadAlone(const JsonList& items, const QImage& image, const QList<QRectF>& regions,
                                         TextRecognizer& recognizer, int page, int dotsPerInch)
{
    const QSize size = image.size();
    // Two regions covering nearly the same pixels are one block whose fill
    // fell into two colour classes (JPEG shifts a fill near a class's edge
    // in blocks of eight pixels): read once, whole.
    QList<std::pair<QRectF, QRect>> candidates;
    for (const QRectF& region : regions) {
        const QRect pixels = pixelsOfRegion(region, size);
        if (pixels.width() >= size.width() * bandShare || pixels.height() >= size.height() * bandShare)
            continue;
        auto same = std::find_if(candidates.begin(), candidates.end(), [&](const auto& candidate) {
            const QRect common = candidate.second.intersected(pixels);
            const double larger = std::max(rectPixelArea(candidate.second), rectPixelArea(pixels));
            return rectPixelArea(common) >= larger * sameBlockShare;
        });
        if (same == candidates.end())
            candidates.append({region, pixels});
        else
            *same = {same->first.united(region), same->second.united(pixels)};
    }
    if (candidates.size() > mostBlocksRead)
        return items;
    QList<ReadRegion> read;
    QList<PreparedBlock> prepared;
    for (const auto& [region, pixels] : candidates) {
        PreparedBlock block = blockForRecognition(image, pixels);
        if (block.cutsPrint)
            continue;
        read.append(ReadRegion{region, pixels, {}, {}, false});
        prepared.append(std::move(block));
    }
    for (qsizetype i = 0; i < read.size(); ++i) {
        for (qsizetype j = 0; j < read.size(); ++j) {
            if (j != i && read[i].pixels.contains(read[j].pixels) && read[i].pixels != read[j].pixels)
                read[i].inFront.append(j);
        }
    }

    for (qsizetype index = 0; index < read.size(); ++index) {
        ReadRegion& region = read[index];
        if (!region.inFront.isEmpty()) {
            QList<QRect> inFront;
            for (qsizetype j : region.inFront)
                inFront.append(read[j].pixels);
            prepared[index] = blockForRecognition(image, region.pixels, inFront);
        }
        const PreparedBlock& block = prepared[index];
        region.printless = !block.hasPrint;
        if (!block.hasPrint)
            continue;
        const int blockDotsPerInch = dotsPerInch > 0 ? int(std::lround(dotsPerInch * block.scale)) : 0;
        auto lines = recognizer.recognize(block.image, blockDotsPerInch);
        if (!lines)
            return lines.error();
        const QSizeF preparedSize = block.image.size();
        const PagePlacement place = [&](const QRectF& box) {
            // The box in the prepared block's pixels, then on the picture.
            const double left = block.origin.x() + box.left() * preparedSize.width() / block.scale;
            const double right = block.origin.x() + box.right() * preparedSize.width() / block.scale;
            const double top = block.origin.y() + (1 - box.bottom()) * preparedSize.height() / block.scale;
            const double bottom = block.origin.y() + (1 - box.top()) * preparedSize.height() / block.scale;
            return QRectF(left / size.width(), 1 - bottom / size.height(), (right - left) / size.width(),
                          (bottom - top) / size.height());
        };
        for (Json& token : recognizedTokens(lines.value(), block.image, page, place)) {
            if (regionHoldsPoint(region.bounds, tokenCentre(token)))
                region.tokens.push_back(std::move(token));
        }
    }

    // The smallest region read with tokens that holds a point: the one the
    // point's print was read in.
    const auto regionHolding = [&](const QPointF& point) -> std::optional<qsizetype> {
        std::optional<qsizetype> found;
        for (qsizetype i = 0; i < read.size(); ++i) {
            if (!read[i].tokens.empty() && regionHoldsPoint(read[i].bounds, point)
                && (!found || boxArea(read[i].bounds) < boxArea(read[*found].bounds)))
                found = i;
        }
        return found;
    };
    // A page token in a region that prints nothing is its fill read as a
    // letter: the recogniser thresholds a flat mid-tone by tiles, and an
    // empty cell's fill comes out as a blob it takes for one.
    const auto readFromAFill = [&](const QPointF& point) {
        std::optional<qsizetype> smallest;
        for (qsizetype i = 0; i < read.size(); ++i) {
            if (regionHoldsPoint(read[i].bounds, point)
                && (!smallest || boxArea(read[i].bounds) < boxArea(read[*smallest].bounds)))
                smallest = i;
        }
        return smallest && read[*smallest].printless;
    };
    QList<QRectF> stayingBoxes;
    for (const Json& item : items) {
        if (!regionHolding(tokenCentre(item)) && !readFromAFill(tokenCentre(item)))
            stayingBoxes.append(tokenBox(item));
    }
    const auto cutByAnEdge = [&](const Json& token) {
        const QRectF box = tokenBox(token);
        for (const QRectF& staying : stayingBoxes) {
            if (boxArea(box.intersected(staying)) > boxArea(box) * overlapShare)
                return true;
        }
        return false;
    };
    // Each token where it was read: a region read over a smaller one (a
    // chip painted over, two regions of one block) leaves that one's print
    // to it.
    const auto emitRegion = [&](qsizetype index, JsonList& into) {
        read[index].emitted = true;
        for (const Json& token : read[index].tokens) {
            if (regionHolding(tokenCentre(token)) == index && !cutByAnEdge(token))
                into.push_back(token);
        }
    };

    // The page's order, each region's tokens where the page's first token
    // in it stood.
    JsonList merged;
    for (const Json& item : items) {
        const auto region = regionHolding(tokenCentre(item));
        if (region) {
            if (!read[*region].emitted)
                emitRegion(*region, merged);
        } else if (!readFromAFill(tokenCentre(item))) {
            merged.push_back(item);
        }
    }
    for (qsizetype index = 0; index < read.size(); ++index) {
        if (!read[index].emitted && !read[index].tokens.empty())
            emitRegion(index, merged);
    }
    return merged;
}

} // namespace fw
