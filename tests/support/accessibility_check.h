#pragma once

// What a screen reader would get wrong about what a window shows: a
// control or a sheet without a name, a name said twice ("返回检查 返回检查"),
// two controls of one name that do different things (six "恢复显示" say not
// which course), a greyed-out control announced as usable, a disclosure
// that does not tell whether it is open, a description that contradicts
// its name (a sync's tick under a warning), or a text the student reads
// that no node of the accessibility tree carries.

#include <QQuickWindow>
#include <QStringList>

namespace fw::test {

// One line per problem, naming the item; empty when a screen reader reads
// the window right. Turns accessibility on, as a listening screen reader
// does.
QStringList accessibilityProblems(QQuickWindow* window);

} // namespace fw::test
