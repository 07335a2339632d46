#include "schedule/course_blocks.h"

#include "schedule/timetable_words.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string_view>
#include <vector>

namespace fw {

namespace {

// Edges as the timetable's original platform tested rectangles: the lower
// and left edges belong to a block, the upper and right ones do not.
bool blockContains(const QRectF& block, QPointF point)
{
    return point.x() >= block.left() && point.x() < block.right() && point.y() >= block.top()
        && point.y() < block.bottom();
}

double area(const QRectF& block)
{
    return block.width() * block.height();
}

QPointF itemCentre(const Json& item)
{
    return QPointF(strictNumberValue(item, "x").value_or(0), strictNumberValue(item, "y").value_or(0));
}

// The index of the smallest of the boxes that may hold words and holds the
// point; of boxes of one size, the first; -1 for none.
qsizetype smallestHolding(const QList<QRectF>& boxes, const std::vector<bool>& mayHold, QPointF point)
{
    qsizetype smallest = -1;
    for (qsizetype index = 0; index < boxes.size(); ++index) {
        if (mayHold[std::size_t(index)] && blockContains(boxes[index], point)
            && (smallest < 0 || area(boxes[index]) < area(boxes[smallest])))
            smallest = index;
    }
    return smallest;
}

struct Word {
    QPointF centre;
    QRectF box;
    bool weekday = false;
    bool clock = false;
    // Names something: not a label of the grid, and more than punctuation
    // (a recogniser reads a grid line as "|").
    bool names = false;
};

// A number of the item's, 0 when missing or not finite, so that ordering
// words never compares a value that is not a number.
double finiteValue(const Json& item, std::string_view key)
{
    const double value = strictNumberValue(item, key).value_or(0);
    return std::isfinite(value) ? value : 0;
}

QList<Word> wordsOf(const JsonList& items)
{
    QList<Word> words;
    words.reserve(qsizetype(items.size()));
    for (const Json& item : items) {
        const QString text = stringValue(item, "text");
        const double width = std::max(0.0, finiteValue(item, "width"));
        const double height = std::max(0.0, finiteValue(item, "height"));
        Word word;
        word.centre = QPointF(finiteValue(item, "x"), finiteValue(item, "y"));
        word.box = QRectF(word.centre.x() - width / 2, word.centre.y() - height / 2, width, height);
        word.weekday = isWeekdayHeader(text);
        word.clock = isClockLabel(text);
        word.names = !word.weekday && !word.clock
            && std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
        words.append(word);
    }
    return words;
}

// The widest gap between two words of one line, as a fraction of the page.
constexpr double wordSpace = 0.02;

// The region each word counts for: the smallest of the boxes that may hold
// words holding it, except that a word a block's line of text runs on into,
// across the block's edge, counts for that block and not for the region it
// spills into (the end of a room printed wider than its block, over a
// tinted column), and so do the words that line goes on with. The next
// cell's first word of a table starts past the cell's edge and its line.
std::vector<qsizetype> regionOfEachWord(const QList<Word>& words, const QList<QRectF>& boxes,
                                        const std::vector<bool>& mayHold)
{
    std::vector<qsizetype> holder(std::size_t(words.size()), -1);
    std::vector<qsizetype> order;
    for (qsizetype i = 0; i < words.size(); ++i) {
        holder[std::size_t(i)] = smallestHolding(boxes, mayHold, words[i].centre);
        if (words[i].names)
            order.push_back(i);
    }
    std::vector<qsizetype> region = holder;
    // Lines from the top of the page, each read left to right.
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return words[a].centre.y() > words[b].centre.y();
    });
    for (std::size_t start = 0; start < order.size();) {
        const Word& first = words[order[start]];
        std::size_t end = start + 1;
        while (end < order.size()) {
            const Word& next = words[order[end]];
            if (first.centre.y() - next.centre.y() > std::max(first.box.height(), next.box.height()) / 2)
                break;
            ++end;
        }
        std::sort(order.begin() + qsizetype(start), order.begin() + qsizetype(end),
                  [&](qsizetype a, qsizetype b) { return words[a].box.left() < words[b].box.left(); });
        for (std::size_t k = start + 1; k < end; ++k) {
            const std::size_t before = std::size_t(order[k - 1]);
            const std::size_t here = std::size_t(order[k]);
            const qsizetype from = region[before];
            const QRectF& word = words[qsizetype(here)].box;
            if (from < 0 || from == holder[here] || word.left() - words[qsizetype(before)].box.right() > wordSpace)
                continue;
            const bool crossesTheEdge = word.left() < boxes[from].right();
            const bool goesOn = from != holder[before] && holder[before] == holder[here];
            if (crossesTheEdge || goesOn)
                region[here] = from;
        }
        start = end;
    }
    return region;
}

