/*
 * Serves the review's pickers to a QML list view, cutting texts for display as they are read.
 * setPickers() compares the new list with the held one and signals the smallest change it can, so
 * delegates survive a mere change of selection.
 */
#include "manual_review_picker_list_model.h"

#include "core/display_text.h"

namespace fw {

int ManualReviewPickerListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_pickers.size());
}

QVariant ManualReviewPickerListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ManualReviewPicker& picker = m_pickers.at(index.row());
    switch (role) {
    case LabelRole: return displayText(picker.label);
    // Every option stays: the picker's pop-up is a list view of its own.
    case OptionsRole: return displayLines(picker.options, static_cast<int>(picker.options.size()));
    case SelectedRole: return picker.selected;
    default: return {};
    }
}

QHash<int, QByteArray> ManualReviewPickerListModel::roleNames() const
{
    return {{LabelRole, "label"}, {OptionsRole, "options"}, {SelectedRole, "selected"}};
}

void ManualReviewPickerListModel::setPickers(const QList<ManualReviewPicker>& pickers)
{
    // A different count resets the rows. With an equal count only rows that differ are signalled:
    // if the pick in row 2 of 5 changes, row 2 alone emits dataChanged, and countChanged stays
    // silent.
    if (pickers.size() != m_pickers.size()) {
        beginResetModel();
        m_pickers = pickers;
        endResetModel();
        Q_EMIT countChanged();
        return;
    }
    for (qsizetype row = 0; row < pickers.size(); ++row) {
        if (pickers.at(row) == m_pickers.at(row))
            continue;
        m_pickers[row] = pickers.at(row);
        Q_EMIT dataChanged(index(static_cast<int>(row)), index(static_cast<int>(row)));
    }
}

} // namespace fw
