#pragma once

#include "course_card_list_model.h"
#include "page_sleep.h"
#include "ui/main/settings/refresh_controls_value.h"
#include "ui/requirements/requirement_section_view_model.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace fw {

class ClockTimer;
class UILanguagePreference;
class WhistleStore;

// The Courses page: the course cards, the empty state when the store has no
// course at all, and, in builds other than the student one, the controls of
// the isolated read refresh of the bound requirement source when the
// project has a refresh profile. With requirement candidates turned on, the
// requirement section: above the courses in internal builds (the refresh
// controls in its summary card), inside the course sources group of the
// student build. Follows the store and the language.
class CoursesPageModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(CoursesPageModel)
    QML_UNCREATABLE("Created by the main view")
    Q_PROPERTY(fw::CourseCardListModel* cards READ cards CONSTANT)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY textsChanged)
    Q_PROPERTY(QString emptyDetail READ emptyDetail NOTIFY textsChanged)
    Q_PROPERTY(bool showsRefreshControls READ showsRefreshControls NOTIFY textsChanged)
    Q_PROPERTY(fw::RefreshControlsValue refreshControls READ refreshControls NOTIFY textsChanged)
    // The requirement section's model, a type of the requirement views'
    // module, which this module does not import.
    Q_PROPERTY(QObject* requirements READ requirementsObject CONSTANT)
    Q_PROPERTY(bool showsRequirementBlock READ showsRequirementBlock NOTIFY textsChanged)
    Q_PROPERTY(bool showsCourseSources READ showsCourseSources NOTIFY textsChanged)
    Q_PROPERTY(QString courseSourcesTitle READ courseSourcesTitle NOTIFY textsChanged)
    Q_PROPERTY(QString courseSourcesNote READ courseSourcesNote NOTIFY textsChanged)
public:
    CoursesPageModel(WhistleStore& store, UILanguagePreference& language, bool studentBuild,
                     QObject* parent = nullptr, PageStart start = PageStart::Awake);
    ~CoursesPageModel() override;

    // The page is about to be built: brings a sleeping model up to date.
    void wake();

    CourseCardListModel* cards() { return &m_cards; }
    QString emptyTitle() const { return m_emptyTitle; }
    QString emptyDetail() const { return m_emptyDetail; }
    bool showsRefreshControls() const { return m_showsRefreshControls; }
    RefreshControlsValue refreshControls() const { return m_refreshControls; }
    RequirementSectionViewModel* requirements() { return &m_requirements; }
    QObject* requirementsObject() { return &m_requirements; }
    bool showsRequirementBlock() const { return m_showsRequirementBlock; }
    bool showsCourseSources() const { return m_showsCourseSources; }
    QString courseSourcesTitle() const { return m_courseSourcesTitle; }
    QString courseSourcesNote() const { return m_courseSourcesNote; }

    Q_INVOKABLE void setRefreshAllowed(bool allowed);
    Q_INVOKABLE void refreshBoundSource();
    Q_INVOKABLE void rollBackDisplay();

Q_SIGNALS:
    void textsChanged();

private:
    void reload();
    void reloadRefreshControls();
    void reloadRequirements();

    WhistleStore& m_store;
    bool m_studentBuild;
    PageSleep m_sleep;
    CourseCardListModel m_cards;
    QString m_emptyTitle;
    QString m_emptyDetail;
    RefreshControlsValue m_refreshControls;
    bool m_showsRefreshControls = false;
    RequirementSectionViewModel m_requirements;
    bool m_showsRequirementBlock = false;
    bool m_showsCourseSources = false;
    QString m_courseSourcesTitle;
    QString m_courseSourcesNote;
    // Due times and "not yet ended" follow the present minute.
    std::unique_ptr<ClockTimer> m_minuteTimer;
};

} // namespace fw
