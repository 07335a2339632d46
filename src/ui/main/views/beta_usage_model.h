#pragma once

// The local seven-day beta usage record as the student sees it: the
// settings section's status lines, the summary window's figures, and the
// export of the summary page. Read-only: nothing here changes a counter.

#include "platform/clock.h"
#include "platform/save_file_chooser.h"
#include "save_file_panel.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace fw {

class LockedBetaUsageStore;
class UILanguagePreference;
class WhistleStore;

// The usage record's texts; the status lines are empty without a snapshot.
struct BetaUsageTexts {
    Q_GADGET
    QML_VALUE_TYPE(betaUsageTexts)
    Q_PROPERTY(QString sectionTitle MEMBER sectionTitle)
    Q_PROPERTY(QString viewButton MEMBER viewButton)
    Q_PROPERTY(QString localNote MEMBER localNote)
    Q_PROPERTY(QString windowTitle MEMBER windowTitle)
    Q_PROPERTY(QString heading MEMBER heading)
    Q_PROPERTY(QString unavailable MEMBER unavailable)
    Q_PROPERTY(QString notStarted MEMBER notStarted)
    Q_PROPERTY(QString completeText MEMBER completeText)
    Q_PROPERTY(QString exportButton MEMBER exportButton)
    Q_PROPERTY(QString exportMessage MEMBER exportMessage)
    Q_PROPERTY(QString privacyNote MEMBER privacyNote)
    Q_PROPERTY(QString questionsTitle MEMBER questionsTitle)
    Q_PROPERTY(QString questions MEMBER questions)
    Q_PROPERTY(QString noResponse MEMBER noResponse)
    Q_PROPERTY(QString sectionStatus MEMBER sectionStatus)
    Q_PROPERTY(QString participantLine MEMBER participantLine)
    Q_PROPERTY(QString progressLine MEMBER progressLine)
    Q_PROPERTY(QString datesLine MEMBER datesLine)
public:
    QString sectionTitle;
    QString viewButton;
    QString localNote;
    QString windowTitle;
    QString heading;
    QString unavailable;
    QString notStarted;
    QString completeText;
    QString exportButton;
    QString exportMessage;
    QString privacyNote;
    QString questionsTitle;
    QString questions;
    QString noResponse;
    QString sectionStatus;
    QString participantLine;
    QString progressLine;
    QString datesLine;
    bool operator==(const BetaUsageTexts&) const = default;
};

// One figure of the usage summary.
struct BetaUsageRow {
    Q_GADGET
    QML_VALUE_TYPE(betaUsageRow)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
public:
    QString label;
    QString value;
    bool operator==(const BetaUsageRow&) const = default;
};

class BetaUsageModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(BetaUsageModel)
    QML_UNCREATABLE("Created by the main view")
    Q_PROPERTY(fw::BetaUsageTexts texts READ texts NOTIFY changed)
    Q_PROPERTY(QList<fw::BetaUsageRow> rows READ rows NOTIFY changed)
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(bool hasSnapshot READ hasSnapshot NOTIFY changed)
    Q_PROPERTY(bool unavailable READ unavailable NOTIFY changed)
    Q_PROPERTY(bool complete READ complete NOTIFY changed)
    Q_PROPERTY(bool exporting READ exporting NOTIFY changed)
    Q_PROPERTY(bool exportEnabled READ exportEnabled NOTIFY changed)
    Q_PROPERTY(fw::SaveFilePanel* savePanel READ savePanel CONSTANT)
public:
    BetaUsageModel(WhistleStore& store, UILanguagePreference& language, QObject* parent = nullptr);
    ~BetaUsageModel() override;

    // The store has a usage record at all (a writable project).
    bool available() const;
    bool hasSnapshot() const;
    bool unavailable() const;
    bool complete() const;
    bool exporting() const { return m_exporting; }
    bool exportEnabled() const;
    // The last export outcome as stored (Chinese), or empty.
    const QString& exportMessage() const { return m_exportMessage; }
    BetaUsageTexts texts() const;
    QList<BetaUsageRow> rows() const;

    // "View usage summary": the application shows the summary window.
    Q_INVOKABLE void showSummary();
    // Takes in pending receipts and republishes the record.
    Q_INVOKABLE void refresh();
    // Opens the save panel over `from`, then writes the page where the
    // student chose.
    Q_INVOKABLE void exportSummary(QWindow* from = nullptr);

    // The save panel; tests give a fixed answer. Left empty, the desktop's
    // dialog or the window's save sheet is asked through savePanel.
    SaveFileChooser chooseSaveFile;
    SaveFilePanel* savePanel() { return &m_savePanel; }

Q_SIGNALS:
    void changed();
    void summaryRequested();

private:
    LockedBetaUsageStore* usage() const;
    void startExport(const QString& destination);

    WhistleStore& m_store;
    bool m_exporting = false;
    QString m_exportMessage;
    SaveFilePanel m_savePanel;
    std::unique_ptr<ClockTimer> m_minuteTimer;
};

} // namespace fw
