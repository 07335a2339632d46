#pragma once

#include "task_card_list_model.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace fw {

class UILanguagePreference;
class WhistleStore;

// The day's focus list on the Today page: tasks due today, head-start
// suggestions and what comes next, with their section titles.
class TodayFocusModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TodayFocusModel)
    QML_UNCREATABLE("Created by the main view")
    Q_PROPERTY(TaskCardListModel* dueToday READ dueToday CONSTANT)
    Q_PROPERTY(TaskCardListModel* startEarly READ startEarly CONSTANT)
    Q_PROPERTY(TaskCardListModel* comingUp READ comingUp CONSTANT)
    Q_PROPERTY(QString dueTodayTitle READ dueTodayTitle NOTIFY textsChanged)
    Q_PROPERTY(QString dueTodayEmpty READ dueTodayEmpty NOTIFY textsChanged)
    Q_PROPERTY(QString startEarlyTitle READ startEarlyTitle NOTIFY textsChanged)
    Q_PROPERTY(QString comingUpTitle READ comingUpTitle NOTIFY textsChanged)
    Q_PROPERTY(QString comingUpEmpty READ comingUpEmpty NOTIFY textsChanged)
public:
    TodayFocusModel(WhistleStore& store, UILanguagePreference& language, QObject* parent = nullptr);

    TaskCardListModel* dueToday() { return &m_dueToday; }
    TaskCardListModel* startEarly() { return &m_startEarly; }
    TaskCardListModel* comingUp() { return &m_comingUp; }
    QString dueTodayTitle() const;
    QString dueTodayEmpty() const;
    QString startEarlyTitle() const;
    QString comingUpTitle() const;
    QString comingUpEmpty() const;

Q_SIGNALS:
    void textsChanged();

private:
    void reload();

    WhistleStore& m_store;
    TaskCardListModel m_dueToday;
    TaskCardListModel m_startEarly;
    TaskCardListModel m_comingUp;
};

} // namespace fw
