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
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace fw {

class LockedBetaUsageStore;
class UILanguagePreference;
class WhistleStore;

class BetaUsageModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(BetaUsageModel)
    QML_UNCREATABLE("Created by the main view")
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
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
    QVariantMap texts() const;
    QVariantList rows() const;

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
