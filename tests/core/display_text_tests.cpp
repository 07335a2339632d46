// Texts and lists cut for display: whole characters only, the cut marked,
// short values untouched, a text of megabytes cut like a short one.
#include "core/display_text.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

const QString kEllipsis(QChar(0x2026));

TEST(DisplayText, CutsAfterTheLimitOnWholeCharacters)
{
    const QString family = QString::fromUtf8("👨‍👩‍👧"); // one character of several units
    const QString accented = QStringLiteral("e\u0301");
    const struct {
        QString text;
        int limit;
        QString shown;
    } cases[] = {
        {QString(), 3, QString()},
        {QStringLiteral("abc"), 3, QStringLiteral("abc")},
        {QStringLiteral("abcd"), 3, QStringLiteral("abc") + kEllipsis},
        {family + family + family, 3, family + family + family},
        {family + family + family + QStringLiteral("x"), 3, family + family + family + kEllipsis},
        {accented.repeated(4), 2, accented.repeated(2) + kEllipsis},
        {QStringLiteral("课程名称很长"), 4, QStringLiteral("课程名称") + kEllipsis},
    };
    for (const auto& c : cases)
        EXPECT_EQ(displayText(c.text, c.limit), c.shown) << c.text.toStdString() << " / " << c.limit;
}

TEST(DisplayText, AHugeTextIsCutAfterTheLimit)
{
    const QString huge(3'300'000, QLatin1Char('h'));
    EXPECT_EQ(displayText(huge), huge.left(kDisplayTextLimit) + kEllipsis);

    // Only combining marks after one letter: a single character longer
    // than everything looked at is shown as the mark alone.
    const QString marks = QStringLiteral("a") + QString(100'000, QChar(0x0301));
    EXPECT_EQ(displayText(marks, 5), kEllipsis);
}

TEST(DisplayText, ListsKeepTheirFirstRowsEachCut)
{
    QStringList lines;
    for (int i = 0; i < 500; ++i)
        lines.append(QString(i + 1, QLatin1Char('x')));
    const QStringList shown = displayLines(lines, 3, 2);
    EXPECT_EQ(shown, QStringList({"x", "xx", "xx" + kEllipsis}));
    EXPECT_EQ(displayLines(lines).size(), kDisplayRowLimit);
    EXPECT_EQ(displayRows(QList<int>{1, 2, 3}, 2), QList<int>({1, 2}));
    EXPECT_EQ(displayRows(QList<int>{1}, 2), QList<int>({1}));
}

} // namespace
} // namespace fw
