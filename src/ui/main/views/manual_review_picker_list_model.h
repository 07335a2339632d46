#pragma once

#include "ui/main/grades/grade_view_values.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace fw {

// The category pickers of a manual score review, one row per candidate,
// every candidate of the import: the review's list view builds only the
// rows in sight, so a long export is reviewed whole. A new set of pickers
// for the same candidates changes the rows in place (the picker in use
// keeps the focus); other candidates replace the rows. Texts are cut for
// display; a pick names its option by position, never by its text.
class ManualReviewPickerListModel : public QAbstractListModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(ManualReviewPickerListModel)
    QML_UNCREATABLE("Created by the manual review")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { LabelRole = Qt::UserRole + 1, OptionsRole, SelectedRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setPickers(const QList<ManualReviewPicker>& pickers);

Q_SIGNALS:
    void countChanged();

private:
    QList<ManualReviewPicker> m_pickers;
};

} // namespace fw
