pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.App
import Fernwhistle.Main

// The feedback form. Closing only hides the window; the report in it stays
// for the next showing.
Window {
    id: window
    required property FeedbackModel model
    readonly property feedbackTexts texts: window.model.texts

    width: 590
    height: 570
    // The height that shows the whole form above the buttons, read when the
    // window is made and when its language changes: English wraps the
    // diagnostics note and the buttons to more lines than Chinese, and the
    // note must not start cut by the bar.
    readonly property real fittingHeight: form.implicitHeight + 2 * form.anchors.margins
    minimumWidth: 470
    minimumHeight: 460
    title: window.texts.windowTitle
    // The main window's surface, the form on a card with its hairline edge
    // as the app draws its cards.
    color: Theme.background

    SystemPalette { id: palette; colorGroup: SystemPalette.Active }

    // While a sheet or the issue type's list is open, Escape is theirs: it
    // closes only them.
    WindowCloseKeys {}

    Rectangle {
        objectName: "feedbackCard"
        anchors.fill: form
        radius: Theme.cardRadius
        color: Theme.card
        border.width: 1
        border.color: Theme.line
    }
    ColumnLayout {
        id: form
        anchors.fill: parent
        anchors.margins: 12
        spacing: 0

        ScrollView {
            id: scroller
            objectName: "feedbackForm"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true
            // A form taller than the window says so by its scroll bar, which
            // would otherwise show only while scrolling: a note cut by the
            // button bar must read as "more below", not as the end.
            // The theme's slim bar, as on the sheets: none while the form fits.
            ScrollBar.vertical: SheetScrollBar {
                parent: scroller
                inset: Theme.cardRadius
                policy: scroller.contentHeight > scroller.availableHeight ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            }

            ColumnLayout {
                x: 24
                width: scroller.availableWidth - 48
                spacing: 16

                Item { Layout.preferredHeight: 8 }
                Label {
                    Layout.fillWidth: true
                    text: window.texts.heading
                    font.pixelSize: Theme.panelTitleSize
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                Label {
                    Layout.fillWidth: true
                    text: window.texts.intro
                    color: palette.placeholderText
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                RowLayout {
                    spacing: 10
                    Label {
                        text: window.texts.categoryLabel
                        textFormat: Text.PlainText
                    }
                    AppComboBox {
                        id: categoryBox
                        objectName: "feedbackCategory"
                        Layout.preferredWidth: 260
                        Accessible.name: window.texts.categoryLabel
                        model: window.model.categoryLabels
                        currentIndex: window.model.categoryIndex
                        onActivated: index => window.model.categoryIndex = index
                    }
                }
                Label {
                    text: window.texts.whatHappened
                    font.weight: Font.DemiBold
                    textFormat: Text.PlainText
                }
                ScrollView {
                    Layout.fillWidth: true
                    Layout.minimumHeight: 130
                    Layout.maximumHeight: 190
                    // Its least, so that in the window's first size the
                    // whole form fits above the buttons; a longer report
                    // scrolls inside the field.
                    Layout.preferredHeight: 130
                    background: Rectangle {
                        radius: 5
                        color: palette.base
                        border.width: 1
                        border.color: Qt.rgba(palette.placeholderText.r, palette.placeholderText.g,
                                              palette.placeholderText.b, 0.25)
                    }
                    AppTextArea {
                        objectName: "feedbackDescription"
                        Accessible.name: window.texts.whatHappened
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        text: window.model.description
                        onTextChanged: window.model.description = text
                    }
                }
                Label {
                    Layout.fillWidth: true
                    text: window.texts.secretsWarning
                    font.pixelSize: Theme.captionSize
                    color: palette.placeholderText
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                AppCheckBox {
                    objectName: "feedbackIncludeDiagnostics"
                    text: window.texts.diagnosticsToggle
                    checked: window.model.includeDiagnostics
                    onToggled: window.model.includeDiagnostics = checked
                }
                Label {
                    objectName: "feedbackDiagnosticsNote"
                    Layout.fillWidth: true
                    text: window.texts.diagnosticsNote
                    font.pixelSize: Theme.captionSize
                    color: palette.placeholderText
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                Item { Layout.preferredHeight: 8 }
            }
        }

        // The actions stay in sight below the form, and so does what they
        // answer ("Copied …", "Exported …"): a confirmation the student has
        // to scroll to find reads as nothing happening.
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.line
        }
        ColumnLayout {
            objectName: "feedbackActions"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 12
            Layout.bottomMargin: 14
            spacing: 8

            Flow {
                Layout.fillWidth: true
                spacing: 10
                AppButton {
                    objectName: "feedbackCopyButton"
                    text: window.texts.copyButton
                    onClicked: window.model.copyFeedbackText()
                }
                AppButton {
                    objectName: "feedbackExportButton"
                    text: window.texts.exportButton
                    enabled: !window.model.exporting
                    onClicked: window.model.exportFeedback(window)
                }
                AppButton {
                    objectName: "feedbackPreviewButton"
                    visible: window.model.previewOffered
                    text: window.texts.previewButton
                    enabled: window.model.previewEnabled
                    onClicked: window.model.prepareRemotePreview()
                }
            }
            Label {
                objectName: "feedbackNotConfigured"
                Layout.fillWidth: true
                visible: window.model.previewOffered && !window.model.receiverConfigured
                text: window.texts.notConfigured
                color: palette.placeholderText
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Label {
                objectName: "feedbackMessage"
                Layout.fillWidth: true
                visible: window.model.messageText !== ""
                text: window.model.messageText
                font.pixelSize: Theme.captionSize
                color: palette.placeholderText
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
    }

    // What the developer would receive, for the student to review.
    FeedbackReviewSheet {
        id: reviewSheet
        review: window.model.review
        readonly property bool wanted: window.model.previewShown
        onWantedChanged: wanted ? open() : close()
        // A plain window hands the focus to nothing when a sheet closes:
        // give it back to the control that opened the review.
        property Item opener: null
        onAboutToShow: opener = window.activeFocusItem
        onClosed: {
            window.model.dismissPreview()
            if (opener)
                opener.forceActiveFocus(Qt.PopupFocusReason)
            opener = null
        }
    }

    // Where the desktop has no save dialog of its own.
    SaveFileSheet { id: saveSheet; panel: window.model.savePanel }
}
