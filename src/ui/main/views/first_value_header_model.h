#pragma once

#include "ui/today/header/first_value_header_values.h"
#include "ui/today/model/first_value_snapshot.h"

#include "page_sleep.h"
#include "task_coverage_model.h"
#include "today_open_recording.h"
#include "unopened_link_texts.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace fw {

class ClockTimer;
class UILanguagePreference;
class WhistleStore;

// The first-value header of the internal build's Today page: the snapshot
// rebuilt every minute and on every store, sync or language change, the
// primary action's buttons, the task source coverage notice of every course
// and the week's glance.
class FirstValueHeaderModel : public QObject, public OffersUnopenedLink {
    Q_OBJECT
    QML_NAMED_ELEMENT(FirstValueHeaderModel)
    QML_UNCREATABLE("Created by the main view")
    // When the primary action's page was opened by no browser: its key
    // (the action's own), until another action leads; and what shows under
    // the button. "" while none.
    Q_PROPERTY(QString unopenedLinkPlace READ unopenedLinkPlace NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkNote READ unopenedLinkNote NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkAddress READ unopenedLinkAddress NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString copyAddressLabel READ copyAddressLabel NOTIFY unopenedLinkChanged)
    Q_PROPERTY(fw::FirstValueHeaderValues values READ values NOTIFY valuesChanged)
    // Under the card: how far the task sources behind it are verified, so a
    // card with nothing to do never reads as a promise that nothing is due.
    Q_PROPERTY(fw::TaskCoverageModel* coverage READ coverage CONSTANT)
public:
    // A model that reports Today opens must not sleep.
    FirstValueHeaderModel(WhistleStore& store, UILanguagePreference& language, QObject* parent = nullptr,
                          PageStart start = PageStart::Awake);
    ~FirstValueHeaderModel() override;

    // Its page is about to be built: brings a sleeping model up to date.
    void wake();

    const FirstValueHeaderValues& values() const { return m_values; }
    const FirstValueSnapshot& snapshot() const { return m_snapshot; }
    TaskCoverageModel* coverage() { return &m_coverage; }
    // Whether this header is the Today page's first-value view, which reports
    // Today page opens (the internal build's); off by default.
    void setReportsTodayOpens(bool reports);

    // Opens the primary action: a task's page on the school's Canvas, else
    // its detail; a class's requirements; an assessment's official page.
    Q_INVOKABLE void openPrimary();
    // "State and evidence", or "Mark complete" where a local mark is allowed.
    Q_INVOKABLE void secondaryAction();
    // A week row: the store's selected day becomes that action's day.
    Q_INVOKABLE void selectWeekDay(int index);

    // Puts the whole address no browser opened on the clipboard.
    Q_INVOKABLE void copyUnopenedLinkAddress() const { m_unopenedLink.copy(); }

Q_SIGNALS:
    void unopenedLinkChanged();
    void valuesChanged();

private:
    void refresh();
    void recordPrimaryOpen();

    WhistleStore& m_store;
    PageSleep m_sleep;
    TaskCoverageModel m_coverage;
    FirstValueSnapshot m_snapshot;
    FirstValueHeaderValues m_values;
    std::unique_ptr<ClockTimer> m_minuteTimer;
    bool m_reportsTodayOpens = false;
    TodayOpenRecording m_openRecording;
};

} // namespace fw
