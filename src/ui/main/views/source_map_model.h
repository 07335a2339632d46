#pragma once

#include "ui/main/views/unopened_link_texts.h"
#include "coverage_report_model.h"
#include "page_sleep.h"
#include "source_map_values.h"
#include "platform/clock.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

namespace fw {

class UILanguagePreference;
class WhistleStore;

// The academic source map in Settings: per course, every source the engine
// found, its purpose, verification state, capabilities and the evidence
// tying it to the course. Rebuilt when the sync details or the language
// change and every minute, so an expired coverage shows as awaiting an update.
class SourceMapModel : public QObject, public OffersUnopenedLink {
    Q_OBJECT
    QML_NAMED_ELEMENT(SourceMapModel)
    QML_UNCREATABLE("Created by the Settings page")
    Q_PROPERTY(fw::SourceMapValue map READ map NOTIFY changed)
    // The technical coverage report's launcher; null until the host offers
    // both the report folder and a way to regenerate the report.
    Q_PROPERTY(fw::CoverageReportModel* coverageReport READ coverageReport NOTIFY coverageReportChanged)
    // Where a link was pressed that no browser opened ("" while none): the
    // address of an official fallback page, or "evidence-" and the course,
    // source and evidence positions; and what shows there.
    Q_PROPERTY(QString unopenedLinkPlace READ unopenedLinkPlace NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkNote READ unopenedLinkNote NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkAddress READ unopenedLinkAddress NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString copyAddressLabel READ copyAddressLabel NOTIFY unopenedLinkChanged)
public:
    SourceMapModel(WhistleStore& store, UILanguagePreference& language, QObject* parent = nullptr,
                   PageStart start = PageStart::Awake);
    ~SourceMapModel() override;

    // Its page is about to be built: brings a sleeping model up to date.
    void wake();

    SourceMapValue map() const { return m_map; }
    Q_INVOKABLE void refresh();
    // Opens an evidence link (https only) through the URL opener.
    Q_INVOKABLE void openEvidence(int course, int source, int evidence);
    // Opens an external source's official fallback page (https only).
    Q_INVOKABLE void openFallback(const QString& url, const QString& taskState);
    // A source's connection buttons: the generic platform's preparation, and
    // a fresh connection of its registry entry that keeps history.
    Q_INVOKABLE void connectSource(int course, int source);
    Q_INVOKABLE void freshSource(int course, int source);

    CoverageReportModel* coverageReport() const { return m_coverageReport.get(); }
    // Shows the report launcher for the folder that holds
    // coverage_diagnostics.json; offered once, later offers are ignored.
    void offerCoverageReport(const QString& reportFolder, CoverageReportModel::RegenerateOperation regenerate);

    // Puts the whole address no browser opened on the clipboard.
    Q_INVOKABLE void copyUnopenedLinkAddress() const { m_unopenedLink.copy(); }

Q_SIGNALS:
    void unopenedLinkChanged();
    void changed();
    void coverageReportChanged();

private:
    std::optional<QString> connectableSource(int course, int source) const;

    WhistleStore& m_store;
    PageSleep m_sleep;
    UILanguagePreference& m_language;
    std::unique_ptr<ClockTimer> m_tick;
    std::unique_ptr<CoverageReportModel> m_coverageReport;
    SourceMapValue m_map;
    // The evidence links by course, source and evidence position.
    QList<QList<QList<std::optional<QUrl>>>> m_links;
    // The ids of the sources that offer connection buttons, by course and
    // source position; nothing for the others.
    QList<QList<std::optional<QString>>> m_connectable;
};

} // namespace fw
