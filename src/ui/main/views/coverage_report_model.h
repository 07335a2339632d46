#pragma once

#include "grades/coverage/coverage_diagnostics_store.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace fw {

class UILanguagePreference;

// The technical coverage report behind its launcher in the source map: the
// launcher label, and the report sheet's texts, courses, sources and
// details, worded from the coverage diagnostics store. The store is made
// the first time the report is opened and kept for the launcher's life.
// The report's structure (courses, sources) and what is open or loaded are
// separate properties, so opening a course or a detail redraws no card.
class CoverageReportModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(CoverageReportModel)
    QML_UNCREATABLE("Created by the source map")
    // launcherLabel, title, close, note, loadingText: fixed texts of the sheet.
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY textsChanged)
    // The progress line shows while a load or a regenerate runs.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The failure sentence; empty while none.
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool rebuilding READ rebuilding NOTIFY changed)
    Q_PROPERTY(QString regenerateLabel READ regenerateLabel NOTIFY changed)
    // "N 门课程 · 最近核验：…"; empty while no report is shown.
    Q_PROPERTY(QString summaryLine READ summaryLine NOTIFY changed)
    // [{id, label, gradeLine, sources: [{heading, typesLine, reason,
    // lastChecked, detailLabel, detailKey}]}], in report order.
    Q_PROPERTY(QVariantList courses READ courses NOTIFY coursesChanged)
    // Course ids and detail keys shown open, as maps to true.
    Q_PROPERTY(QVariantMap openCourses READ openCourses NOTIFY changed)
    Q_PROPERTY(QVariantMap openDetails READ openDetails NOTIFY changed)
    // Detail key → {state: "loaded" | "failed" | "loading", fields,
    // fallback, pages: [{items: [{heading, quote, linked}], pagerText,
    // previousEnabled, nextEnabled}]}, for the open details.
    Q_PROPERTY(QVariantMap detailContents READ detailContents NOTIFY changed)
public:
    // Takes a completion receiving whether the rebuild succeeded; the host
    // calls it once, on the main thread.
    using RegenerateOperation = std::function<void(std::function<void(bool)>)>;

    CoverageReportModel(QString reportFolder, RegenerateOperation regenerate, UILanguagePreference& language,
                        QObject* parent = nullptr);
    ~CoverageReportModel() override;

    QVariantMap texts() const;
    bool busy() const;
    QString message() const;
    bool rebuilding() const { return m_rebuilding; }
    QString regenerateLabel() const;
    QString summaryLine() const;
    QVariantList courses() const { return m_courses; }
    QVariantMap openCourses() const;
    QVariantMap openDetails() const;
    QVariantMap detailContents() const;

    // The sheet appears: every course and detail closed, the report loaded
    // (read from disk only when the file changed).
    Q_INVOKABLE void open();
    Q_INVOKABLE void setCourseOpen(const QString& courseId, bool open);
    Q_INVOKABLE void setDetailOpen(const QString& key, bool open);
    Q_INVOKABLE void retryDetail(const QString& key);
    // Runs the host's rebuild; a success reloads the report from disk.
    Q_INVOKABLE void regenerate();
    // Opens an evidence item's address through the URL opener, when it may
    // be a link at all.
    Q_INVOKABLE void openEvidence(const QString& key, int index);

    // The store, once the report was opened (tests).
    CoverageDiagnosticsStore* store() const { return m_store.get(); }

Q_SIGNALS:
    void textsChanged();
    void changed();
    void coursesChanged();

private:
    CoverageDiagnosticsStore& ensureStore();
    void rebuildCourses();

    const QString m_reportFolder;
    RegenerateOperation m_regenerate;
    std::unique_ptr<CoverageDiagnosticsStore> m_store;
    bool m_rebuilding = false;
    QVariantList m_courses;
    QString m_shownVersion;
};

} // namespace fw
