#pragma once

#include "page_sleep.h"
#include "ui/main/health_details.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace fw {

class ClockTimer;
class UILanguagePreference;
class WhistleStore;

// One issue of the health details; detail is empty when it has none.
struct SyncIssueValue {
    Q_GADGET
    QML_VALUE_TYPE(syncIssue)
    Q_PROPERTY(QString line MEMBER line)
    Q_PROPERTY(QString detail MEMBER detail)
public:
    QString line;
    QString detail;
    bool operator==(const SyncIssueValue&) const = default;
};

// The sync status label of the header and the Settings page: the sync
// presentation's headline with its symbol and colour, the status sentence
// as its tooltip, and the health details it opens. Both places build it
// from the same presentation, so they never disagree. It re-reads itself
// every 60 seconds, so that ages and staleness move on without a sync.
class SyncStatusLabelModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SyncStatusLabelModel)
    QML_UNCREATABLE("Created by the main view")
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(QString glyph READ glyph NOTIFY changed)
    // "red", "orange" or "secondary", by attention level.
    Q_PROPERTY(QString tone READ tone NOTIFY changed)
    Q_PROPERTY(QString statusSentence READ statusSentence NOTIFY changed)
    // The status sentence as screen readers hear it beside the headline.
    Q_PROPERTY(QString accessibleDescription READ accessibleDescription NOTIFY changed)
    Q_PROPERTY(QString detailsTitle READ detailsTitle NOTIFY changed)
    Q_PROPERTY(QString helpLabel READ helpLabel NOTIFY changed)
    Q_PROPERTY(QString stateSentence READ stateSentence NOTIFY changed)
    Q_PROPERTY(QString localError READ localError NOTIFY changed)
    Q_PROPERTY(QString availabilityHeading READ availabilityHeading NOTIFY changed)
    Q_PROPERTY(QStringList availableLines READ availableLines NOTIFY changed)
    Q_PROPERTY(QString coreIssuesHeading READ coreIssuesHeading NOTIFY changed)
    Q_PROPERTY(QList<fw::SyncIssueValue> coreIssues READ coreIssues NOTIFY changed)
    Q_PROPERTY(QString additionalHeading READ additionalHeading NOTIFY changed)
    Q_PROPERTY(QString additionalNote READ additionalNote NOTIFY changed)
    Q_PROPERTY(QList<fw::SyncIssueValue> additionalIssues READ additionalIssues NOTIFY changed)
    Q_PROPERTY(QString additionalFooter READ additionalFooter NOTIFY changed)
    Q_PROPERTY(QString technicalTitle READ technicalTitle NOTIFY changed)
    Q_PROPERTY(QString technicalText READ technicalText NOTIFY changed)

public:
    SyncStatusLabelModel(WhistleStore& store, UILanguagePreference& language, QObject* parent = nullptr,
                         PageStart start = PageStart::Awake);
    ~SyncStatusLabelModel() override;

    // Its page is about to be built: brings a sleeping model up to date.
    void wake();

    QString headline() const { return m_headline; }
    QString glyph() const { return m_glyph; }
    QString tone() const { return m_tone; }
    QString statusSentence() const { return m_statusSentence; }
    QString accessibleDescription() const { return m_accessibleDescription; }
    QString detailsTitle() const { return m_details.title; }
    QString helpLabel() const { return m_details.helpLabel; }
    QString stateSentence() const { return m_details.stateSentence; }
    QString localError() const { return m_details.localError; }
    QString availabilityHeading() const { return m_details.availabilityHeading; }
    QStringList availableLines() const { return m_details.availableLines; }
    QString coreIssuesHeading() const { return m_details.coreIssuesHeading; }
    QList<SyncIssueValue> coreIssues() const;
    QString additionalHeading() const { return m_details.additionalHeading; }
    QString additionalNote() const { return m_details.additionalNote; }
    QList<SyncIssueValue> additionalIssues() const;
    QString additionalFooter() const { return m_details.additionalFooter; }
    QString technicalTitle() const { return m_details.technicalTitle; }
    QString technicalText() const { return m_details.technicalText; }

    // Re-reads the presentation and the store.
    Q_INVOKABLE void refresh();
    // The details' help button: the guide at its sync topic.
    Q_INVOKABLE void showHelp() { Q_EMIT helpRequested(); }

Q_SIGNALS:
    void changed();
    void helpRequested();

private:
    WhistleStore& m_store;
    PageSleep m_sleep;
    QString m_headline;
    QString m_glyph;
    QString m_tone;
    QString m_statusSentence;
    QString m_accessibleDescription;
    HealthDetailsTexts m_details;
    std::unique_ptr<ClockTimer> m_minuteTimer;
};

} // namespace fw
