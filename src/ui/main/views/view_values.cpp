/*
 * Turns model data into values that QML delegates can lay out: texts and lists cut to display
 * size, tones and symbols as keys and glyphs, completion controls and instruction blocks
 * flattened. The QVariant overload of displayValue is the hub. It picks a branch by the held type,
 * and the map, list, gadget and sequence helpers call back into it for each value inside, so
 * nesting of any mix is followed down. No function here keeps state between calls.
 */
#include "view_values.h"

#include "core/display_text.h"

#include <QMetaProperty>
#include <QSequentialIterable>
#include <QStringList>

namespace fw {

namespace {

// A list of value types, cut in place through its meta-sequence.
void cutSequenceForDisplay(QVariant& value)
{
    // view() refers to the container inside the variant instead of copying it out, so the edits
    // below land in `value` itself.
    QSequentialIterable rows = value.view<QSequentialIterable>();
    const QMetaSequence sequence = rows.metaContainer();
    void* container = rows.mutableIterable();
    // A container that offers no mutable access, or no writing by index (a set, for instance), is
    // left as it came.
    if (!container || !sequence.canSetValueAtIndex())
        return;
    // Surplus rows go before the rest are cut, so no work is spent on them: three rows over the
    // limit mean three removals from the end.
    while (sequence.canRemoveValue() && sequence.size(container) > kDisplayRowLimit)
        sequence.removeValueAtEnd(container);
    const qsizetype count = sequence.size(container);
    for (qsizetype i = 0; i < count; ++i) {
        // The row starts as an empty value of the element type, which valueAtIndex fills through
        // the raw pointer. setValueAtIndex reads raw memory too, so displayValue must hand back
        // the type it was given.
        QVariant row(sequence.valueMetaType());
        sequence.valueAtIndex(container, i, row.data());
        row = displayValue(row);
        sequence.setValueAtIndex(container, i, row.constData());
    }
}

} // namespace

QVariant displayValue(const QVariant& value)
{
    // QStringList and QVariantList could also be viewed as sequences, so they are settled here
    // before the generic branch below is tried.
    switch (value.typeId()) {
    case QMetaType::QString: return displayText(value.toString());
    case QMetaType::QStringList: return displayLines(value.toStringList());
    case QMetaType::QVariantList: return displayValue(value.toList());
    case QMetaType::QVariantMap: return displayValue(value.toMap());
    default: break;
    }
    const QMetaType type = value.metaType();
    // The cut writes through the gadget's properties in place, so it works on a copy and the
    // caller's value keeps its full texts.
    if (type.flags().testFlag(QMetaType::IsGadget) && type.metaObject()) {
        QVariant shown = value;
        cutGadgetForDisplay(shown.data(), *type.metaObject());
        return shown;
    }
    if (QMetaType::canView(type, QMetaType::fromType<QSequentialIterable>())) {
        QVariant shown = value;
        cutSequenceForDisplay(shown);
        return shown;
    }
    // Numbers, booleans, dates and other types without texts or rows to cut pass through
    // unchanged.
    return value;
}

void cutGadgetForDisplay(void* gadget, const QMetaObject& meta)
{
    // Starting at propertyOffset visits only properties the gadget declares itself. A gadget
    // derived from another must declare the inherited fields again to have them cut, as GridBlock
    // does for its face.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        property.writeOnGadget(gadget, displayValue(property.readOnGadget(gadget)));
    }
}

QVariantMap displayValue(const QVariantMap& value)
{
    QVariantMap shown;
    // Keys are kept whole and none is dropped, because a delegate looks its values up by key.
    for (auto it = value.cbegin(); it != value.cend(); ++it)
        shown.insert(it.key(), displayValue(it.value()));
    return shown;
}

QVariantList displayValue(const QVariantList& value)
{
    QVariantList shown;
    // The list is shortened first, so the recursion runs only over rows that stay.
    const QVariantList rows = displayRows(value);
    shown.reserve(rows.size());
    for (const QVariant& row : rows)
        shown.append(displayValue(row));
    return shown;
}

