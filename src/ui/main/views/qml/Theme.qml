pragma Singleton
import QtQuick
import Fernwhistle.Main

// The one theme of the main window: the palette, type sizes, spacing and
// radii every view draws with. Tones maps the wording tones onto it.
QtObject {
    // The palette of the student design, bound to the one colour table the
    // application palette and the contrast test read too.
    readonly property color background: ThemeColours.colour("background")
    readonly property color ink: ThemeColours.colour("ink")
    readonly property color secondary: ThemeColours.colour("secondary")
    readonly property color line: ThemeColours.colour("line")
    readonly property color strongLine: ThemeColours.colour("strongLine")
    readonly property color accent: ThemeColours.colour("accent")
    readonly property color teal: ThemeColours.colour("teal")
    readonly property color amber: ThemeColours.colour("amber")
    readonly property color cream: ThemeColours.colour("cream")
    readonly property color purple: ThemeColours.colour("purple")
    readonly property color riskBorder: ThemeColours.colour("riskBorder")
    readonly property color card: ThemeColours.colour("card")
    readonly property color selection: ThemeColours.colour("selection")
    // A control's own shape: a switch's track, a check box's border.
    readonly property color control: ThemeColours.colour("control")

    // The wording tones: accent for action, orange only for what needs the
    // student, red only for a failure.
    readonly property color green: ThemeColours.colour("green")
    readonly property color orange: ThemeColours.colour("orange")
    readonly property color red: ThemeColours.colour("red")
    readonly property color link: ThemeColours.colour("link")

    // Colours of overlays and alerts.
    readonly property color modalDim: ThemeColours.colour("modalDim")
    readonly property color snackbarShadow: ThemeColours.colour("snackbarShadow")
    readonly property color textOnAccent: ThemeColours.colour("textOnAccent")
    readonly property color neutralBorder: ThemeColours.colour("neutralBorder")
    readonly property color dueNowFill: ThemeColours.colour("dueNowFill")
    readonly property color dueNowBorder: ThemeColours.colour("dueNowBorder")
    readonly property color dueBadgeFill: ThemeColours.colour("dueBadgeFill")
    readonly property color errorText: red
    readonly property color warningText: orange

    // The type scale, in pixels: every font size a view uses. Views name a
    // step here instead of writing a number, so the scale changes in one place.
    readonly property int tinySize: 10
    readonly property int captionSize: 11
    readonly property int smallSize: 12
    readonly property int bodySize: 13
    readonly property int headingSize: 14
    readonly property int emphasisSize: 15
    readonly property int sectionSize: 16
    readonly property int cardTitleSize: 17
    readonly property int largeSize: 18
    readonly property int itemTitleSize: 19
    readonly property int panelTitleSize: 20
    readonly property int sheetTitleSize: 22
    readonly property int titleSize: 23
    readonly property int displaySize: 24
    readonly property int pageTitleSize: 25
    readonly property int largeDisplaySize: 26
    readonly property int welcomeTitleSize: 28
    readonly property int todayTitleSize: 29
    readonly property int languageTitleSize: 30
    readonly property int clockSize: 35
    readonly property int heroSize: 39

    // Spacing and radii.
    readonly property int pagePadding: 28
    readonly property int sectionSpacing: 20
    readonly property int cardPadding: 24
    readonly property int cardRadius: 16
    readonly property int buttonRadius: 8
    // Symbolic icons beside text, and the controls' own shapes.
    readonly property int iconSize: 16
    readonly property int buttonHorizontalPadding: 15
    readonly property int buttonVerticalPadding: 8
    // The sidebar's fixed width: the student build's, and the other one's.
    readonly property int studentSidebarWidth: 220
    readonly property int sidebarWidth: 188
    // How long the pointer rests on a control before its tooltip opens.
    readonly property int toolTipDelay: 700

    // The most a list inside a page takes before it scrolls on its own: a
    // list of document rows is a list view of this height at most, which
    // builds only the rows in sight.
    readonly property int boundedListHeight: 720

    // The course tag colours, by courseTagColorIndex of the code.
    function courseTagColor(index: int): color {
        return index === 1 ? accent : (index === 2 ? purple : teal)
    }
}
