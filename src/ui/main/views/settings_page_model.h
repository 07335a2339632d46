#pragma once

#include "ui/main/views/unopened_link_texts.h"
#include "core/course_item.h"
#include "core/task_item.h"
#include "language_settings_row_model.h"
#include "external_platforms_model.h"
#include "source_map_model.h"
#include "page_sleep.h"
#include "settings_page_values.h"
#include "platform/clock.h"
#include "sync_status_label_model.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace fw {

class UILanguagePreference;
class WhistleStore;

// The Settings page in its student or internal layout. Every text and
// every enabled flag comes worded from the Settings rules; the actions go
// to the store. The page keeps no state of its own.
class SettingsPageModel : public QObject, public OffersUnopenedLink {
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsPageModel)
    QML_UNCREATABLE("Created by the main view")
    Q_PROPERTY(bool studentLayout READ studentLayout CONSTANT)
    // The student layout's texts and flags.
    Q_PROPERTY(fw::StudentSettingsValue student READ student NOTIFY textsChanged)
    // The internal layout's texts and flags.
    Q_PROPERTY(fw::InternalSettingsValue internal READ internal NOTIFY textsChanged)
    // The sync status label and its health details, as the header shows them.
    Q_PROPERTY(fw::SyncStatusLabelModel* syncLabel READ syncLabel CONSTANT)
    // The sync block's summary: Canvas, core data, last quick and full sync.
    Q_PROPERTY(QStringList syncLines READ syncLines NOTIFY textsChanged)
    // The academic source map under "View sources and connections".
    Q_PROPERTY(fw::SourceMapModel* sourceMap READ sourceMap CONSTANT)
    Q_PROPERTY(fw::ExternalPlatformsModel* externalPlatforms READ externalPlatforms CONSTANT)
    Q_PROPERTY(fw::LanguageSettingsRowModel* languageRow READ languageRow CONSTANT)
    // Where a link was pressed that no browser opened ("" while none): the
    // grading diagnostics group and item positions, as "group-item"; and what
    // shows there.
    Q_PROPERTY(QString unopenedLinkPlace READ unopenedLinkPlace NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkNote READ unopenedLinkNote NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkAddress READ unopenedLinkAddress NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString copyAddressLabel READ copyAddressLabel NOTIFY unopenedLinkChanged)
public:
    SettingsPageModel(WhistleStore& store, UILanguagePreference& language, bool studentLayout,
                      QObject* parent = nullptr, PageStart start = PageStart::Awake);

    // The page is about to be built: brings a sleeping model and its parts
    // up to date.
    void wake();

    bool studentLayout() const { return m_studentLayout; }
    StudentSettingsValue student() const { return m_student; }
    InternalSettingsValue internal() const { return m_internal; }
    SyncStatusLabelModel* syncLabel() { return &m_syncLabel; }
    QStringList syncLines() const { return m_syncLines; }
    SourceMapModel* sourceMap() { return &m_sourceMap; }
    ExternalPlatformsModel* externalPlatforms() { return &m_externalPlatforms; }
    LanguageSettingsRowModel* languageRow() { return &m_languageRow; }

    // Re-reads everything (the configuration's write gate is re-read too).
    Q_INVOKABLE void reload();

    Q_INVOKABLE void reconnectCanvas();
    Q_INVOKABLE void fullSync();
    Q_INVOKABLE void setBackgroundSync(bool enabled);
    Q_INVOKABLE void viewSchedule();
    Q_INVOKABLE void restoreCourse(int index);
    Q_INVOKABLE void applyIgnoredTaskAction(int index, const QString& action);
    Q_INVOKABLE void customizeLayout();
    Q_INVOKABLE void showFeedback();
    // The source map's regenerate action; the outcome arrives as diagnosticsRegenerated.
    Q_INVOKABLE void regenerateDiagnostics();
    // An item link of the grading mapping diagnostics (https only).
    Q_INVOKABLE void openGradingItem(int group, int item);

    // Puts the whole address no browser opened on the clipboard.
    Q_INVOKABLE void copyUnopenedLinkAddress() const { m_unopenedLink.copy(); }

Q_SIGNALS:
    void unopenedLinkChanged();
    void textsChanged();
    // The main view presents the Today layout editor.
    void customizeLayoutRequested();
    // The application brings the feedback window to the front.
    void feedbackRequested();
    void diagnosticsRegenerated(bool ok);

private:
    WhistleStore& m_store;
    bool m_studentLayout;
    PageSleep m_sleep;
    // "Last quick sync" and the other times read relative to now.
    std::unique_ptr<ClockTimer> m_minuteTimer;
    LanguageSettingsRowModel m_languageRow;
    StudentSettingsValue m_student;
    InternalSettingsValue m_internal;
    SyncStatusLabelModel m_syncLabel;
    SourceMapModel m_sourceMap;
    ExternalPlatformsModel m_externalPlatforms;
    QStringList m_syncLines;
    QList<CourseItem> m_hiddenCourses;
    QList<TaskItem> m_ignoredTasks;
    QList<QList<std::optional<QUrl>>> m_gradingLinks;
};

} // namespace fw
