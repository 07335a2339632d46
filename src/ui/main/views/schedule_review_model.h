#pragma once

#include "meeting_draft_list_model.h"
#include "schedule_page_values.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace fw {

class UILanguagePreference;
class WhistleStore;

// The timetable review sheet: open while the store reviews a timetable,
// with its texts in the interface language, the editor cards and the four
// actions. Confirm is disabled while the store is busy or an exchange with
// the engine runs; while an exchange runs the whole sheet waits for it
// (its answer replaces the drafts), as it would if the window froze.
class ScheduleReviewModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ScheduleReviewModel)
    QML_UNCREATABLE("Created by the Schedule page")
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(fw::MeetingDraftListModel* drafts READ drafts CONSTANT)
    Q_PROPERTY(fw::ScheduleReviewTexts texts READ texts NOTIFY textsChanged)
    // The flow's latest message in the interface language; "" for none.
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    Q_PROPERTY(bool exchangeRunning READ exchangeRunning NOTIFY stateChanged)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY stateChanged)
public:
    ScheduleReviewModel(WhistleStore& store, UILanguagePreference& language, QObject* parent = nullptr);

    bool isOpen() const;
    MeetingDraftListModel* drafts() { return &m_drafts; }
    ScheduleReviewTexts texts() const { return m_texts; }
    QString message() const;
    bool exchangeRunning() const;
    bool canConfirm() const;

    Q_INVOKABLE void addEntry();
    Q_INVOKABLE void recheck();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void confirm();

Q_SIGNALS:
    void openChanged();
    void textsChanged();
    void stateChanged();

private:
    void languageChanged();

    WhistleStore& m_store;
    MeetingDraftListModel m_drafts;
    ScheduleReviewTexts m_texts;
};

} // namespace fw
