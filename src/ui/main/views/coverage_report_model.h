#pragma once

#include "coverage_report_values.h"
#include "grades/coverage/coverage_diagnostics_store.h"
#include "unopened_link_texts.h"

#include <QObject>
#include <QList>
#include <QStringList>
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
class CoverageReportModel : public QObject, public OffersUnopenedLink {
    Q_OBJECT
    QML_NAMED_ELEMENT(CoverageReportModel)
    QML_UNCREATABLE("Created by the source map")
    // Where an evidence link was pressed that no browser opened ("" while
    // none): the detail's key, "-" and the evidence's position; and what
    // shows there.
    Q_PROPERTY(QString unopenedLinkPlace READ unopenedLinkPlace NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkNote READ unopenedLinkNote NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkAddress READ unopenedLinkAddress NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString copyAddressLabel READ copyAddressLabel NOTIFY unopenedLinkChanged)
    Q_PROPERTY(fw::CoverageReportTexts texts READ texts NOTIFY textsChanged)
    // The progress line shows while a load or a regenerate runs.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The failure sentence; empty while none.
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool rebuilding READ rebuilding NOTIFY changed)
    Q_PROPERTY(QString regenerateLabel READ regenerateLabel NOTIFY changed)
    // "N 门课程 · 最近核验：…"; empty while no report is shown.
    Q_PROPERTY(QString summaryLine READ summaryLine NOTIFY changed)
    // In report order.
    Q_PROPERTY(QList<fw::CoverageCourseRowValue> courses READ courses NOTIFY coursesChanged)
    // The course ids and detail keys shown open.
    Q_PROPERTY(fw::CoverageOpenKeys openCourses READ openCourses NOTIFY changed)
    Q_PROPERTY(fw::CoverageOpenKeys openDetails READ openDetails NOTIFY changed)
    // The open details, "loaded", "failed" or "loading".
    Q_PROPERTY(fw::CoverageDetails detailContents READ detailContents NOTIFY changed)
public:
    // Takes a completion receiving whether the rebuild succeeded; the host
    // calls it once, on the main thread.
    using RegenerateOperation = std::function<void(std::function<void(bool)>)>;

    CoverageReportModel(QString reportFolder, RegenerateOperation regenerate, UILanguagePreference& language,
                        QObject* parent = nullptr);
    ~CoverageReportModel() override;

    CoverageReportTexts texts() const;
    bool busy() const;
    QString message() const;
    bool rebuilding() const { return m_rebuilding; }
    QString regenerateLabel() const;
    QString summaryLine() const;
    QList<CoverageCourseRowValue> courses() const { return m_courses; }
    CoverageOpenKeys openCourses() const;
    CoverageOpenKeys openDetails() const;
    CoverageDetails detailContents() const;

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

    // Puts the whole address no browser opened on the clipboard.
    Q_INVOKABLE void copyUnopenedLinkAddress() const { m_unopenedLink.copy(); }

Q_SIGNALS:
    void unopenedLinkChanged();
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
    QList<CoverageCourseRowValue> m_courses;
    QString m_shownVersion;
};

} // namespace fw
