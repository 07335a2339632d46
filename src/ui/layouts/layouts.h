#pragma once

// The layouts every view of the program is built with: Qt's row, column
// and grid layouts under their own names, each with an ItemListGuard, so
// that none measures or arranges an item that has left it (see
// item_list_guard.h). With Qt's attached Layout properties and its stack
// layout, this module stands in for QtQuick.Layouts in our QML.

#include "item_list_guard.h"

#include <QtQml/qqmlregistration.h>
#include <QtQuickLayouts/private/qquicklinearlayout_p.h>
#include <QtQuickLayouts/private/qquickstacklayout_p.h>

namespace fw {

class RowLayout : public QQuickRowLayout {
    Q_OBJECT
    QML_NAMED_ELEMENT(RowLayout)

public:
    explicit RowLayout(QQuickItem* parent = nullptr);
    QSizeF sizeHint(Qt::SizeHint which) const override;
    void updateLayoutItems() override;
    QQuickItem* itemAt(int index) const override;
    int itemCount() const override;

protected:
    void rearrange(const QSizeF& size) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    ItemListGuard m_items{*this};
};

class ColumnLayout : public QQuickColumnLayout {
    Q_OBJECT
    QML_NAMED_ELEMENT(ColumnLayout)

public:
    explicit ColumnLayout(QQuickItem* parent = nullptr);
    QSizeF sizeHint(Qt::SizeHint which) const override;
    void updateLayoutItems() override;
    QQuickItem* itemAt(int index) const override;
    int itemCount() const override;

protected:
    void rearrange(const QSizeF& size) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    ItemListGuard m_items{*this};
};

class GridLayout : public QQuickGridLayout {
    Q_OBJECT
    QML_NAMED_ELEMENT(GridLayout)

public:
    explicit GridLayout(QQuickItem* parent = nullptr);
    QSizeF sizeHint(Qt::SizeHint which) const override;
    void updateLayoutItems() override;
    QQuickItem* itemAt(int index) const override;
    int itemCount() const override;

protected:
    void rearrange(const QSizeF& size) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    ItemListGuard m_items{*this};
};

// Qt's attached Layout properties (Layout.fillWidth, ...), which every
// child of a layout reads, under this module's name.
struct LayoutAttachedProperties {
    Q_GADGET
    QML_FOREIGN(QQuickLayout)
    QML_NAMED_ELEMENT(Layout)
    QML_UNCREATABLE("Layout holds the attached properties of a layout's children.")
    QML_ATTACHED(QQuickLayoutAttached)
};

// Qt's classes under ours, known to QML by their own names too: the
// bindings that qmlcachegen compiles look a prototype's enums up by its C++
// name (GridLayout.TopToBottom is QQuickGridLayout's), and with our module in
// place of QtQuick.Layouts nothing else registers those names.
struct ForeignGridLayoutBase {
    Q_GADGET
    QML_FOREIGN(QQuickGridLayoutBase)
    QML_ANONYMOUS
};
struct ForeignRowLayout {
    Q_GADGET
    QML_FOREIGN(QQuickRowLayout)
    QML_ANONYMOUS
};
struct ForeignColumnLayout {
    Q_GADGET
    QML_FOREIGN(QQuickColumnLayout)
    QML_ANONYMOUS
};
struct ForeignGridLayout {
    Q_GADGET
    QML_FOREIGN(QQuickGridLayout)
    QML_ANONYMOUS
};

// Qt's stack layout as it is: it reads its children each time it lays
// them out.
struct ForeignStackLayout {
    Q_GADGET
    QML_FOREIGN(QQuickStackLayout)
    QML_NAMED_ELEMENT(StackLayout)
    QML_ATTACHED(QQuickStackLayoutAttached)
};

} // namespace fw
