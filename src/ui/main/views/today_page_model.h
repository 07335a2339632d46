#pragma once

#include "ui/main/views/unopened_link_texts.h"
#include "ui/today/model/today_projection.h"
#include "today_page_values.h"

#include "today_open_recording.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

namespace fw {

class ClockTimer;
class TodayPreferences;
class UILanguagePreference;
class WhistleStore;

// The student Today page: builds a fresh projection every minute and on
// every change of the store, the sync status, the layout or the language,
// and hands the page its display values. Rows never present a detail
// themselves: they set the store's selected task or session (the main
// window presents it), switch the store's page, or open the assessment
// sheet this page owns.
class TodayPageModel : public QObject, public OffersUnopenedLink {
    Q_OBJECT
    QML_NAMED_ELEMENT(TodayPageModel)
    QML_UNCREATABLE("Created by the main view")
    // The student build shows this page for the current day.
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(fw::TodayPageValue page READ page NOTIFY pageChanged)
    Q_PROPERTY(fw::TodayLayoutEditorValue editor READ editor NOTIFY pageChanged)
    Q_PROPERTY(bool editorOpen READ editorOpen NOTIFY editorOpenChanged)
    Q_PROPERTY(bool studentBuild READ studentBuild CONSTANT)
    // The symbol before the next class's room.
    Q_PROPERTY(QString locationGlyph READ locationGlyph CONSTANT)
    // Where a link was pressed that no browser opened ("" while none): the
    // address of a source's official fallback page; and what shows there.
    Q_PROPERTY(QString unopenedLinkPlace READ unopenedLinkPlace NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkNote READ unopenedLinkNote NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkAddress READ unopenedLinkAddress NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString copyAddressLabel READ copyAddressLabel NOTIFY unopenedLinkChanged)
public:
    TodayPageModel(WhistleStore& store, UILanguagePreference& language, TodayPreferences& preferences,
                   bool studentBuild, QObject* parent = nullptr);
    ~TodayPageModel() override;

    bool shown() const;
    const TodayPageValue& page() const { return m_page; }
    const TodayLayoutEditorValue& editor() const { return m_editor; }
    bool editorOpen() const { return m_editorOpen; }
    bool studentBuild() const { return m_studentBuild; }
    QString locationGlyph() const;
    // The projection the page shows now.
    const FusionTodayProjection& projection() const { return *m_projection; }

    // A task row or the focus header's title: selects the task; the focus
    // header's buttons also count as opening the primary action.
    Q_INVOKABLE void openTask(const QString& taskId, bool primary);
    Q_INVOKABLE void setTaskComplete(const QString& taskId, bool complete);
    Q_INVOKABLE void openNextClass();
    Q_INVOKABLE void openClass(int index);
    Q_INVOKABLE void openUpcoming(int index);
    Q_INVOKABLE void showAllUpcoming();
    Q_INVOKABLE void showAllDeadlines();
    Q_INVOKABLE void toggleRisk();
    Q_INVOKABLE void selectAssessment(int index);
    Q_INVOKABLE void closeAssessment();
    Q_INVOKABLE void openAssessmentSource();
    // Puts the address of the source no browser opened on the clipboard.
    Q_INVOKABLE void copyAssessmentSourceAddress() const;
    Q_INVOKABLE void openFallback(const QString& url, const QString& taskState);
    // "courses", "schedule" or "settings".
    Q_INVOKABLE void showPage(const QString& page);

    // The day rail's items placed at its width, labels measured in the
    // rail's text sizes.
    Q_INVOKABLE fw::TodayTimelineLayout timelineLayout(const fw::TodayTimelineValue& values, double railWidth,
                                                       int labelPixelSize, int coursePixelSize) const;

    Q_INVOKABLE void setDetailed(bool detailed);
    Q_INVOKABLE void openEditor();
    Q_INVOKABLE void closeEditor();
    Q_INVOKABLE void setModuleVisible(const QString& module, bool visible);
    Q_INVOKABLE void moveModule(const QString& module, int offset);
    Q_INVOKABLE void resetLayout();

    // Puts the whole address no browser opened on the clipboard.
    Q_INVOKABLE void copyUnopenedLinkAddress() const { m_unopenedLink.copy(); }

Q_SIGNALS:
    void unopenedLinkChanged();
    void pageChanged();
    void shownChanged();
    void editorOpenChanged();

private:
    void setUnopenedAssessmentSource(const QUrl& url);
    // Rebuilds the page at once and reports a Today open when one is due.
    void refresh();
    // A store or sync status change: reports a Today open when one is due;
    // while the store publishes a load or a sync status the page is rebuilt
    // once at the end.
    void storeChanged();
    void rebuild();
    void announceShown();
    // The page is on screen: the Today page of the current day.
    bool onScreen() const;
    std::optional<TaskItem> taskById(const QString& id) const;
    void recordPrimaryOpen();

    WhistleStore& m_store;
    TodayPreferences& m_preferences;
    bool m_studentBuild;
    TodayPageState m_state;
    // Counts the assessment sheet's showings: a failure reported late
    // belongs to one.
    int m_assessmentShowing = 0;
    std::unique_ptr<FusionTodayProjection> m_projection;
    QList<UpcomingItem> m_upcoming;
    TodayPageValue m_page;
    TodayLayoutEditorValue m_editor;
    bool m_editorOpen = false;
    bool m_wasShown = false;
    TodayOpenRecording m_openRecording;
    std::unique_ptr<ClockTimer> m_minuteTimer;
    bool m_rebuildPending = false;
};

} // namespace fw
