pragma Singleton
import QtQuick

// The one theme of the main window: the palette, type sizes, spacing and
// radii every view draws with. Tones maps the wording tones onto it.
QtObject {
    // The palette of the student design.
    readonly property color background: Qt.rgba(0.969, 0.976, 0.992, 1)
    readonly property color ink: Qt.rgba(0.078, 0.137, 0.239, 1)
    readonly property color secondary: Qt.rgba(0.459, 0.51, 0.596, 1)
    readonly property color line: Qt.rgba(0.882, 0.906, 0.949, 1)
    readonly property color accent: Qt.rgba(0.161, 0.298, 0.682, 1)
    readonly property color teal: Qt.rgba(0.067, 0.443, 0.494, 1)
    readonly property color amber: Qt.rgba(0.5, 0.37, 0.2, 1)
    readonly property color cream: Qt.rgba(1.0, 0.988, 0.969, 1)
    readonly property color purple: Qt.rgba(0.47, 0.3, 0.66, 1)
    readonly property color riskBorder: Qt.rgba(0.914, 0.875, 0.788, 1)
    readonly property color card: "#ffffff"

    // The wording tones.
    readonly property color green: "#2e8b47"
    readonly property color orange: "#d9822b"
    readonly property color red: "#d23c3c"
    readonly property color link: "#2f6fdf"

    // Colours of overlays and alerts.
    readonly property color modalDim: "#40000000"
    readonly property color snackbarShadow: Qt.rgba(0, 0, 0, 0.10)
    readonly property color textOnAccent: "#ffffff"
    readonly property color neutralBorder: Qt.rgba(0.5, 0.5, 0.5, 0.2)
    readonly property color dueNowFill: Qt.rgba(0.82, 0.24, 0.24, 0.025)
    readonly property color dueNowBorder: Qt.rgba(0.82, 0.24, 0.24, 0.18)
    readonly property color dueBadgeFill: Qt.rgba(0.82, 0.24, 0.24, 0.07)
    readonly property color errorText: "#d70015"
    readonly property color warningText: "#d9730d"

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

    // The most a list inside a page takes before it scrolls on its own: a
    // list of document rows is a list view of this height at most, which
    // builds only the rows in sight.
    readonly property int boundedListHeight: 720

    // The course tag colours, by courseTagColorIndex of the code.
    function courseTagColor(index: int): color {
        return index === 1 ? accent : (index === 2 ? purple : teal)
    }
}
