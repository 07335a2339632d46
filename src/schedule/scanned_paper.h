#pragma once

// A page of course material made ready for the recogniser: the paper made
// white and the print kept, however faint.
//
// Tesseract thresholds each tile of a picture on its own and splits every
// tile in two however faint the difference in it, so the grain of a
// scanner's paper (sensor noise, dust, JPEG blocks) turns into black
// specks that read as letters, and a page takes many times the processor
// time. Whitening every light tone (as timetable pictures are whitened)
// would also erase the grey print of a light photocopy or a pencilled
// handout. Instead the paper is measured where it lies, tile by tile (a
// shadow at the binding, a tinted box), and only what lies within the
// paper's own grain of it is made white.

#include <QImage>

namespace fw {

// Greyscale: light print on a dark page inverted first; the paper, the
// tints print lies on and the light specks of the paper's grain made
// white; the rest darkened as much as the paper around it is lighter than
// white, so print on a shadow or a tint reads as print on white.
QImage documentPageForRecognition(const QImage& page);

} // namespace fw
