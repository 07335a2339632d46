#include "platform/text_recognition.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The OpenMP runtime Tesseract runs on is libgomp (see CMakeLists.txt); its
// entry is declared here, as the standard gives it, rather than through the
// omp.h of either compiler, which may belong to another runtime.
extern "C" void omp_set_dynamic(int dynamicThreads);
extern "C" int omp_get_thread_limit();

namespace fw {

namespace {

struct TesseractText {
    char* text = nullptr;
    ~TesseractText() { delete[] text; }
    QString value() const { return text ? QString::fromUtf8(text) : QString(); }
};

// Tesseract boxes are pixel edges from the top-left corner.
QRectF normalisedBox(int left, int top, int right, int bottom, int width, int height)
{
    const qreal w = width;
    const qreal h = height;
    return QRectF(left / w, 1.0 - bottom / h, (right - left) / w, (bottom - top) / h);
}

ReadError recognitionError(int code, const ErrorWording& wording)
{
    return ReadError::worded(textRecognitionErrorDomain, code, wording);
}

} // namespace

std::optional<QRectF> RecognizedLine::boxForRange(int start, int length) const
{
    std::optional<QRectF> box;
    const int end = start + length;
    for (const RecognizedWord& word : words) {
        if (word.start < end && start < word.start + word.length)
            box = box ? box->united(word.box) : word.box;
    }
    return box;
}

TextRecognizer::TextRecognizer(RecognitionOptions options) : m_options(std::move(options)) {}

TextRecognizer::~TextRecognizer()
{
    if (m_api)
        m_api->End();
}

std::optional<ReadError> TextRecognizer::ensureLoaded()
{
    if (m_api)
        return std::nullopt;
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    // Tesseract reports progress and warnings on standard error; the
    // command-line readers must keep their streams clean.
    std::vector<std::string> names{"debug_file"};
    std::vector<std::string> values{"/dev/null"};
    if (!m_options.languageCorrection) {
        // The dictionaries are what the recogniser corrects words against.
        names.insert(names.end(), {"load_system_dawg", "load_freq_dawg"});
        values.insert(values.end(), {"0", "0"});
    }
    const std::string languages = m_options.languages.join(QLatin1Char('+')).toStdString();
    // The models come from the system's tessdata folder (or TESSDATA_PREFIX).
    if (api->Init(nullptr, languages.c_str(), tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values, false) != 0) {
        const QString names = QString::fromStdString(languages);
        return recognitionError(textRecognitionUnavailableCode,
                                {QStringLiteral("文字识别不可用：未能载入语言数据 %1。").arg(names),
                                 QStringLiteral("Text recognition is unavailable: the language data %1 could not be "
                                                "loaded.")
                                     .arg(names)});
    }
    // Thresholds computed per tile (Leptonica's Otsu) for timetables: with
    // one global threshold, text on a coloured timetable block turns into a
    // solid dark area and is lost, light text on dark blocks as well.
    const bool perTile = m_options.thresholds == RecognitionOptions::Thresholds::PerTile;
    api->SetVariable("thresholding_method", perTile ? "1" : "0");
    // Tesseract's own default is one block; its automatic layout finds
    // columns, boxes and tables (without detecting orientation, whose data
    // is not installed).
    api->SetPageSegMode(m_options.layout == RecognitionOptions::Layout::Page ? tesseract::PSM_AUTO
                                                                              : tesseract::PSM_SINGLE_BLOCK);
    m_api = std::move(api);
    return std::nullopt;
}

ReadResult<QList<RecognizedLine>> TextRecognizer::recognize(const QImage& image, int dotsPerInch)
{
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return recognitionError(textRecognitionFailedCode, {QStringLiteral("没有可识别的图片。"),
                                                            QStringLiteral("There is no picture to recognise.")});
    if (auto error = ensureLoaded())
        return *error;

    // Debian's libtesseract runs its networks on OpenMP threads that
    // busy-wait between steps; while other programs keep the cores busy a
    // page then takes seconds instead of a fraction of one. With dynamic
    // adjustment the runtime gives a parallel step only the idle cores. The
    // setting belongs to the calling thread, so it is made on every call.
    // Where every step runs on the calling thread alone (the reading child,
    // limited_child.cpp) there is nothing to size, and asking would cost the
    // runtime two system calls (the load average, the usable cores) at each
    // of the hundreds of thousands of steps of a dense page: a quarter of
    // the page's processor time, most of it in the kernel.
    if (omp_get_thread_limit() > 1)
        omp_set_dynamic(1);
    const bool grey = image.format() == QImage::Format_Grayscale8;
    const QImage pixels = grey ? image : image.convertToFormat(QImage::Format_RGB888);
    m_api->SetImage(pixels.constBits(), pixels.width(), pixels.height(), grey ? 1 : 3, int(pixels.bytesPerLine()));
    if (dotsPerInch > 0)
        m_api->SetSourceResolution(dotsPerInch);
    if (m_api->Recognize(nullptr) != 0) {
        m_api->Clear();
        return recognitionError(textRecognitionFailedCode,
                                {QStringLiteral("文字识别失败。"), QStringLiteral("Text recognition failed.")});
    }

    QList<RecognizedLine> lines;
    std::unique_ptr<tesseract::ResultIterator> it(m_api->GetIterator());
    const auto lineLevel = tesseract::RIL_TEXTLINE;
    const auto wordLevel = tesseract::RIL_WORD;
    if (it && !it->Empty(lineLevel)) {
        do {
            RecognizedLine line;
            TesseractText lineText{it->GetUTF8Text(lineLevel)};
            line.text = lineText.value().trimmed();
            line.confidence = it->Confidence(lineLevel) / 100.0f;

            // Walk the words of this line on a copy, leaving the line
            // iterator where it is; find each word in the line text so a
            // range of the text can be mapped back to boxes.
            tesseract::ResultIterator words(*it);
            int cursor = 0;
            do {
                if (words.Empty(wordLevel))
                    break;
                TesseractText wordText{words.GetUTF8Text(wordLevel)};
                const QString text = wordText.value().trimmed();
                int left = 0, top = 0, right = 0, bottom = 0;
                if (!text.isEmpty() && words.BoundingBox(wordLevel, &left, &top, &right, &bottom)) {
                    const int at = line.text.indexOf(text, cursor);
                    if (at >= 0) {
                        line.words.append(RecognizedWord{
                            text, normalisedBox(left, top, right, bottom, pixels.width(), pixels.height()), at,
                            int(text.size())});
                        cursor = at + int(text.size());
                    }
                }
                if (words.IsAtFinalElement(lineLevel, wordLevel))
                    break;
            } while (words.Next(wordLevel));

            lines.append(std::move(line));
        } while (it->Next(lineLevel));
    }
    m_api->Clear();
    return lines;
}

} // namespace fw
