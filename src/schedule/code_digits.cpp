#include "schedule/code_digits.h"

#include "schedule/print_contrast.h"

#include <QList>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace fw {

namespace {

bool isCodeLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isCodeDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The letters a recogniser puts for a zero.
bool isRoundLetter(QChar c)
{
    return c == u'O' || c == u'o' || c == u'Q';
}

struct Glyph {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    // The hole of a round glyph, at its middle row and column; 0 for none.
    int holeWidth = 0;
    int holeHeight = 0;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// A zero's hole is tall and narrow in every common face (about half as
// wide as tall), an O's nearly round (three quarters and more).
constexpr double zeroHoleAspect = 0.66;
// A lowercase o is shorter than the digits beside it.
constexpr double fullHeight = 0.85;

struct InkMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> ink;
    bool at(int column, int row) const { return ink[std::size_t(row) * width + column] != 0; }
};

// The ink of pixels of picture: what lies farther than halfway from the
// box's own ground to its darkest or lightest print.
InkMask inkIn(const QImage& picture, const QRect& pixels)
{
    InkMask mask;
    // A word's box is tight around its ink; a little of the ground around
    // it tells the ground from the print.
    const QRect area = pixels.adjusted(-2, -2, 2, 2).intersected(picture.rect());
    if (area.width() < 3 || area.height() < 3)
        return mask;
    const QImage box = picture.copy(area).convertToFormat(QImage::Format_RGB888);
    const QColor ground = commonestColour(box);
    mask.width = box.width();
    mask.height = box.height();
    std::vector<int> distance(std::size_t(mask.width) * mask.height);
    int farthest = 0;
    for (int row = 0; row < mask.height; ++row) {
        const uchar* line = box.constScanLine(row);
        for (int column = 0; column < mask.width; ++column) {
            const uchar* p = line + 3 * column;
            const int d = std::max({std::abs(p[0] - ground.red()), std::abs(p[1] - ground.green()),
                                    std::abs(p[2] - ground.blue())});
            distance[std::size_t(row) * mask.width + column] = d;
            farthest = std::max(farthest, d);
        }
    }
    mask.ink.resize(distance.size());
    for (std::size_t i = 0; i < distance.size(); ++i)
        mask.ink[i] = farthest >= 40 && distance[i] > farthest / 2;
    return mask;
}

// The gap between the first and the last run of ink along a line through
// a glyph: the hole's extent there, 0 when the line meets one run only.
int holeAlong(const InkMask& mask, bool alongRow, int line, int from, int to)
{
    int firstEnd = -1;
    int lastStart = -1;
    bool inside = false;
    for (int position = from; position <= to; ++position) {
        const bool set = alongRow ? mask.at(position, line) : mask.at(line, position);
        if (set && !inside && firstEnd >= 0)
            lastStart = position;
        if (!set && inside && firstEnd < 0)
            firstEnd = position;
        inside = set;
    }
    return firstEnd >= 0 && lastStart > firstEnd ? lastStart - firstEnd : 0;
}

// The glyphs of a mask, left to right: runs of columns holding ink. A
// sliver far narrower than tall is a smudge of anti-aliasing, not a glyph.
QList<Glyph> glyphsIn(const InkMask& mask)
{
    QList<Glyph> glyphs;
    bool inRun = false;
    for (int column = 0; column <= mask.width; ++column) {
        int top = mask.height;
        int bottom = -1;
        for (int row = 0; column < mask.width && row < mask.height; ++row) {
            if (mask.at(column, row)) {
                top = std::min(top, row);
                bottom = row;
            }
        }
        if (bottom < 0) {
            inRun = false;
            continue;
        }
        if (!inRun)
            glyphs.append(Glyph{column, column, top, bottom});
        Glyph& glyph = glyphs.last();
        glyph.right = column;
        glyph.top = std::min(glyph.top, top);
        glyph.bottom = std::max(glyph.bottom, bottom);
        inRun = true;
    }
    QList<Glyph> kept;
    for (Glyph& glyph : glyphs) {
        if (glyph.width() * 10 <= glyph.height())
            continue;
        glyph.holeWidth = holeAlong(mask, true, (glyph.top + glyph.bottom) / 2, glyph.left, glyph.right);
        glyph.holeHeight = holeAlong(mask, false, (glyph.left + glyph.right) / 2, glyph.top, glyph.bottom);
        kept.append(glyph);
    }
    return kept;
}

} // namespace

QString withCodeDigits(const QString& token, const QImage& picture, const QRect& pixels)
{
    const qsizetype length = token.size();
    qsizetype firstDigit = 0;
    while (firstDigit < length && !isCodeDigit(token[firstDigit]))
        ++firstDigit;
    if (firstDigit == length || firstDigit == 0)
        return token;
    for (qsizetype i = 0; i < firstDigit; ++i) {
        if (!isCodeLetter(token[i]))
            return token;
    }
    qsizetype junction = firstDigit;
    while (junction > 0 && isRoundLetter(token[junction - 1]))
        --junction;
    // Letters, then the digits: an O alone before digits is no code.
    if (junction == 0)
        return token;
    qsizetype end = firstDigit;
    while (end < length && (isCodeDigit(token[end]) || isRoundLetter(token[end])))
        ++end;
    qsizetype lastDigit = end - 1;
    while (!isCodeDigit(token[lastDigit]))
        --lastDigit;

    QString fixed = token;
    for (qsizetype i = firstDigit + 1; i < lastDigit; ++i) {
        if (isRoundLetter(fixed[i]))
            fixed[i] = u'0';
    }
    if (junction == firstDigit)
        return fixed;

    // Letters touch now and then ("RA"), or a T comes apart at its
    // joint; digits stand apart. So the glyphs are matched to the token
    // from its end, which needs the digits, the round letters before them
    // and one more glyph for the letters.
    const QList<Glyph> glyphs = glyphsIn(inkIn(picture, pixels));
    const qsizetype matched = length - junction;
    if (glyphs.size() <= matched)
        return fixed;
    const auto glyphOf = [&](qsizetype i) -> const Glyph& { return glyphs[glyphs.size() - (length - i)]; };
    int digitHeight = 0;
    for (qsizetype i = firstDigit; i <= lastDigit; ++i) {
        if (isCodeDigit(fixed[i]))
            digitHeight = std::max(digitHeight, glyphOf(i).height());
    }
    // From the digits back towards the letters: once one is a letter, so
    // are the ones before it.
    for (qsizetype i = firstDigit - 1; i >= junction; --i) {
        const Glyph& glyph = glyphOf(i);
        const bool zero = glyph.height() >= digitHeight * fullHeight && glyph.holeHeight > 0
            && glyph.holeWidth <= glyph.holeHeight * zeroHoleAspect;
        if (!zero)
            break;
        fixed[i] = u'0';
    }
    return fixed;
}

} // namespace fw