// Whether a top-down, left-to-right scan reaches pixel a before pixel b.
bool scannedBefore(QPoint a, QPoint b)
{
    return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
}

// The regions the words decide: fragments of one colour that a thin line
// separates become one, unless each is already a block holding words.
class FragmentJoiner {
public:
    FragmentJoiner(const ColourRegions& found, const QList<Word>& words) : found_(found)
    {
        const qsizetype count = found.regions.size();
        parent_.resize(std::size_t(count));
        std::iota(parent_.begin(), parent_.end(), qsizetype(0));
        groups_.reserve(std::size_t(count));
        QList<QRectF> boxes;
        std::vector<bool> blockSized;
        for (const ColourRegion& region : found.regions) {
            groups_.push_back({region.pixels, region.pixelCount, region.first, false, false});
            boxes.append(fractionOfPicture(region.pixels, found.pictureSize));
            blockSized.push_back(hasBlockSize(region.pixels, region.pixelCount, found.pictureSize));
        }
        const std::vector<qsizetype> fragmentOf = regionOfEachWord(words, boxes, blockSized);
        for (qsizetype i = 0; i < words.size(); ++i) {
            const qsizetype fragment = fragmentOf[std::size_t(i)];
            if (fragment < 0)
                continue;
            groups_[std::size_t(fragment)].holdsWords = groups_[std::size_t(fragment)].holdsWords || words[i].names;
            groups_[std::size_t(fragment)].holdsHeader = groups_[std::size_t(fragment)].holdsHeader || words[i].weekday;
        }
    }

    void join()
    {
        for (const ThinLineLink& link : found_.thinLines) {
            if (link.first < 0 || link.second < 0 || link.first >= qsizetype(parent_.size())
                || link.second >= qsizetype(parent_.size()))
                continue;
            const qsizetype a = root(link.first);
            const qsizetype b = root(link.second);
            if (a == b || (isBlockWithWords(a) && isBlockWithWords(b)))
                continue;
            const auto [keep, gone] = std::minmax(a, b);
            Group& into = groups_[std::size_t(keep)];
            const Group& from = groups_[std::size_t(gone)];
            into.pixels = into.pixels.united(from.pixels);
            into.pixelCount += from.pixelCount;
            if (scannedBefore(from.first, into.first))
                into.first = from.first;
            into.holdsWords = into.holdsWords || from.holdsWords;
            into.holdsHeader = into.holdsHeader || from.holdsHeader;
            parent_[std::size_t(gone)] = keep;
        }
    }

    // The joined regions with a block's size, in the order the scan reached
    // them.
    QList<ColourRegion> blocks()
    {
        QList<ColourRegion> joined;
        for (qsizetype index = 0; index < qsizetype(parent_.size()); ++index) {
            const Group& group = groups_[std::size_t(index)];
            if (root(index) == index && hasBlockSize(group.pixels, group.pixelCount, found_.pictureSize))
                joined.append({group.pixels, group.pixelCount, group.first});
        }
        std::stable_sort(joined.begin(), joined.end(),
                         [](const ColourRegion& a, const ColourRegion& b) { return scannedBefore(a.first, b.first); });
        return joined;
    }

private:
    struct Group {
        QRect pixels;
        qsizetype pixelCount = 0;
        QPoint first;
        bool holdsWords = false;
        bool holdsHeader = false;
    };

