#pragma once

// On-device text recognition of a picture with Tesseract: the recognised
// lines in reading order, each with its confidence and its words' boxes.
//
// Boxes are fractions of the picture's width and height with the origin at
// the bottom-left corner (y grows upwards), the convention of the PDF page
// coordinates the rest of the program uses.
//
// Debian's libtesseract runs its networks on OpenMP threads; recognize()
// lets the OpenMP runtime size them by the idle cores, since busy-waiting
// threads on a loaded machine slow recognition down many times over. The
// reading child goes further: it keeps each recogniser to its calling
// thread and recognises the pages of a document on threads of its own
// (limited_child.cpp, page_recognition.h).

#include "platform/read_error.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace tesseract {
class TessBaseAPI;
}

namespace fw {

struct RecognizedWord {
    QString text;
    QRectF box;
    // Where the word lies in its line's text, in UTF-16 units.
    int start = 0;
    int length = 0;
};

struct RecognizedLine {
    QString text;
    // 0 … 1.
    float confidence = 0;
    QList<RecognizedWord> words;

    // The union of the boxes of the words that overlap the characters
    // [start, start + length) of text; nothing when none does.
    std::optional<QRectF> boxForRange(int start, int length) const;
};

struct RecognitionOptions {
    // Tesseract language packs in order of preference: English, then
    // Simplified Chinese.
    QStringList languages{QStringLiteral("eng"), QStringLiteral("chi_sim")};
    // Whether the recogniser may correct words with its dictionaries.
    bool languageCorrection = true;
    // How the lines are found: the picture read as one block of lines (a
    // timetable, a course block cut out of one), or laid out as a page of
    // columns, headings, boxes and tables, each read on its own.
    enum class Layout { SingleBlock, Page };
    Layout layout = Layout::SingleBlock;
    // Where print is told from its ground: by a threshold for each tile of
    // the picture (a timetable's coloured blocks, each its own ground), or
    // by one for the whole picture (a page already drawn dark on white,
    // whose blank tiles a threshold of their own would split).
    enum class Thresholds { PerTile, WholePicture };
    Thresholds thresholds = Thresholds::PerTile;
};

inline const QString textRecognitionErrorDomain = QStringLiteral("Fernwhistle.TextRecognition");
inline constexpr int textRecognitionUnavailableCode = 1;
inline constexpr int textRecognitionFailedCode = 2;

// Loads the language models on first use and keeps them for the pictures
// that follow, so a document of many pages loads them once. Not thread-safe;
// use one recogniser per thread.
class TextRecognizer {
public:
    explicit TextRecognizer(RecognitionOptions options = {});
    ~TextRecognizer();
    TextRecognizer(const TextRecognizer&) = delete;
    TextRecognizer& operator=(const TextRecognizer&) = delete;

    // The picture is read as it is: dark print on a light ground reads
    // best. dotsPerInch: the picture's resolution when known (a rendered
    // page), 0 to let the recogniser estimate it.
    ReadResult<QList<RecognizedLine>> recognize(const QImage& image, int dotsPerInch = 0);

private:
    std::optional<ReadError> ensureLoaded();

    RecognitionOptions m_options;
    std::unique_ptr<tesseract::TessBaseAPI> m_api;
};

} // namespace fw
