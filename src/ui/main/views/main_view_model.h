#pragma once

#include "sync_status_label_model.h"
#include "ui/main/header_wording.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace fw {

class ClockTimer;
class UILanguagePreference;
class WhistleStore;

// The main window's frame around the pages: the sidebar's page rows, the
// header (title, subtitle, sync status sentence, quick Canvas check) and the
// notices above every page. Everything it exposes is display-ready.
class MainViewModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MainViewModel)
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(QStringList pageTitles READ pageTitles NOTIFY textsChanged)
    // Stable names of the pages ("today", "courses", ...), for the rows' object names.
    Q_PROPERTY(QStringList pageKeys READ pageKeys CONSTANT)
    // The pages' symbolic icons (freedesktop names), for the sidebar rows.
    Q_PROPERTY(QStringList pageIcons READ pageIcons CONSTANT)
    // The icons beside the sidebar's other rows: the guide, the Today
    // layout editor and the announcements.
    Q_PROPERTY(QString helpIcon READ helpIcon CONSTANT)
    Q_PROPERTY(QString layoutIcon READ layoutIcon CONSTANT)
    Q_PROPERTY(QString announcementsIcon READ announcementsIcon CONSTANT)
    Q_PROPERTY(int currentPage READ currentPage WRITE selectPage NOTIFY currentPageChanged)
    Q_PROPERTY(int settingsPage READ settingsPage CONSTANT)
    // The student build's Today header (title, date and the Simple / Detailed
    // switch) in place of the standard one.
    Q_PROPERTY(bool studentTodayHeader READ studentTodayHeader NOTIFY textsChanged)
    // The student build's Today page, whichever day it shows: drawn on
    // Today's canvas.
    Q_PROPERTY(bool studentTodayPage READ studentTodayPage NOTIFY textsChanged)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY textsChanged)
    Q_PROPERTY(QString headerSubtitle READ headerSubtitle NOTIFY textsChanged)
    // The longest subtitle a standard header shows on any page: the header
    // keeps its room on every page, so it keeps its height from page to page.
    Q_PROPERTY(QString longestHeaderSubtitle READ longestHeaderSubtitle NOTIFY textsChanged)
    Q_PROPERTY(bool quickCheckEnabled READ quickCheckEnabled NOTIFY textsChanged)
    Q_PROPERTY(QString quickCheckTooltip READ quickCheckTooltip NOTIFY textsChanged)
    Q_PROPERTY(QString quickCheckAccessibleName READ quickCheckAccessibleName NOTIFY textsChanged)
    Q_PROPERTY(QString helpLabel READ helpLabel NOTIFY textsChanged)
    Q_PROPERTY(QString helpAccessibleName READ helpAccessibleName NOTIFY textsChanged)
    // The header's sync status label and its health details.
    Q_PROPERTY(fw::SyncStatusLabelModel* syncLabel READ syncLabel CONSTANT)
    Q_PROPERTY(QString readOnlyNotice READ readOnlyNotice NOTIFY textsChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY textsChanged)
    Q_PROPERTY(QString brandName READ brandName NOTIFY textsChanged)

public:
    MainViewModel(WhistleStore& store, UILanguagePreference& language, bool studentBuild, QObject* parent = nullptr);
    ~MainViewModel() override;

    QStringList pageTitles() const;
    QStringList pageKeys() const;
    QStringList pageIcons() const;
    QString helpIcon() const;
    QString layoutIcon() const;
    QString announcementsIcon() const;
    int currentPage() const;
    // The action of a sidebar page row.
    Q_INVOKABLE void selectPage(int index);
    int settingsPage() const { return 4; }
    bool studentTodayHeader() const;
    bool studentTodayPage() const;
    QString headerTitle() const;
    QString headerSubtitle() const;
    QString longestHeaderSubtitle() const;
    bool quickCheckEnabled() const;
    QString quickCheckTooltip() const;
    QString quickCheckAccessibleName() const;
    QString helpLabel() const;
    QString helpAccessibleName() const;
    SyncStatusLabelModel* syncLabel() { return &m_syncLabel; }
    QString readOnlyNotice() const;
    QString errorText() const;
    QString brandName() const;

    Q_INVOKABLE void quickCheck();
    Q_INVOKABLE void showHelp();

    // Tells the local usage record which page is visible; interaction: the
    // student picked it with the page switch. Only for an active, loaded
    // window past the first run.
    void recordPageUsage(bool interaction);

Q_SIGNALS:
    void textsChanged();
    void currentPageChanged();
    // The quick Canvas check: the application runs the store's fast sync.
    void quickCheckRequested();
    void helpRequested();

private:
    // What the standard header's subtitles read: the day, the courses shown.
    PageSubtitleState subtitleState() const;

    WhistleStore& m_store;
    UILanguagePreference& m_language;
    bool m_studentBuild;
    SyncStatusLabelModel m_syncLabel;
    // Relative times in the status sentence ("3 minutes ago") age by the minute.
    std::unique_ptr<ClockTimer> m_minuteTimer;
    // A page switch is being recorded as the student's own choice.
    bool m_selectingPage = false;
};

} // namespace fw