    qsizetype root(qsizetype index)
    {
        while (parent_[std::size_t(index)] != index) {
            parent_[std::size_t(index)] = parent_[std::size_t(parent_[std::size_t(index)])];
            index = parent_[std::size_t(index)];
        }
        return index;
    }

    // A course's block: a cell of the header row holds words too (a date
    // beside its weekday) but is no course.
    bool isBlockWithWords(qsizetype group) const
    {
        const Group& g = groups_[std::size_t(group)];
        return g.holdsWords && !g.holdsHeader && hasBlockSize(g.pixels, g.pixelCount, found_.pictureSize);
    }

    const ColourRegions& found_;
    std::vector<qsizetype> parent_;
    std::vector<Group> groups_;
};

// A region that runs most of the grid's height or width: what the page
// lays behind the week (a stripe, a column, a bar) is drawn so, and a
// course seldom is.
bool isBand(const QRectF& region, const QRectF& grid)
{
    return region.width() >= grid.width() * 3 / 4 || region.height() >= grid.height() * 3 / 4;
}

} // namespace

qsizetype smallestBlockHolding(const QList<QRectF>& blocks, const Json& item)
{
    return smallestHolding(blocks, std::vector<bool>(std::size_t(blocks.size()), true), itemCentre(item));
}

namespace {

QList<QRectF> joinedRegions(const ColourRegions& regions, const QList<Word>& words)
{
    FragmentJoiner joiner(regions, words);
    joiner.join();
    QList<QRectF> boxes;
    for (const ColourRegion& region : joiner.blocks())
        boxes.append(fractionOfPicture(region.pixels, regions.pictureSize));
    return boxes;
}

} // namespace

QList<QRectF> joinedColourRegions(const ColourRegions& regions, const JsonList& items)
{
    return joinedRegions(regions, wordsOf(items));
}

QList<QRectF> courseBlocks(const ColourRegions& regions, const JsonList& items)
{
    const QList<Word> words = wordsOf(items);
    const QList<QRectF> boxes = joinedRegions(regions, words);
    const std::size_t count = std::size_t(boxes.size());

    // What each region holds of its own, and what the week spans: every
    // region, the weekday headers and the clock labels.
    const std::vector<qsizetype> regionOf = regionOfEachWord(words, boxes, std::vector<bool>(count, true));
    std::vector<bool> ownWords(count, false), weekday(count, false), clock(count, false);
    QRectF grid;
    for (const QRectF& box : boxes)
        grid = grid.isNull() ? box : grid.united(box);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const Word& word = words[i];
        if (word.weekday || word.clock)
            grid = grid.isNull() ? word.box : grid.united(word.box);
        const qsizetype region = regionOf[std::size_t(i)];
        if (region < 0)
            continue;
        ownWords[std::size_t(region)] = ownWords[std::size_t(region)] || word.names;
        weekday[std::size_t(region)] = weekday[std::size_t(region)] || word.weekday;
        clock[std::size_t(region)] = clock[std::size_t(region)] || word.clock;
    }

    // A region holds a course when it holds words of its own. One holding a
    // weekday header is the header row, whatever its shape; a band holding
    // a clock label is a stripe behind the hour rows. A band holding words
    // and no label is a course as tall or wide as the week.
    std::vector<bool> holdsCourse(count, false);
    for (std::size_t i = 0; i < count; ++i)
        holdsCourse[i] = ownWords[i] && !weekday[i] && !(clock[i] && isBand(boxes[qsizetype(i)], grid));
    // A region wholly inside a course block belongs to that block (a chip,
    // a label, an accent); of two with one outline, the first stands. A
    // region around a course that holds no words of its own is a tint, and
    // leaves the course standing.
    QList<QRectF> courses;
    for (std::size_t i = 0; i < count; ++i) {
        bool inside = false;
        for (std::size_t j = 0; j < count && !inside; ++j) {
            const QRectF& outer = boxes[qsizetype(j)];
            const QRectF& inner = boxes[qsizetype(i)];
            inside = j != i && holdsCourse[j] && outer.contains(inner) && (outer != inner || j < i);
        }
        if (holdsCourse[i] && !inside)
            courses.append(boxes[qsizetype(i)]);
    }
    return courses;
}

} // namespace fw
