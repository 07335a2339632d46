#pragma once

// A page of course material made ready for the recogniser: its paper made
// white and its print made dark, whichever side of its paper the print
// lies on, however faint.
//
// Tesseract thresholds a picture and splits whatever differs from the rest
// of it, so the grain of a scanner's paper (sensor noise, dust, JPEG
// blocks) turns into black specks that read as letters, and a page takes
// many times the processor time; white print on a coloured slide or band
// reads only where the recogniser turns the line over itself. Instead the
// paper is measured where it lies (paper_tones.h): the white page, a
// slide's colour, a tinted box, a dim photograph's grey. What lies within
// the paper's own grain of it is made white, and print, darker or lighter
// than the paper under it, is drawn dark on white, as dark as it stands out
// against the strongest part of its own mark: grey print beside black is
// drawn as dark as the black, since the recogniser takes one threshold for
// the whole page.

#include <QImage>

namespace fw {

// Greyscale, the size of page.
QImage documentPageForRecognition(const QImage& page);

} // namespace fw
