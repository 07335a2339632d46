import QtQuick
import Fernwhistle.Main

// A symbolic icon of the desktop's icon theme (a freedesktop name such as
// "x-office-calendar-symbolic"), drawn in one colour like the text beside
// it. Decoration only: the control it sits in carries the name.
Image {
    id: icon
    required property string name
    property color color: Theme.secondary
    property int size: Theme.iconSize
    visible: name !== ""
    source: name === "" ? "" : "image://symbol/" + icon.color.toString().slice(1, 7) + "/" + name
    sourceSize.width: size
    sourceSize.height: size
    width: size
    height: size
    fillMode: Image.PreserveAspectFit
    Accessible.ignored: true
}
