// Every font size and colour a view draws with comes from Theme.qml: a
// number or colour written into another QML file drifts from the theme
// the moment the theme changes, and no one sees which views it left behind.

#include "support/test_paths.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// A font size given as a number (also inside a ternary or a fallback), or
// a colour written out: "#rrggbb", or Qt.rgba/Qt.rgb of numbers. Colours
// derived from a theme colour (Qt.rgba(Theme.teal.r, …)) are not literals.
bool hasThemeLiteral(const QString& line)
{
    static const QRegularExpression literalSize(QStringLiteral(R"(pixelSize\s*:[^;{}]*(?<![\w.])\d)"));
    static const QRegularExpression literalColour(
        QStringLiteral(R"("#[0-9a-fA-F]{3,8}"|Qt\.rgba?\(\s*[0-9.]+\s*,)"));
    return literalSize.match(line).hasMatch() || literalColour.match(line).hasMatch();
}

TEST(ThemeLiterals, TheCheckTellsLiteralsFromThemeTokens)
{
    struct Case {
        const char* line;
        bool literal;
    };
    const Case cases[] = {
        {"font.pixelSize: 13", true},
        {"    font { pixelSize: 12; bold: true }", true},
        {"property int pixelSize: 11", true},
        {"font.pixelSize: card.compact ? 15 : Theme.itemTitleSize", true},
        {"font.pixelSize: row.modelData.size ?? 12", true},
        {"font.pixelSize: Theme.titleSize - 5", true},
        {"color: \"#40000000\"", true},
        {"border.color: Qt.rgba(0.82, 0.24, 0.24, 0.18)", true},
        {"font.pixelSize: Theme.bodySize", false},
        {"font.pixelSize: card.compact ? Theme.emphasisSize : Theme.itemTitleSize", false},
        {"font.pixelSize: line.modelData.size", false},
        {"color: Qt.rgba(Theme.teal.r, Theme.teal.g, Theme.teal.b, 0.1)", false},
        {"color: Theme.modalDim", false},
        {"Layout.preferredWidth: 120", false},
    };
    for (const Case& row : cases)
        EXPECT_EQ(hasThemeLiteral(QString::fromUtf8(row.line)), row.literal) << row.line;
}

TEST(ThemeLiterals, NoViewOutsideTheThemeWritesASizeOrColour)
{
    const QString root = fw::test::sourceDir() + QStringLiteral("/src");
    QStringList found;
    int files = 0;
    QDirIterator it(root, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName() == QStringLiteral("Theme.qml"))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
        ++files;
        QTextStream in(&file);
        for (int number = 1; !in.atEnd(); ++number) {
            const QString line = in.readLine();
            if (hasThemeLiteral(line))
                found.append(path.mid(root.size() + 1) + u':' + QString::number(number) + QStringLiteral(": ")
                             + line.trimmed());
        }
    }
    EXPECT_GT(files, 100) << "the views were not found under " << root.toStdString();
    EXPECT_TRUE(found.isEmpty()) << found.size() << " literal sizes or colours:\n"
                                 << found.join(u'\n').toStdString();
}

} // namespace
