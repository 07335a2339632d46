pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The main view: sidebar, header, the notices over every page and the
// selected page.
Rectangle {
    id: root
    required property MainView view
    color: palette.window

    SystemPalette { id: palette }
    Tones { id: tones }

    // Ctrl+R runs the quick Canvas check on every page, also where the
    // header shows no button for it (the student Today page); like the
    // button it rests while a sync runs.
    // F1 opens the guide through the menu bar's item, which shows the key.
    Shortcut {
        sequence: "Ctrl+R"
        enabled: root.view.frame.quickCheckEnabled
        onActivated: root.view.frame.quickCheck()
    }

    // A page made from its file the first time it is wanted, and kept: the
    // window opens without building the pages nobody has looked at yet.
    component PageLoader: Loader {
        property bool wanted: false
        property url page
        property var initialProperties: ({})
        // Just before the page is built, so that its sleeping view models
        // catch up with the store first.
        signal building()
        function load() {
            if (wanted && status === Loader.Null) {
                building()
                setSource(page, initialProperties)
            }
        }
        onWantedChanged: load()
        Component.onCompleted: load()
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        MainSidebar {
            id: sidebar
            objectName: "sidebar"
            Layout.fillHeight: true
            Layout.preferredWidth: implicitWidth
            frame: root.view.frame
            today: root.view.todayPage
            products: root.view.products
        }
        Rectangle {
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            color: palette.mid
            opacity: 0.5
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            MainHeader {
                objectName: "mainHeader"
                Layout.fillWidth: true
                frame: root.view.frame
                today: root.view.todayPage
            }
            Label {
                Layout.fillWidth: true
                Layout.margins: 8
                Layout.leftMargin: 28
                visible: root.view.frame.readOnlyNotice !== ""
                text: root.view.frame.readOnlyNotice
                textFormat: Text.PlainText
                color: tones.color("orange")
                wrapMode: Text.Wrap
            }
            Label {
                objectName: "mainErrorText"
                Layout.fillWidth: true
                Layout.margins: 8
                Layout.leftMargin: 28
                visible: root.view.frame.errorText !== ""
                text: root.view.frame.errorText
                textFormat: Text.PlainText
                color: tones.color("red")
                wrapMode: Text.Wrap
            }
            StackLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                currentIndex: root.view.frame.currentPage

                // The student build's Today page for the current day; the
                // internal focus list and the day view otherwise. Another
                // day of the student build keeps Today's canvas.
                Rectangle {
                    objectName: "todayPage"
                    color: root.view.frame.studentTodayPage ? Theme.background : "transparent"
                    PageLoader {
                        anchors.fill: parent
                        visible: root.view.todayPage.shown
                        wanted: visible
                        page: "FusionTodayView.qml"
                        initialProperties: ({ model: root.view.todayPage, day: root.view.day })
                    }
                    PageLoader {
                        anchors.fill: parent
                        visible: !root.view.todayPage.shown
                        wanted: visible
                        page: "TodayFocusPage.qml"
                        onBuilding: root.view.wakePage(MainView.TodayFocus)
                        initialProperties: ({ model: root.view.today, day: root.view.day, header: root.view.firstValue,
                                              classes: root.view.todayClasses })
                    }
                }
                PageLoader {
                    wanted: StackLayout.isCurrentItem
                    page: "CoursesPage.qml"
                    onBuilding: root.view.wakePage(MainView.Courses)
                    initialProperties: ({ model: root.view.courses })
                }
                PageLoader {
                    wanted: StackLayout.isCurrentItem
                    page: "SchedulePage.qml"
                    onBuilding: root.view.wakePage(MainView.Schedule)
                    initialProperties: ({ objectName: "schedulePage", model: root.view.schedule })
                }
                PageLoader {
                    wanted: StackLayout.isCurrentItem
                    page: "ActivityPage.qml"
                    initialProperties: ({ objectName: "activityPage", feed: root.view.activity })
                }
                PageLoader {
                    wanted: StackLayout.isCurrentItem
                    page: "SettingsPage.qml"
                    onBuilding: root.view.wakePage(MainView.Settings)
                    initialProperties: ({ objectName: "settingsPage", model: root.view.settings, products: root.view.products, betaUsage: root.view.betaUsage })
                }
            }
        }
    }

    // The detail sheet shows its own undo bar over it; this one waits
    // behind it meanwhile, so the student sees one.
    CompletionSnackbar {
        objectName: "completionSnackbar"
        visible: root.view.snackbar.visible && !root.view.taskDetail.open
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.horizontalCenterOffset: sidebar.width / 2
        anchors.bottomMargin: 20
        width: Math.min(implicitWidth, parent.width - sidebar.width - 40)
        model: root.view.snackbar
    }
    TodayAssessmentSheet { model: root.view.todayPage }
    TodayLayoutEditor { model: root.view.todayPage }
    ClassSessionSheet { model: root.view.sessionSheet }
    TaskDetailSheet {
        model: root.view.taskDetail
        snackbar: root.view.snackbar
    }
}
