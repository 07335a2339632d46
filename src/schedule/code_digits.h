#pragma once

// Course and section codes are letters then digits ("LEC0101", "PRA0101",
// "TUT0103"). Read without a dictionary, a zero right after the letters
// comes back as the letter O ("LECO101") and one between digits now and
// then too ("LECO1O1"): the recogniser guesses a letter after letters. This
// puts the digits back by what the picture prints, so a real O before the
// digits of a code ("ECO101H1") stays a letter.

#include <QImage>
#include <QRect>
#include <QString>

namespace fw {

// token as recognised at pixels of picture (the picture that was
// recognised). An O (or o, or Q) between two digits is a zero. One between
// the letters and the digits is a zero when the picture draws a zero there:
// a glyph as tall as the digits whose hole is tall and narrow, where an O's
// is nearly round. When the token's glyphs cannot be told apart in the
// picture it stays as read. Any other token is returned as it is.
QString withCodeDigits(const QString& token, const QImage& picture, const QRect& pixels);

} // namespace fw
