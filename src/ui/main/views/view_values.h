#pragma once

// Display-ready values that several main-view models hand to QML: tone
// keys, the glyph standing in for a system symbol, and the completion
// controls and instruction blocks as plain maps the delegates bind to.

#include "ui/main/completion_controls_model.h"
#include "ui/main/views/completion_controls_value.h"
#include "ui/main/task_detail_texts.h"
#include "ui/main/wording_tone.h"
#include "core/display_text.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace fw {

// The colour key of a wording tone, for the views' palette ("secondary", ...).
QString toneName(Tone tone);

// A glyph that the bundled fonts draw for a symbol name the wording uses
// ("checkmark.circle.fill", "clock", ...); empty for an unknown name.
QString symbolGlyph(const QString& symbol);

// The controls a view binds for the model's state.
CompletionControlsValue completionControlsValue(const CompletionControlsModel& model);

// The value as a view may lay it out: every text in it cut for display and
// every list kept to its first rows (core/display_text.h), through nested
// maps and lists. For values whose lists the view builds one item per row;
// the model keeps the whole value, so a row's index still names the same
// row when the view calls back.
QVariant displayValue(const QVariant& value);
QVariantMap displayValue(const QVariantMap& value);
QVariantList displayValue(const QVariantList& value);

// The same for a value type (a Q_GADGET): its texts, its lists and the
// value types in them, read through its properties.
void cutGadgetForDisplay(void* gadget, const QMetaObject& meta);
template <typename Gadget>
    requires requires { Gadget::staticMetaObject; } && (!std::is_base_of_v<QObject, Gadget>)
Gadget displayValue(Gadget value)
{
    cutGadgetForDisplay(&value, Gadget::staticMetaObject);
    return value;
}
template <typename Gadget>
    requires requires { Gadget::staticMetaObject; } && (!std::is_base_of_v<QObject, Gadget>)
QList<Gadget> displayValue(const QList<Gadget>& rows)
{
    QList<Gadget> shown = displayRows(rows);
    for (Gadget& row : shown)
        cutGadgetForDisplay(&row, Gadget::staticMetaObject);
    return shown;
}

// One map per block: {title, text, truncatedNote, historicalNote,
// observation, updated, linkLabel, closingNote}; absent lines are empty.
QVariantList instructionBlocksValue(const QList<InstructionBlock>& blocks);

} // namespace fw
