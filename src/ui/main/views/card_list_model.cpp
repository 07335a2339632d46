#include "card_list_model.h"

namespace fw {

void CardListModel::refreshTexts()
{
    m_rows = wordedRows();
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

} // namespace fw
