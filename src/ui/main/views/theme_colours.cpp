/*
 * Holds the theme's colours in one table and derives the rest from it. themeColour() looks up a
 * name, and themePalette() maps names to palette roles, which applyThemePalette() then installs
 * for the application. The luminance and contrast functions are plain arithmetic on any two
 * colours, and composite() also serves the table itself, flattening the washes before they are
 * stored.
 */
#include "theme_colours.h"

#include <QGuiApplication>

#include <cmath>

namespace fw {
namespace {

// Components run from 0 to 1, and a colour is opaque unless an alpha is given.
QColor rgb(double red, double green, double blue, double alpha = 1.0)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha));
}

// Used as the card surface, as the ground under the composited washes and as the text on the
// accent, so changing it moves all of these.
const QColor kCard(255, 255, 255);

} // namespace

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// Washes are stored flattened because contrastRatio() does not look at alpha; decorations such as
// modalDim keep theirs and would be measured as if opaque.
const QList<ThemeColour>& themeColours()
{
    using enum ThemeColourUse;
    // The Today palette, with secondary text and the wording tones darkened
    // where the first values fell short of 4.5:1 on the page's fills.
    static const QList<ThemeColour> colours{
        {QStringLiteral("background"), rgb(0.969, 0.976, 0.992), Surface},
        {QStringLiteral("card"), kCard, Surface},
        {QStringLiteral("cream"), rgb(1.0, 0.988, 0.969), Surface},
        // The selected sidebar row and the chosen segment's track.
        {QStringLiteral("selection"), composite(rgb(0.161, 0.298, 0.682, 0.10), kCard), Surface},
        {QStringLiteral("dueNowFill"), composite(rgb(0.82, 0.24, 0.24, 0.025), kCard), Surface},
        {QStringLiteral("dueBadgeFill"), composite(rgb(0.82, 0.24, 0.24, 0.07), kCard), Surface},

        {QStringLiteral("ink"), rgb(0.078, 0.137, 0.239), Text},
        {QStringLiteral("secondary"), QColor(0x5b, 0x65, 0x78), Text},
        {QStringLiteral("accent"), rgb(0.161, 0.298, 0.682), Text},
        {QStringLiteral("teal"), rgb(0.067, 0.443, 0.494), Text},
        {QStringLiteral("amber"), rgb(0.5, 0.37, 0.2), Text},
        {QStringLiteral("purple"), rgb(0.47, 0.3, 0.66), Text},
        {QStringLiteral("green"), QColor(0x23, 0x77, 0x3b), Text},
        // Only for what needs the student.
        {QStringLiteral("orange"), QColor(0xa6, 0x57, 0x09), Text},
        // Only for a failure.
        {QStringLiteral("red"), QColor(0xc0, 0x30, 0x2f), Text},
        {QStringLiteral("link"), QColor(0x2a, 0x5f, 0xc4), Text},

        {QStringLiteral("textOnAccent"), kCard, TextOnAccent},
        // The old slate of secondary text: a switch's track, a box's border.
        {QStringLiteral("control"), rgb(0.459, 0.51, 0.596), Control},

        {QStringLiteral("line"), rgb(0.882, 0.906, 0.949), Decoration},
        {QStringLiteral("strongLine"), rgb(0.80, 0.83, 0.88), Decoration},
        {QStringLiteral("riskBorder"), rgb(0.914, 0.875, 0.788), Decoration},
        {QStringLiteral("modalDim"), rgb(0, 0, 0, 0.25), Decoration},
        {QStringLiteral("snackbarShadow"), rgb(0, 0, 0, 0.10), Decoration},
        {QStringLiteral("neutralBorder"), rgb(0.5, 0.5, 0.5, 0.2), Decoration},
        {QStringLiteral("dueNowBorder"), rgb(0.82, 0.24, 0.24, 0.18), Decoration},
    };
    return colours;
}

QColor themeColour(const QString& name)
{
    // The match is exact and case-sensitive, and the first one wins, so a second entry with the
    // same name would never be found.
    for (const ThemeColour& colour : themeColours()) {
        if (colour.name == name)
            return colour.value;
    }
    return {};
}

QPalette themePalette()
{
    const QColor ink = themeColour(QStringLiteral("ink"));
    const QColor secondary = themeColour(QStringLiteral("secondary"));
    const QColor accent = themeColour(QStringLiteral("accent"));
    const QColor card = themeColour(QStringLiteral("card"));
    const QColor background = themeColour(QStringLiteral("background"));
    const QColor strongLine = themeColour(QStringLiteral("strongLine"));
    QPalette palette;
    // Each role is set for all three groups, since a role left out would keep the default
    // palette's colour. Disabled differs only in its three text roles, which use secondary in
    // place of ink.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        palette.setColor(group, QPalette::Window, background);
        palette.setColor(group, QPalette::Base, card);
        palette.setColor(group, QPalette::AlternateBase, background);
        palette.setColor(group, QPalette::Button, card);
        // From Light to Shadow the roles step from the lightest colour to the darkest: card, line,
        // strongLine, control, ink.
        palette.setColor(group, QPalette::Light, card);
        palette.setColor(group, QPalette::Midlight, themeColour(QStringLiteral("line")));
        palette.setColor(group, QPalette::Mid, strongLine);
        palette.setColor(group, QPalette::Dark, themeColour(QStringLiteral("control")));
        palette.setColor(group, QPalette::Shadow, ink);
        palette.setColor(group, QPalette::WindowText, disabled ? secondary : ink);
        palette.setColor(group, QPalette::Text, disabled ? secondary : ink);
        palette.setColor(group, QPalette::ButtonText, disabled ? secondary : ink);
        palette.setColor(group, QPalette::PlaceholderText, secondary);
        palette.setColor(group, QPalette::Highlight, accent);
        palette.setColor(group, QPalette::HighlightedText, themeColour(QStringLiteral("textOnAccent")));
        palette.setColor(group, QPalette::Link, themeColour(QStringLiteral("link")));
        // Same as Link, so a visited link does not change colour.
        palette.setColor(group, QPalette::LinkVisited, themeColour(QStringLiteral("link")));
        // Tooltips are inverted: card white text on an ink ground.
        palette.setColor(group, QPalette::ToolTipBase, ink);
        palette.setColor(group, QPalette::ToolTipText, card);
        palette.setColor(group, QPalette::BrightText, card);
    }
    return palette;
}

void applyThemePalette()
{
    QGuiApplication::setPalette(themePalette());
}

double relativeLuminance(const QColor& colour)
{
    // Undoes the sRGB encoding: a straight line near black, a power curve above it. For example
    // 0.04 gives about 0.0031, and 0.5 gives about 0.214.
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white gives 1 and black 0. Alpha is not read; a translucent
    // colour has to go through composite() first.
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double first = relativeLuminance(a);
    const double second = relativeLuminance(b);
    // Taking the larger luminance as the numerator makes the argument order irrelevant and keeps
    // the result at 1 or more. The 0.05 also prevents division by zero for black: white on black
    // is 1.05 / 0.05 = 21.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor composite(const QColor& top, const QColor& under)
{
    // The result is opaque, and the alpha of `under` is ignored. For the selection colour, red is
    // 0.161 * 0.10 + 1 * 0.90 = 0.916, a faint tint of the card white.
    const double alpha = top.alphaF();
    const auto mix = [alpha](double over, double below) { return over * alpha + below * (1 - alpha); };
    return QColor::fromRgbF(float(mix(top.redF(), under.redF())), float(mix(top.greenF(), under.greenF())),
                            float(mix(top.blueF(), under.blueF())));
}

} // namespace fw
