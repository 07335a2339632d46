// Rows that leave a layout while it waits for its next polish: a row
// destroyed while still in it (destroy(), deleteLater()), a row deleted with
// the object that owns it (no deferred delete of its own), and the rows of a
// closed sheet rebuilt as a language switch rebuilds them. The layout must
// not hand out a row that is gone; and when the window is then resized at
// once, before the next frame, whatever lays the layout out measures and
// arranges it before its polish: it must arrange the rows that are left and
// touch none that is gone. What it arranged is read from its engine as it
// stands after the resize, since reading through the layout would bring the
// list up to date first. Under scripts/sanitize.sh a layout that reads a
// deleted row stops the test at that access.
#include "listed_layout_items.h"

#include "app/qml_engine_setup.h"
#include "support/qml_message_recorder.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickLayouts/private/qquicklayout_p.h>
#include <QtQuickTest/quicktest.h>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace fw::test {
namespace {

// The layouts every view of the program is built with.
constexpr char kLayoutsImport[] = "import Fernwhistle.Layouts\n";

QQuickLayout* asLayout(QQuickItem* item)
{
    auto* layout = qobject_cast<QQuickLayout*>(item);
    if (!layout)
        throw std::runtime_error("not a layout: " + item->objectName().toStdString());
    return layout;
}

// The items the layout hands out (itemAt, itemCount) that are no longer
// its children (their addresses only: they may be deleted).
int handedOutButGone(QQuickItem* item)
{
    QQuickLayout* layout = asLayout(item);
    const QList<QQuickItem*> children = layout->childItems();
    int gone = 0;
    for (int i = 0; i < layout->itemCount(); ++i)
        gone += children.contains(layout->itemAt(i)) ? 0 : 1;
    return gone;
}

// The items the layout holds to measure and arrange, as they stand, that
// are no longer its children.
int listedButGone(QQuickItem* item)
{
    const auto listed = listedLayoutItems(asLayout(item));
    if (!listed)
        throw std::runtime_error("not a row, column or grid layout: " + item->objectName().toStdString());
    const QList<QQuickItem*> children = item->childItems();
    return static_cast<int>(std::count_if(listed->begin(), listed->end(),
                                          [&](QQuickItem* listedItem) { return !children.contains(listedItem); }));
}

class LayoutRows : public ::testing::Test {
protected:
    void SetUp() override { configureQmlEngine(engine); }

    void TearDown() override
    {
        root.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(recorder.messages().isEmpty())
            << "QML warnings:\n" << recorder.messages().join(QLatin1Char('\n')).toStdString();
    }

    // Makes the window the QML describes and waits for its first frame.
    QQuickWindow* show(const QByteArray& qml)
    {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/layout_rows_fixture.qml")));
        root.reset(component.create());
        if (!root)
            throw std::runtime_error(component.errorString().toStdString());
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        if (!window || !QTest::qWaitForWindowExposed(window) || !QQuickTest::qWaitForPolish(window))
            throw std::runtime_error("the window did not show");
        return window;
    }

    QQuickItem* item(const char* name) const
    {
        auto* found = root->findChild<QQuickItem*>(QLatin1String(name));
        if (!found)
            throw std::runtime_error(std::string("no item ") + name);
        return found;
    }

    // The window system resizes the window and the window hears of it before
    // its next frame: what follows its size is laid out at once.
    static void resizeBeforeNextFrame(QQuickWindow* window, QSize size)
    {
        window->resize(size);
        QWindowSystemInterface::flushWindowSystemEvents();
    }

    QmlMessageRecorder recorder;
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
};

// How a row dies while its layout still lists it.
enum class Death { Destroy, DeleteLater, OwnerDeleted };
// Where the row is: in the layout the window resizes, or in a layout nested
// in it, which the outer one measures and then arranges.
enum class Place { Direct, Nested };

struct DeathCase {
    const char* name;
    Death death;
    Place place;
};

class RowDeath : public LayoutRows, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(RowDeath, TheResizedLayoutArrangesOnlyTheRowsLeft)
{
    const DeathCase& given = GetParam();
    QQuickWindow* window = show(QByteArray("import QtQuick\n") + kLayoutsImport + R"(
Window {
    width: 400; height: 300; visible: true
    Component { id: rowComponent; Rectangle { Layout.fillWidth: true; implicitHeight: 20 } }
    function addRow(layout) { return rowComponent.createObject(layout) }
    function destroyRow(row) { row.destroy() }
    ColumnLayout {
        objectName: "outer"
        anchors.fill: parent
        Rectangle { objectName: "keptDirect"; Layout.fillWidth: true; implicitHeight: 20 }
        RowLayout {
            objectName: "nested"
            Layout.fillWidth: true
            Rectangle { objectName: "keptNested"; Layout.fillWidth: true; implicitHeight: 20 }
        }
    }
}
)");
    QQuickItem* layout = item(given.place == Place::Direct ? "outer" : "nested");
    QQuickItem* kept = item(given.place == Place::Direct ? "keptDirect" : "keptNested");
    const qsizetype childrenBefore = layout->childItems().size();
    // One row to ask the layout about, one for the resize to arrange.
    QList<QPointer<QQuickItem>> rows;
    for (int i = 0; i < 2; ++i) {
        QVariant made;
        ASSERT_TRUE(QMetaObject::invokeMethod(root.get(), "addRow", Q_RETURN_ARG(QVariant, made),
                                              Q_ARG(QVariant, QVariant::fromValue(layout))));
        rows.append(made.value<QQuickItem*>());
        ASSERT_TRUE(rows.back());
    }
    ASSERT_TRUE(QQuickTest::qWaitForPolish(window));
    ASSERT_EQ(layout->childItems().size(), childrenBefore + 2);

