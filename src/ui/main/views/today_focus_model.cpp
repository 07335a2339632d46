#include "today_focus_model.h"

#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "ui/main/today_page_host.h"

namespace fw {

TodayFocusModel::TodayFocusModel(WhistleStore& store, UILanguagePreference& language, QObject* parent)
    : QObject(parent),
      m_store(store),
      m_dueToday(QStringLiteral("today"), store.clock(), this),
      m_startEarly(QStringLiteral("suggested"), store.clock(), this),
      m_comingUp(QStringLiteral("upcoming"), store.clock(), this)
{
    connect(&m_store, &WhistleStore::mainChanged, this, &TodayFocusModel::reload);
    connect(&m_store, &WhistleStore::sideChanged, this, &TodayFocusModel::reload);
    connect(&m_store, &WhistleStore::upcomingChanged, this, &TodayFocusModel::reload);
    connect(&language, &UILanguagePreference::currentChanged, this, [this] {
        m_dueToday.refreshTexts();
        m_startEarly.refreshTexts();
        m_comingUp.refreshTexts();
        Q_EMIT textsChanged();
    });
    reload();
}

void TodayFocusModel::reload()
{
    m_dueToday.setTasks(m_store.main());
    m_startEarly.setTasks(m_store.side());
    m_comingUp.setTasks(m_store.upcoming());
}

QString TodayFocusModel::dueTodayTitle() const { return todaySectionTexts().tasksDueTitle; }
QString TodayFocusModel::dueTodayEmpty() const { return todaySectionTexts().tasksDueEmpty; }
QString TodayFocusModel::startEarlyTitle() const { return todaySectionTexts().startEarlyTitle; }
QString TodayFocusModel::comingUpTitle() const { return todaySectionTexts().comingUpTitle; }
QString TodayFocusModel::comingUpEmpty() const { return todaySectionTexts().comingUpEmpty; }

} // namespace fw
