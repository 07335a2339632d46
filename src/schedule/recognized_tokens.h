#pragma once

// Recognised lines as positioned text items: one item per token ("\S+") of
// a line, with the token's own box and the line's confidence.

#include "core/json_document.h"

#include <QImage>
#include <QRectF>

#include <functional>

namespace fw {

struct RecognizedLine;

// Where a box of the recognised picture lies on the page, both as
// fractions with the origin at the bottom-left corner.
using PagePlacement = std::function<QRectF(const QRectF&)>;

// The tokens of lines, in line order and left to right within a line,
// each placed on the page by place (the recognised picture is the page
// when it is empty), with "page" = page. recognised: the picture the lines
// were read from, whose print decides the digits of codes.
JsonList recognizedTokens(const QList<RecognizedLine>& lines, const QImage& recognised, int page,
                          const PagePlacement& place = {});

} // namespace fw
