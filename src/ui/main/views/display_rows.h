#pragma once

// What the list models of display-ready rows share: a column view gets the
// first rows only, and a delegate reads a row's entry by its role's name, cut
// for display (the texts come from documents).

#include <QAbstractItemModel>
#include <QList>
#include <QVariant>
#include <QVariantMap>

namespace fw {

// The rows a model of `rows` rows shows: none under a parent, at most
// kDisplayRowLimit.
int displayRowCount(const QModelIndex& parent, qsizetype rows);

// The row's entry named by the model's name of the role (Qt::DisplayRole
// reads `displayRole`), cut for display; nothing for an index that is not
// one of the model's rows, or a role the model does not name.
QVariant displayRowValue(const QAbstractItemModel& model, const QList<QVariantMap>& rows, const QModelIndex& index,
                         int role, int displayRole);

} // namespace fw
