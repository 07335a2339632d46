#pragma once

// Display bounds for typed view values: every text property of a gadget
// cut for display and every text list kept to its first rows
// (core/display_text.h), so a view laying a value out never meets a text
// of megabytes. Nested gadgets and their lists are cut where they are built.

#include "core/display_text.h"

#include <QList>
#include <QMetaProperty>
#include <QStringList>

namespace fw {

template <typename Gadget>
Gadget displayGadget(Gadget value)
{
    const QMetaObject& meta = Gadget::staticMetaObject;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        switch (property.typeId()) {
        case QMetaType::QString:
            property.writeOnGadget(&value, displayText(property.readOnGadget(&value).toString()));
            break;
        case QMetaType::QStringList:
            property.writeOnGadget(&value, displayLines(property.readOnGadget(&value).toStringList()));
            break;
        default: break;
        }
    }
    return value;
}

// The first rows of a list of gadgets, each cut for display.
template <typename Gadget>
QList<Gadget> displayGadgets(const QList<Gadget>& values)
{
    QList<Gadget> shown;
    const QList<Gadget> rows = displayRows(values);
    shown.reserve(rows.size());
    for (const Gadget& row : rows)
        shown.append(displayGadget(row));
    return shown;
}

} // namespace fw