QString toneName(Tone tone)
{
    switch (tone) {
    case Tone::Primary: return QStringLiteral("primary");
    case Tone::Secondary: return QStringLiteral("secondary");
    case Tone::Accent: return QStringLiteral("accent");
    case Tone::Green: return QStringLiteral("green");
    case Tone::Orange: return QStringLiteral("orange");
    case Tone::Red: return QStringLiteral("red");
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new tone lacks its case.
    return QStringLiteral("secondary");
}

QString symbolGlyph(const QString& symbol)
{
    // Only glyphs of the fonts the program ships with (DejaVu, Noto CJK), so
    // no symbol turns into an empty box.
    struct Entry {
        const char* symbol;
        const char16_t* glyph;
    };
    static constexpr Entry table[] = {
        {"checkmark", u"✓"},
        {"checkmark.circle", u"✓"},
        {"checkmark.circle.fill", u"✓"},
        {"clock", u"◷"},
        {"calendar", u"▦"},
        {"mappin.and.ellipse", u"◎"},
        {"exclamationmark.triangle", u"⚠"},
        {"exclamationmark.circle", u"!"},
        {"arrow.up.right", u"↗"},
        {"arrow.up.right.square", u"↗"},
        {"chevron.right", u"›"},
        {"chevron.left", u"‹"},
        {"bell", u"•"},
        {"arrow.uturn.backward", u"↺"},
        {"arrow.triangle.2.circlepath", u"⟳"},
        {"eye.slash", u"⊘"},
        {"checkmark.seal", u"✓"},
        {"book", u"▤"},
        {"doc.text", u"▤"},
        {"text.book.closed", u"▤"},
        {"list.bullet.clipboard", u"☰"},
        {"calendar.badge.clock", u"▦"},
        {"calendar.badge.exclamationmark", u"▦"},
        {"chart.bar", u"▥"},
        {"link", u"↗"},
    };
    // The whole name must match, case included: "calendar.badge" finds nothing although "calendar"
    // is listed.
    for (const Entry& entry : table) {
        if (symbol == QLatin1String(entry.symbol))
            return QString::fromUtf16(entry.glyph);
    }
    return {};
}

CompletionControlsValue completionControlsValue(const CompletionControlsModel& model)
{
    CompletionControlsValue value;
    for (const CompletionButton& button : model.buttons) {
        value.buttons.append(CompletionButtonValue{.text = button.text,
                                                   .action = completionActionName(button.action),
                                                   .glyph = symbolGlyph(button.symbol),
                                                   .tooltip = button.tooltip,
                                                   .tone = toneName(button.tone)});
    }
    value.visible = model.visible;
    value.enabled = model.enabled;
    value.stateText = model.stateText.value_or(QString());
    value.stateGlyph = symbolGlyph(model.stateSymbol);
    value.stateTone = toneName(model.stateTone);
    value.errorLine = model.errorLine.value_or(QString());
    return value;
}

QVariantList instructionBlocksValue(const QList<InstructionBlock>& blocks)
{
    QVariantList list;
    for (const InstructionBlock& block : blocks) {
        // The link label is filled only when the block has a URL, so a label alone never shows as
        // a link. Texts are copied whole here, and cutting them is left to displayValue.
        list.append(QVariantMap{{QStringLiteral("title"), block.title},
                                {QStringLiteral("text"), block.text},
                                {QStringLiteral("truncatedNote"), block.truncatedNote.value_or(QString())},
                                {QStringLiteral("historicalNote"), block.historicalNote.value_or(QString())},
                                {QStringLiteral("observation"), block.observation},
                                {QStringLiteral("updated"), block.updated.value_or(QString())},
                                {QStringLiteral("linkLabel"), block.linkURL ? block.linkLabel.value_or(QString()) : QString()},
                                {QStringLiteral("closingNote"), block.closingNote}});
    }
    return list;
}

} // namespace fw
