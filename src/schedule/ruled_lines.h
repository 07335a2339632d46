#pragma once

// The ruled lines of a table taken out of its picture before the picture is
// read. Tesseract's page layout takes a ruled table for a picture of lines:
// a row of text that stands alone between two rules (a table's header row
// of weekday names, a lone hour label) is dropped, whatever the rules'
// colour, so a week table drawn with grid lines dark enough to survive
// thresholding loses its weekday headers. A table with light rules reads in
// full because the rules vanish; with the rules taken out, so does any
// other.

#include <QImage>

namespace fw {

// Every straight horizontal or vertical line of rgb888 (Format_RGB888) in
// any colour, thin across and long along (thin and long for the picture's
// size, far longer than any stroke of print), painted over with what lies on
// either side of it, the blend a smoothed or compressed line leaves at its
// edges included. Print and fills are left as they are: a stroke of a
// letter is short, and a fill is thick. Other formats are left unchanged.
void eraseRuledLines(QImage& rgb888);

} // namespace fw
