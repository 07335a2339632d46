pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.App
import Fernwhistle.Main

// The exact message the developer would receive, for the student to check
// word by word before it is queued. The content is built afresh at every
// opening, over the preview's own review, so it opens with nothing checked.
AppSheet {
    id: sheet
    title: sheet.review ? sheet.review.texts.title : ""
    // Null until the first preview; the content exists only while open.
    required property ProductFeedbackReview review
    modal: true
    focus: true
    anchors.centerIn: parent
    width: Math.min(610, parent ? parent.width - 24 : 610)
    height: Math.min(560, sheet.roomHeight)
    padding: 0
    closePolicy: Popup.CloseOnEscape
    Overlay.modal: Rectangle { color: Theme.modalDim }

    SystemPalette { id: palette; colorGroup: SystemPalette.Active }

    Item {
        id: holder
        anchors.fill: parent
        Repeater {
            model: sheet.opened || sheet.visible ? 1 : 0
            delegate: ScrollView {
                id: scroller
                objectName: "feedbackReviewSheet"
                ScrollBar.vertical: SheetScrollBar { parent: scroller; inset: Theme.cardRadius }
                width: holder.width
                height: holder.height
                contentWidth: availableWidth

                ColumnLayout {
                    x: 24
                    y: 24
                    width: scroller.availableWidth - 48
                    spacing: 16

                    SheetHeader {
                        title: sheet.review ? sheet.review.texts.title : ""
                        closeText: sheet.review.texts.close
                        closeName: "feedbackReviewClose"
                        onCloseRequested: sheet.close()
                    }
                    Label {
                        Layout.fillWidth: true
                        text: sheet.review.texts.onlyThis
                        font.pixelSize: Theme.bodySize
                        color: palette.placeholderText
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                    }
                    Label {
                        Layout.fillWidth: true
                        text: sheet.review.texts.retention
                        font.pixelSize: Theme.captionSize
                        color: palette.placeholderText
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                    }
                    ScrollView {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 210
                        contentWidth: availableWidth
                        background: Rectangle {
                            radius: 5
                            color: palette.base
                            border.width: 1
                            border.color: palette.mid
                        }
                        AppTextArea {
                            objectName: "feedbackReviewText"
                            Accessible.name: sheet.review.texts.title
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.PlainText
                            font.family: "monospace"
                            font.pixelSize: Theme.smallSize
                            text: sheet.review.outgoingFeedbackJSON
                        }
                    }
                    AppCheckBox {
                        id: checkedBox
                        objectName: "feedbackReviewChecked"
                        Layout.fillWidth: true
                        text: sheet.review.texts.checkedToggle
                        font.pixelSize: Theme.bodySize
                        checked: sheet.review.checked
                        onToggled: sheet.review.checked = checked
                        // The whole sentence, wrapped, at any width.
                        contentItem: Text {
                            leftPadding: checkedBox.indicator.width + checkedBox.spacing
                            text: checkedBox.text
                            font: checkedBox.font
                            color: palette.windowText
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                    Label {
                        Layout.fillWidth: true
                        text: sheet.review.texts.mustNotInclude
                        font.pixelSize: Theme.captionSize
                        color: palette.placeholderText
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                    }
                    Label {
                        Layout.fillWidth: true
                        text: sheet.review.texts.filterNote
                        font.pixelSize: Theme.captionSize
                        color: palette.placeholderText
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                    }
                    Label {
                        objectName: "feedbackReviewQueued"
                        Layout.fillWidth: true
                        visible: sheet.review.queued
                        text: sheet.review.texts.queuedNote
                        font.pixelSize: Theme.captionSize
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                    }
                    Label {
                        objectName: "feedbackReviewFailed"
                        Layout.fillWidth: true
                        visible: sheet.review.failed
                        text: sheet.review.texts.failedNote
                        font.pixelSize: Theme.captionSize
                        color: Theme.red
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                    }
                    AppButton {
                        objectName: "feedbackReviewConfirm"
                        text: sheet.review.texts.confirm
                        highlighted: true
                        enabled: sheet.review.confirmEnabled
                        onClicked: sheet.review.sendReviewedFeedback()
                    }
                    Item { Layout.preferredHeight: 8 }
                }
            }
        }
    }
}
