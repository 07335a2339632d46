/*
 * Reports an open of the Today page when the page has just come on screen, or when its change key
 * differs from the last one reported.
 */
#include "today_open_recording.h"

#include "core/store/whistle_store.h"
#include "ui/main/today_page_host.h"
#include "ui/today/model/first_value_snapshot.h"

#include <QGuiApplication>

namespace fw {

void TodayOpenRecording::evaluate(WhistleStore& store, bool onScreen, const FirstValueSnapshot& focus,
                                  const std::optional<QDateTime>& lastSuccess)
{
    const bool cameOnScreen = onScreen && !m_onScreen;
    // Stored before the early return, so that leaving is remembered and the next return counts as
    // coming on screen, even with an unchanged key.
    m_onScreen = onScreen;
    if (!onScreen)
        return;
    const QString key = todayPageChangeKey(store.generation(), lastSuccess, focus.complete,
                                           focus.primary ? std::optional<QString>(focus.primary->key) : std::nullopt);
    if (!cameOnScreen && key == m_key)
        return;
    m_key = key;
    // Something to show: a primary action, or a snapshot that calls itself complete.
    const bool reliable = focus.primary.has_value() || focus.complete;
    recordTodayPageOpen(store, reliable, QGuiApplication::applicationState() == Qt::ApplicationActive);
}

} // namespace fw
