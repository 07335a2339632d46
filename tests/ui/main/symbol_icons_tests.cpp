// The symbolic icons of the sidebar and the settings sections: the desktop
// theme's icon when it has one, the bundled one otherwise, drawn in the one
// colour asked for; a request for anything else draws nothing.
#include "support/test_paths.h"
#include "ui/main/views/symbol_icons.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cstdlib>

namespace fw {
namespace {

const QColor kAccent(0x29, 0x4c, 0xae);

struct Coverage {
    int opaque = 0;
    int total = 0;
    bool otherColour = false;
};

Coverage coverage(const QImage& image, const QColor& colour)
{
    Coverage result;
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            const QColor pixel = pixels.pixelColor(x, y);
            ++result.total;
            if (pixel.alpha() == 0)
                continue;
            if (pixel.alpha() == 255)
                ++result.opaque;
            // An antialiased edge keeps its colour only as far as its
            // alpha lets the rounding of premultiplied pixels.
            const int tolerance = pixel.alpha() == 255 ? 0 : 255 / pixel.alpha() + 1;
            if (std::abs(pixel.red() - colour.red()) > tolerance || std::abs(pixel.green() - colour.green()) > tolerance
                || std::abs(pixel.blue() - colour.blue()) > tolerance)
                result.otherColour = true;
        }
    }
    return result;
}

class SymbolIcons : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(themes.isValid());
        m_searchPaths = QIcon::themeSearchPaths();
        m_theme = QIcon::themeName();
        QIcon::setThemeSearchPaths({themes.path()});
        QIcon::setThemeName(QStringLiteral("none-installed"));
    }
    void TearDown() override
    {
        QIcon::setThemeSearchPaths(m_searchPaths);
        QIcon::setThemeName(m_theme);
    }

    QImage request(const QString& id, const QSize& size = QSize(32, 32))
    {
        QSize actual;
        const QImage image = provider.requestImage(id, &actual, size);
        EXPECT_EQ(actual, image.size());
        return image;
    }

    QTemporaryDir themes;
    SymbolIconProvider provider;

private:
    QStringList m_searchPaths;
    QString m_theme;
};

TEST_F(SymbolIcons, WithoutATheme_EveryIconIsDrawnFromTheBundledSetInTheColourAskedFor)
{
    ASSERT_GE(symbolIconNames().size(), 10);
    for (const QString& name : symbolIconNames()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(QFile::exists(bundledIconPath(name)));
        const QImage image = request(kAccent.name().mid(1) + u'/' + name);
        ASSERT_EQ(image.size(), QSize(32, 32));
        const Coverage drawn = coverage(image, kAccent);
        // A shape, not a filled square and not nothing.
        EXPECT_GT(drawn.opaque, 20);
        EXPECT_LT(drawn.opaque, drawn.total * 3 / 4);
        EXPECT_FALSE(drawn.otherColour);
    }
}

TEST_F(SymbolIcons, TheDesktopThemesIconWinsOverTheBundledOne)
{
    // A theme whose refresh icon is a filled square, unlike the bundled arrow.
    const QString dir = themes.filePath(QStringLiteral("campus/16x16/actions"));
    ASSERT_TRUE(QDir().mkpath(dir));
    QFile index(themes.filePath(QStringLiteral("campus/index.theme")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=campus\nDirectories=16x16/actions\n\n[16x16/actions]\nSize=16\nType=Fixed\n");
    index.close();
    QImage square(16, 16, QImage::Format_ARGB32);
    square.fill(Qt::darkGray);
    ASSERT_TRUE(square.save(dir + QStringLiteral("/view-refresh-symbolic.png")));
    QIcon::setThemeName(QStringLiteral("campus"));

    const Coverage themed = coverage(request(QStringLiteral("294cae/view-refresh-symbolic"), QSize(16, 16)), kAccent);
    EXPECT_EQ(themed.opaque, themed.total);
    EXPECT_FALSE(themed.otherColour);
    // The theme lacks the calendar: the bundled one stands in.
    const Coverage bundled = coverage(request(QStringLiteral("294cae/x-office-calendar-symbolic"), QSize(16, 16)), kAccent);
    EXPECT_GT(bundled.opaque, 0);
    EXPECT_LT(bundled.opaque, bundled.total);
}

TEST_F(SymbolIcons, ARequestOutsideTheKnownIconsDrawsNothing)
{
    for (const char* id : {"294cae/../../../etc/passwd", "294cae/not-an-icon", "zzzzzz/view-refresh-symbolic",
                           "294cae", "", "294cae4/view-refresh-symbolic", "/view-refresh-symbolic",
                           "294cae/:/qt/qml/Fernwhistle/Main/icons/view-refresh-symbolic"}) {
        SCOPED_TRACE(id);
        const QImage image = request(QString::fromLatin1(id));
        EXPECT_EQ(coverage(image, kAccent).opaque, 0);
        EXPECT_FALSE(image.isNull());
    }
    // No size asked for: the sidebar's 16; an absurd one is capped.
    EXPECT_EQ(request(QStringLiteral("294cae/view-refresh-symbolic"), QSize()).size(), QSize(16, 16));
    EXPECT_EQ(request(QStringLiteral("294cae/view-refresh-symbolic"), QSize(100000, 100000)).size(), QSize(256, 256));
}

TEST(SymbolIconNames, EveryIconAViewNamesIsKnownAndEverySymbolHasOne)
{
    // Views name icons by their freedesktop names; one missing from the
    // table would show nothing at all.
    static const QRegularExpression iconName(QStringLiteral(R"re("([a-z][a-z0-9-]*-symbolic)")re"));
    const QString root = test::sourceDir() + QStringLiteral("/src");
    QStringList named;
    QDirIterator it(root, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString text = QTextStream(&file).readAll();
        for (auto match = iconName.globalMatch(text); match.hasNext();)
            named.append(match.next().captured(1));
    }
    EXPECT_GE(named.size(), 6);
    for (const QString& name : named)
        EXPECT_TRUE(symbolIconNames().contains(name)) << name.toStdString();

    for (const char* symbol : {"sun.max", "square.grid.2x2", "books.vertical", "calendar", "bell", "gearshape",
                               "questionmark.circle", "megaphone"})
        EXPECT_FALSE(symbolIconName(QString::fromLatin1(symbol)).isEmpty()) << symbol;
    EXPECT_TRUE(symbolIconName(QStringLiteral("no.such.symbol")).isEmpty());
}

} // namespace
} // namespace fw
