pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls

ApplicationWindow {
    width: 1040
    height: 800
    minimumWidth: 700
    minimumHeight: 500
    visible: true
    title: "Fernwhistle"
}
