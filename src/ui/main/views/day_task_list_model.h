#pragma once

#include "core/task_item.h"
#include "ui/main/views/unopened_link_texts.h"

#include <QAbstractListModel>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace fw {

class WhistleStore;

// The task rows of the academic day view: course, title, the state line
// worded for a past or a coming day, the time line, when it was recorded,
// and the details and source actions.
class DayTaskListModel : public QAbstractListModel, public OffersUnopenedLink {
    Q_OBJECT
    QML_NAMED_ELEMENT(DayTaskListModel)
    QML_UNCREATABLE("Created by the main view")
    // Where a source link was pressed that no browser opened ("" while
    // none): the row; and what shows there.
    Q_PROPERTY(QString unopenedLinkPlace READ unopenedLinkPlace NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkNote READ unopenedLinkNote NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkAddress READ unopenedLinkAddress NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString copyAddressLabel READ copyAddressLabel NOTIFY unopenedLinkChanged)
    // Every row, also those past the ones the view builds.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        CourseCodeRole = Qt::UserRole + 1,
        TitleRole,
        StateLineRole,
        TimeLineRole,
        RecordedLineRole,
        DetailsButtonRole,
        OpenSourceRole,
    };

    explicit DayTaskListModel(WhistleStore& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;

    // The view builds a column of cards, so it gets the first rows only

    // (core/display_text.h); count() still tells how many there are.

    int count() const { return static_cast<int>(m_tasks.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The day's tasks and whether the day lies in the past.
    void setTasks(const QList<TaskItem>& tasks, bool pastDay);
    void refreshTexts();

    Q_INVOKABLE void openDetails(int row);
    Q_INVOKABLE void openSource(int row);

    // Puts the whole address no browser opened on the clipboard.
    Q_INVOKABLE void copyUnopenedLinkAddress() const { m_unopenedLink.copy(); }

Q_SIGNALS:
    void unopenedLinkChanged();
    void countChanged();

private:
    void buildRows();

    WhistleStore& m_store;
    QList<TaskItem> m_tasks;
    bool m_pastDay = false;
    QList<QVariantMap> m_rows;
};

} // namespace fw
