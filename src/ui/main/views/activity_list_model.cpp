/*
 * Serves the store's activities to the view as a list model. m_items is a copy of the store's
 * list: activitiesChanged replaces it through reload, while a task change, a language change or
 * the minute timer only tells the view to read the same rows again. That is enough because no
 * wording is kept; rowData works it out from the item, the store and the clock at each read. open
 * goes the other way and hands a row's task back to the store as the selected one.
 */
#include "activity_list_model.h"

#include "kept_rows.h"

#include "core/display_text.h"

#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "platform/clock.h"
#include "ui/main/activity_wording.h"
#include "ui/main/store_inputs.h"
#include "symbol_icons.h"
#include "view_values.h"

namespace fw {

ActivityListModel::ActivityListModel(WhistleStore& store, UILanguagePreference& language, QObject* parent)
    : QAbstractListModel(parent), m_store(store)
{
    connect(&m_store, &WhistleStore::activitiesChanged, this, &ActivityListModel::reload);
    // A row's task link depends on whether the store still lists the task.
    connect(&m_store, &WhistleStore::tasksChanged, this, &ActivityListModel::refreshTexts);
    connect(&language, &UILanguagePreference::currentChanged, this, [this] {
        refreshTexts();
        Q_EMIT textsChanged();
    });
    m_minuteTimer = m_store.clock().schedule(std::chrono::seconds(60), true, [this] { refreshTexts(); });
    // Filled directly, without a model reset, since no view can be attached during construction.
    m_items = m_store.activities();
}

// Defined here because the header only forward-declares ClockTimer, and unique_ptr needs the full
// type to delete it.
ActivityListModel::~ActivityListModel() = default;

int ActivityListModel::rowCount(const QModelIndex& parent) const
{
    // At most kDisplayRowLimit rows reach the view, while count() reports the full size. A valid
    // parent gets 0, as a flat list has no children.
    return parent.isValid() ? 0 : static_cast<int>(std::min<qsizetype>(m_items.size(), kDisplayRowLimit));
}

QVariant ActivityListModel::data(const QModelIndex& index, int role) const
{
    // The row's texts come from documents: the view gets them cut for display.
    return displayValue(rowData(index, role));
}

QVariant ActivityListModel::rowData(const QModelIndex& index, int role) const
{
    // Rejects any row outside rowCount(), which is never above m_items.size(), so the at() below
    // stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ActivityItem& item = m_items.at(index.row());
    // Glyph, icon and tone come from the item alone and are answered first, so reading them costs
    // no task lookup and no wording.
    if (role == GlyphRole) {
        const QString glyph = symbolGlyph(item.icon);
        return glyph.isEmpty() ? QStringLiteral("•") : glyph;
    }
    if (role == IconRole)
        return symbolIconName(item.icon);
    if (role == ToneRole)
        return item.colour.isEmpty() ? QStringLiteral("secondary") : item.colour;
    const ActivityRowTexts texts = activityRowTexts(item, taskForActivity(item, m_store).has_value(), m_store.clock());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole: return texts.title;
    case MetaRole: return texts.meta;
    case TimeRole: return texts.time;
    case DetailRole: return texts.detail;
    case TaskLinkRole: return texts.taskLink;
    case AccessibilityActionRole: return texts.accessibilityAction;
    case OpensTaskRole: return texts.opensTask;
    default: return {};
    }
}

QHash<int, QByteArray> ActivityListModel::roleNames() const
{
    return {{MetaRole, "meta"},         {TimeRole, "time"},
            {TitleRole, "title"},       {DetailRole, "detail"},
            {TaskLinkRole, "taskLink"}, {AccessibilityActionRole, "accessibilityAction"},
            {GlyphRole, "glyph"},       {ToneRole, "tone"},
            {OpensTaskRole, "opensTask"}, {IconRole, "symbolIcon"}};
}

QString ActivityListModel::emptyTitle() const { return activityEmptyState().title; }
QString ActivityListModel::emptyDetail() const { return activityEmptyState().detail; }

void ActivityListModel::open(int row)
{
    // The row comes from QML and may be out of date, so it is checked against the list as it is
    // now.
    if (row < 0 || row >= m_items.size())
        return;
    if (const auto task = taskForActivity(m_items.at(row), m_store))
        m_store.setSelectedTask(*task);
}

void ActivityListModel::reload()
{
    // An unchanged list ends here, so a repeated signal from the store disturbs nothing in the
    // view.
    if (m_store.activities() == m_items)
        return;
    // The same changes again with newer wording (a sync) keep their rows,
    // and the keyboard focus on one.
    if (sameItems(m_items, m_store.activities(), [](const ActivityItem& item) { return item.id; })) {
        // The copy is replaced before the signal goes out, because the view may read the new texts
        // from m_items while dataChanged is being delivered.
        m_items = m_store.activities();
        refreshTexts();
        return;
    }
    // Compared before m_items is overwritten; afterwards the two sizes would be equal and
    // countChanged would never be emitted.
    const bool countChanges = m_store.activities().size() != m_items.size();
    beginResetModel();
    m_items = m_store.activities();
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}

void ActivityListModel::refreshTexts()
{
    // An empty list has no last row: index(rowCount() - 1) would ask for row -1. With three rows
    // the range runs from 0 to 2, and naming no roles means that all of them may have changed.
    if (!m_items.isEmpty())
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

} // namespace fw
