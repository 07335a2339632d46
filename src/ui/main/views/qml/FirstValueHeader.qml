pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// What to do first: the primary focus action with why it matters now, its
// source and when that was verified, and its buttons; or an honest verdict.
// Below it, how far the task sources behind it are verified, then this
// week's glance.
ColumnLayout {
    id: header
    required property FirstValueHeaderModel model
    readonly property firstValueHeader values: model.values
    readonly property firstValueWeek week: values.week
    spacing: 16

    Surface {
        objectName: "firstValueCard"
        Layout.fillWidth: true
        FusionText { Layout.fillWidth: true; text: header.values.heading; secondary: true; font.pixelSize: Theme.headingSize; font.weight: Font.Medium }
        FusionText { Layout.fillWidth: true; text: header.values.courseCode; secondary: true; font.weight: Font.DemiBold }
        FusionText {
            objectName: "firstValueTitle"
            Layout.fillWidth: true
            text: header.values.title
            font.pixelSize: Theme.titleSize
            font.weight: Font.DemiBold
        }
        FusionText { Layout.fillWidth: true; text: header.values.time; font.pixelSize: Theme.headingSize }
        FusionText { Layout.fillWidth: true; text: header.values.status; secondary: true }
        FusionText { Layout.fillWidth: true; text: header.values.why; font.pixelSize: Theme.headingSize }
        FusionText { Layout.fillWidth: true; text: header.values.grading; secondary: true; font.pixelSize: Theme.smallSize }
        FusionText { Layout.fillWidth: true; text: header.values.source; secondary: true; font.pixelSize: Theme.smallSize }
        FusionText { Layout.fillWidth: true; text: header.values.verdict; font.pixelSize: Theme.panelTitleSize; font.weight: Font.DemiBold }
        FusionText { Layout.fillWidth: true; text: header.values.verdictNote; secondary: true }
        RowLayout {
            visible: header.values.hasPrimary
            Layout.topMargin: 3
            spacing: 18
            FusionButton {
                objectName: "firstValuePrimary"
                primary: true
                text: header.values.primaryButton
                onClicked: header.model.openPrimary()
            }
            LinkButton {
                objectName: "firstValueSecondary"
                text: header.values.secondaryButton
                enabled: header.values.secondaryEnabled
                onClicked: header.model.secondaryAction()
            }
        }
        // No browser opened the primary action's page.
        UnopenedLinkNote {
            note: header.model.unopenedLinkNote
            address: header.model.unopenedLinkAddress
            copyLabel: header.model.copyAddressLabel
            onCopyClicked: header.model.copyUnopenedLinkAddress()
        }
    }
    TaskCoverageView {
        objectName: "firstValueCoverage"
        Layout.fillWidth: true
        model: header.model.coverage
    }
    DisclosureGroup {
        objectName: "firstValueWeek"
        Layout.fillWidth: true
        title: header.week.label
        FusionText { Layout.fillWidth: true; text: header.week.caption; secondary: true }
        Repeater {
            model: header.week.rows
            delegate: LinkButton {
                required property string modelData
                required property int index
                objectName: "firstValueWeekRow-" + index
                text: modelData
                tone: "primary"
                onClicked: header.model.selectWeekDay(index)
            }
        }
        FusionText { Layout.fillWidth: true; text: header.week.empty; secondary: true }
    }
}