    const auto kill = [&](const QPointer<QQuickItem>& row) {
        auto owner = std::make_unique<QObject>();
        switch (given.death) {
        case Death::Destroy:
            ASSERT_TRUE(
                QMetaObject::invokeMethod(root.get(), "destroyRow", Q_ARG(QVariant, QVariant::fromValue(row.data()))));
            break;
        case Death::DeleteLater:
            row->deleteLater();
            break;
        case Death::OwnerDeleted:
            row->setParent(owner.get());
            owner.reset();
            break;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(row) << "the row outlived its deletion";
    };
    ASSERT_NO_FATAL_FAILURE(kill(rows[0]));
    EXPECT_EQ(handedOutButGone(layout), 0) << "the layout hands out the deleted row";

    ASSERT_NO_FATAL_FAILURE(kill(rows[1]));
    resizeBeforeNextFrame(window, QSize(300, 300));
    EXPECT_EQ(listedButGone(layout), 0) << "the resize arranged a list that still held the deleted row";
    EXPECT_EQ(kept->width(), 300) << "the row left was not arranged across the resized window";
    ASSERT_TRUE(QQuickTest::qWaitForPolish(window));
    EXPECT_EQ(kept->width(), 300);
    EXPECT_EQ(listedButGone(layout), 0);
}

INSTANTIATE_TEST_SUITE_P(
    LayoutRows, RowDeath,
    ::testing::Values(DeathCase{"DestroyedInLayout", Death::Destroy, Place::Direct},
                      DeathCase{"DestroyedInNestedLayout", Death::Destroy, Place::Nested},
                      DeathCase{"DeletedLaterInLayout", Death::DeleteLater, Place::Direct},
                      DeathCase{"DeletedLaterInNestedLayout", Death::DeleteLater, Place::Nested},
                      DeathCase{"OwnerDeletedInLayout", Death::OwnerDeleted, Place::Direct},
                      DeathCase{"OwnerDeletedInNestedLayout", Death::OwnerDeleted, Place::Nested}),
    [](const ::testing::TestParamInfo<DeathCase>& info) { return std::string(info.param.name); });

// A sheet of the main window, closed, whose rows a language switch rebuilds;
// its height follows the window's, as every sheet's does through roomHeight.
// A closed pop-up's items are in no window, so its layouts wait for a polish
// that never comes until it opens again, while a resize of the window lays
// them out at once.
TEST_F(LayoutRows, AClosedSheetsRebuiltRowsFollowTheWindowsSize)
{
    QQuickWindow* window = show(QByteArray("import QtQuick\nimport QtQuick.Controls\nimport Fernwhistle.Main\n")
                                + kLayoutsImport + R"(
ApplicationWindow {
    id: window
    width: 700; height: 600; visible: true
    property var rows: ["第一行", "第二行", "第三行"]
    property alias sheet: sheet
    AppSheet {
        id: sheet
        title: "rows"
        anchors.centerIn: parent
        width: 400
        height: Math.min(650, sheet.roomHeight)
        ColumnLayout {
            objectName: "sheetRows"
            anchors.fill: parent
            Repeater {
                model: window.rows
                delegate: Label {
                    required property string modelData
                    Layout.fillWidth: true
                    text: modelData
                }
            }
        }
    }
}
)");
    auto* sheet = root->property("sheet").value<QObject*>();
    ASSERT_TRUE(sheet);
    QMetaObject::invokeMethod(sheet, "open");
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->property("visible").toBool(); }));
    ASSERT_TRUE(QQuickTest::qWaitForPolish(window));
    QMetaObject::invokeMethod(sheet, "close");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->property("visible").toBool(); }));
    QQuickItem* rows = item("sheetRows");
    ASSERT_FALSE(rows->window()) << "a closed sheet's rows are in no window";

    // Switched once: the closed sheet's layout hands out none of the rows
    // the switch deleted.
    root->setProperty("rows", QStringList{QStringLiteral("第一行（新）"), QStringLiteral("第二行（新）"),
                                          QStringLiteral("第三行（新）")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(handedOutButGone(rows), 0) << "the closed sheet's layout hands out the rows the switch deleted";

    // Switched again, and the window resized before anything reads the
    // layout: the resize arranges it.
    root->setProperty("rows", QStringList{QStringLiteral("First row"), QStringLiteral("Second row"),
                                          QStringLiteral("Third row")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const qreal heightBefore = rows->height();
    resizeBeforeNextFrame(window, QSize(700, 560));
    EXPECT_EQ(listedButGone(rows), 0) << "the resize arranged a list that still held the rows the switch deleted";
    EXPECT_EQ(rows->height(), heightBefore - 40) << "the sheet did not follow the window";
    const QList<QQuickItem*> shown = rows->childItems();
    ASSERT_EQ(shown.size(), 4); // the three rows and the Repeater
    for (QQuickItem* row : shown) {
        if (row->inherits("QQuickRepeater"))
            continue;
        EXPECT_TRUE(row->property("text").toString().endsWith(QStringLiteral(" row")));
        EXPECT_EQ(row->width(), rows->width()) << "a rebuilt row was not laid out";
    }
    EXPECT_EQ(listedButGone(rows), 0);
}

} // namespace
} // namespace fw::test
