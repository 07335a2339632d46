// Tesseract recognition: lines with words, normalised boxes with the origin
// at the bottom-left corner, confidences, and the mapping of a range of a
// line's text to its words' boxes.
#include "platform/text_recognition.h"
#include "support/document_fixtures.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using test::PlacedText;

const RecognizedLine* lineContaining(const QList<RecognizedLine>& lines, const QString& word)
{
    for (const RecognizedLine& line : lines) {
        if (line.text.contains(word, Qt::CaseInsensitive))
            return &line;
    }
    return nullptr;
}

void expectInsideUnitSquare(const QRectF& box)
{
    EXPECT_GE(box.left(), 0.0);
    EXPECT_GE(box.top(), 0.0);
    EXPECT_LE(box.right(), 1.0);
    EXPECT_LE(box.bottom(), 1.0);
    EXPECT_GT(box.width(), 0.0);
    EXPECT_GT(box.height(), 0.0);
}

TEST(TextRecognitionTest, LinesCarryWordBoxesFromTheBottomLeftCorner)
{
    // 1000 x 1000 pixels: "Physics" with its baseline at 150 (near the top),
    // "Chemistry" at 900 (near the bottom), on the right half.
    const QImage picture = test::textPicture(
        QSize(1000, 1000), {{"Physics lecture", {100, 150}, 48}, {"Chemistry", {550, 900}, 48}});
    TextRecognizer recognizer;
    auto lines = recognizer.recognize(picture);
    ASSERT_TRUE(lines.ok()) << lines.error().description.toStdString();
    const RecognizedLine* top = lineContaining(lines.value(), "Physics");
    const RecognizedLine* bottom = lineContaining(lines.value(), "Chemistry");
    ASSERT_TRUE(top);
    ASSERT_TRUE(bottom);
    EXPECT_GT(top->confidence, 0.5f);
    EXPECT_LE(top->confidence, 1.0f);
    ASSERT_FALSE(top->words.isEmpty());
    for (const RecognizedWord& word : top->words) {
        expectInsideUnitSquare(word.box);
        EXPECT_EQ(top->text.mid(word.start, word.length), word.text);
    }

    const QRectF first = top->words.first().box;
    // Baseline at 150 of 1000 px from the top: the glyphs span about
    // y = 0.85 … 0.89 from the bottom, and start at x = 0.1.
    EXPECT_NEAR(first.left(), 0.10, 0.01);
    EXPECT_GT(first.top(), 0.83);
    EXPECT_LT(first.top(), 0.86);
    EXPECT_GT(first.bottom(), 0.87);
    EXPECT_LT(first.bottom(), 0.92);

    const auto lower = bottom->boxForRange(int(bottom->text.indexOf("Chemistry", 0, Qt::CaseInsensitive)), 9);
    ASSERT_TRUE(lower);
    expectInsideUnitSquare(*lower);
    EXPECT_NEAR(lower->left(), 0.55, 0.01);
    EXPECT_LT(lower->bottom(), 0.15);
    EXPECT_FALSE(bottom->boxForRange(int(bottom->text.size()) + 1, 3));
}

TEST(TextRecognitionTest, RecognisesSimplifiedChinese)
{
    const QImage picture = test::textPicture(QSize(1000, 400), {{QStringLiteral("数学分析 课程表"), {80, 200}, 64}});
    TextRecognizer recognizer;
    auto lines = recognizer.recognize(picture);
    ASSERT_TRUE(lines.ok());
    QString all;
    for (const RecognizedLine& line : lines.value())
        all += line.text;
    all.remove(QLatin1Char(' '));
    EXPECT_TRUE(all.contains(QStringLiteral("课程"))) << all.toStdString();
}

TEST(TextRecognitionTest, BlankPictureHasNoLinesAndNoPictureIsAnError)
{
    QImage blank(400, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    TextRecognizer recognizer;
    auto lines = recognizer.recognize(blank);
    ASSERT_TRUE(lines.ok());
    EXPECT_TRUE(lines.value().isEmpty());

    auto none = recognizer.recognize(QImage());
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().domain, textRecognitionErrorDomain);
}

TEST(TextRecognitionTest, MissingLanguageDataIsAnError)
{
    RecognitionOptions options;
    options.languages = {QStringLiteral("no_such_language")};
    TextRecognizer recognizer(options);
    auto lines = recognizer.recognize(test::textPicture(QSize(200, 100), {{"Hello", {10, 50}}}));
    ASSERT_FALSE(lines.ok());
    EXPECT_EQ(lines.error().domain, textRecognitionErrorDomain);
    EXPECT_EQ(lines.error().code, textRecognitionUnavailableCode);
}

} // namespace
} // namespace fw
