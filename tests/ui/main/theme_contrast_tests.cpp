// Every text colour of the theme is readable on every surface colour it is
// drawn on: at least 4.5:1 for body and secondary text (WCAG 2, AA), white
// on the accent of a primary button alike, each tone on its own faint wash
// (badges, course tags) too, and 3:1 for a control's own shape. The colours
// are read from the QML Theme the views draw with, so a colour changed
// there is measured here.
#include "ui/main/views/theme_colours.h"

#include <QGuiApplication>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Fernwhistle_MainPlugin)

namespace fw {
namespace {

constexpr double kBodyText = 4.5;
constexpr double kControlShape = 3.0;
// Badges and course tags draw a tone on the tone itself at 0.09 to 0.1.
constexpr double kWashOpacity = 0.1;

std::string describe(const QColor& colour)
{
    return colour.name(QColor::HexArgb).toStdString();
}

class ThemeContrast : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Fernwhistle.Main\nQtObject { property QtObject theme: Theme }",
                          QUrl(QStringLiteral("qrc:/theme_contrast_probe.qml")));
        holder.reset(component.create());
        ASSERT_TRUE(holder) << component.errorString().toStdString();
        theme = holder->property("theme").value<QObject*>();
        ASSERT_NE(theme, nullptr);
    }

    // The colour the QML Theme draws with under this name.
    QColor themed(const QString& name) const { return theme->property(name.toUtf8().constData()).value<QColor>(); }

    QList<ThemeColour> ofUse(ThemeColourUse use) const
    {
        QList<ThemeColour> found;
        for (const ThemeColour& colour : themeColours()) {
            if (colour.use == use)
                found.append({colour.name, themed(colour.name), use});
        }
        return found;
    }

    QQmlEngine engine;
    std::unique_ptr<QObject> holder;
    QObject* theme = nullptr;
};

TEST_F(ThemeContrast, TheThemeDrawsWithTheColourTable)
{
    // Every colour of the table is a Theme colour of the same value ...
    for (const ThemeColour& colour : themeColours())
        EXPECT_EQ(themed(colour.name), colour.value) << colour.name.toStdString();
    // ... and every colour the Theme has is in the table, so none escapes
    // the measurements below (the error and warning texts are the red and
    // orange tones by another name).
    const QMetaObject* meta = theme->metaObject();
    for (int index = meta->propertyOffset(); index < meta->propertyCount(); ++index) {
        const QMetaProperty property = meta->property(index);
        if (property.metaType() != QMetaType::fromType<QColor>())
            continue;
        const QString name = QString::fromLatin1(property.name());
        const QColor value = property.read(theme).value<QColor>();
        bool listed = themeColour(name).isValid();
        for (const ThemeColour& colour : themeColours())
            listed = listed || colour.value == value;
        EXPECT_TRUE(listed) << "Theme." << name.toStdString() << " is not in the colour table";
    }
}

TEST_F(ThemeContrast, BodyAndSecondaryTextOnEverySurface)
{
    const QList<ThemeColour> texts = ofUse(ThemeColourUse::Text);
    const QList<ThemeColour> surfaces = ofUse(ThemeColourUse::Surface);
    ASSERT_GE(texts.size(), 8);
    ASSERT_GE(surfaces.size(), 4);
    for (const ThemeColour& text : texts) {
        EXPECT_EQ(text.value.alpha(), 255) << text.name.toStdString() << " is translucent";
        for (const ThemeColour& surface : surfaces) {
            const double ratio = contrastRatio(text.value, surface.value);
            EXPECT_GE(ratio, kBodyText) << text.name.toStdString() << " " << describe(text.value) << " on "
                                        << surface.name.toStdString() << " " << describe(surface.value) << ": "
                                        << ratio << ":1";
        }
        // A tone on a wash of itself over the card.
        QColor wash = text.value;
        wash.setAlphaF(float(kWashOpacity));
        const QColor washed = composite(wash, themed(QStringLiteral("card")));
        EXPECT_GE(contrastRatio(text.value, washed), kBodyText) << text.name.toStdString() << " on its own wash";
    }
}

TEST_F(ThemeContrast, WhiteOnTheAccentAndControlShapes)
{
    const QColor accent = themed(QStringLiteral("accent"));
    for (const ThemeColour& text : ofUse(ThemeColourUse::TextOnAccent))
        EXPECT_GE(contrastRatio(text.value, accent), kBodyText) << text.name.toStdString();
    for (const ThemeColour& control : ofUse(ThemeColourUse::Control)) {
        for (const ThemeColour& surface : ofUse(ThemeColourUse::Surface))
            EXPECT_GE(contrastRatio(control.value, surface.value), kControlShape)
                << control.name.toStdString() << " on " << surface.name.toStdString();
    }
}

TEST_F(ThemeContrast, TheApplicationPaletteIsTheTheme)
{
    // Stock controls and SystemPalette draw text, secondary text and
    // fills from the application palette.
    applyThemePalette();
    const QPalette palette = QGuiApplication::palette();
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Text), themed(QStringLiteral("ink")));
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::WindowText), themed(QStringLiteral("ink")));
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::PlaceholderText), themed(QStringLiteral("secondary")));
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Window), themed(QStringLiteral("background")));
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Base), themed(QStringLiteral("card")));
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Highlight), themed(QStringLiteral("accent")));
}

TEST(ContrastRatio, FollowsTheWcagDefinition)
{
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
    // #767676 is the lightest grey that keeps 4.5:1 on white.
    EXPECT_NEAR(contrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
    EXPECT_NEAR(contrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
    EXPECT_EQ(composite(QColor(0, 0, 0, 0), Qt::white), QColor(Qt::white));
    EXPECT_EQ(composite(QColor(0, 0, 0, 255), Qt::white), QColor(Qt::black));
}

} // namespace
} // namespace fw
