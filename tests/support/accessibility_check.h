#pragma once

// What a screen reader would get wrong about what a window shows: a
// control or a sheet without a name, a name said twice ("返回检查 返回检查"),
// two controls of one name that do different things (six "恢复显示" say not
// which course), a greyed-out control announced as usable, a disclosure
// that does not tell whether it is open, a description that contradicts
// its name (a sync's tick under a warning), or a text the student reads
// that no node of the accessibility tree carries.

#include <QAccessibleInterface>
#include <QQuickWindow>
#include <QStringList>

#include <functional>

namespace fw::test {

// One line per problem, naming the item; empty when a screen reader reads
// the window right. Turns accessibility on, as a listening screen reader
// does.
QStringList accessibilityProblems(QQuickWindow* window);

// Visits every interface below `root` as a screen reader reaches it: down
// from each interface through its children, in the tree's order.
void forEachInAccessibilityTree(QAccessibleInterface* root, const std::function<void(QAccessibleInterface*)>& visit);

// The interface a screen reader reaches for the object going down the
// window's tree, or null when no path down the tree leads to it; turns
// accessibility on.
QAccessibleInterface* reachedInAccessibilityTree(QWindow* window, const QObject* object);

// Whether a screen reader takes the interface for one on the screen (what
// the desktop's accessibility bus calls SHOWING): neither invisible nor
// off the screen.
bool reportsShowing(const QAccessibleInterface& face);

// The nodes under the window's interface that report SHOWING, one line
// each naming the node; turns accessibility on.
QStringList showingInAccessibilityTree(QWindow* window);

} // namespace fw::test
