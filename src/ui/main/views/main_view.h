#pragma once

#include "activity_list_model.h"
#include "class_session_sheet_model.h"
#include "beta_usage_model.h"
#include "completion_snackbar_model.h"
#include "courses_page_model.h"
#include "day_view_model.h"
#include "first_value_header_model.h"
#include "main_view_model.h"
#include "schedule_page_model.h"
#include "settings_page_model.h"
#include "task_detail_model.h"
#include "today_classes_model.h"
#include "today_focus_model.h"
#include "today_page_model.h"
#include "ui/main/views/product/product_services_view.h"
#include "ui/today/preferences/today_preferences.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace fw {

// Everything the main view binds to, created once by the application and
// handed to the root QML view.
class MainView : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MainView)
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(fw::MainViewModel* frame READ frame CONSTANT)
    Q_PROPERTY(fw::TodayFocusModel* today READ today CONSTANT)
    Q_PROPERTY(fw::TodayPageModel* todayPage READ todayPage CONSTANT)
    Q_PROPERTY(fw::FirstValueHeaderModel* firstValue READ firstValue CONSTANT)
    Q_PROPERTY(fw::DayViewModel* day READ day CONSTANT)
    Q_PROPERTY(fw::ActivityListModel* activity READ activity CONSTANT)
    Q_PROPERTY(fw::TaskDetailModel* taskDetail READ taskDetail CONSTANT)
    Q_PROPERTY(fw::CompletionSnackbarModel* snackbar READ snackbar CONSTANT)
    Q_PROPERTY(fw::CoursesPageModel* courses READ courses CONSTANT)
    Q_PROPERTY(fw::SettingsPageModel* settings READ settings CONSTANT)
    Q_PROPERTY(fw::SchedulePageModel* schedule READ schedule CONSTANT)
    Q_PROPERTY(fw::ClassSessionSheetModel* sessionSheet READ sessionSheet CONSTANT)
    Q_PROPERTY(fw::TodayClassesModel* todayClasses READ todayClasses CONSTANT)
    Q_PROPERTY(fw::ProductServicesView* products READ products CONSTANT)
    Q_PROPERTY(fw::BetaUsageModel* betaUsage READ betaUsage CONSTANT)
public:
    // The pages whose view models sleep until the page is first built: the
    // window opens on Today, and a page nobody has looked at need not follow
    // every change of the store.
    enum class SleepingPage { TodayFocus, Courses, Schedule, Settings };
    Q_ENUM(SleepingPage)

    MainView(WhistleStore& store, UILanguagePreference& language, bool studentBuild, QObject* parent = nullptr)
        : QObject(parent),
          m_frame(store, language, studentBuild, this),
          m_today(store, language, this, PageStart::Asleep),
          m_todayPage(store, language, TodayPreferences::shared(), studentBuild, this),
          // The internal build's header reports Today opens, so it never sleeps.
          m_firstValue(store, language, this, studentBuild ? PageStart::Asleep : PageStart::Awake),
          m_day(store, language, this),
          m_activity(store, language, this),
          m_taskDetail(store, language, this),
          m_snackbar(store, language, this),
          m_courses(store, language, studentBuild, this, PageStart::Asleep),
          m_settings(store, language, studentBuild, this, PageStart::Asleep),
          m_schedule(store, language, this, PageStart::Asleep),
          m_sessionSheet(store, language, this),
          m_todayClasses(store, language, this, PageStart::Asleep),
          m_products(language, this),
          m_betaUsage(store, language, this)
    {
        connect(&m_settings, &SettingsPageModel::customizeLayoutRequested, &m_todayPage, &TodayPageModel::openEditor);
        // The internal build's Today page shows the first-value header; the
        // student build's page reports its own opens.
        m_firstValue.setReportsTodayOpens(!studentBuild);
    }
    // The page area calls this just before it builds the page: the page's
    // models catch up with the store once and follow it from then on.
    Q_INVOKABLE void wakePage(fw::MainView::SleepingPage page)
    {
        switch (page) {
        case SleepingPage::TodayFocus:
            m_today.wake();
            m_firstValue.wake();
            m_todayClasses.wake();
            break;
        case SleepingPage::Courses:
            m_courses.wake();
            break;
        case SleepingPage::Schedule:
            m_schedule.wake();
            break;
        case SleepingPage::Settings:
            m_settings.wake();
            break;
        }
    }

    MainViewModel* frame() { return &m_frame; }
    TodayFocusModel* today() { return &m_today; }
    TodayPageModel* todayPage() { return &m_todayPage; }
    FirstValueHeaderModel* firstValue() { return &m_firstValue; }
    DayViewModel* day() { return &m_day; }
    ActivityListModel* activity() { return &m_activity; }
    TaskDetailModel* taskDetail() { return &m_taskDetail; }
    CompletionSnackbarModel* snackbar() { return &m_snackbar; }
    CoursesPageModel* courses() { return &m_courses; }
    SettingsPageModel* settings() { return &m_settings; }
    SchedulePageModel* schedule() { return &m_schedule; }
    ClassSessionSheetModel* sessionSheet() { return &m_sessionSheet; }
    TodayClassesModel* todayClasses() { return &m_todayClasses; }
    ProductServicesView* products() { return &m_products; }
    BetaUsageModel* betaUsage() { return &m_betaUsage; }

private:
    MainViewModel m_frame;
    TodayFocusModel m_today;
    TodayPageModel m_todayPage;
    FirstValueHeaderModel m_firstValue;
    DayViewModel m_day;
    ActivityListModel m_activity;
    TaskDetailModel m_taskDetail;
    CompletionSnackbarModel m_snackbar;
    CoursesPageModel m_courses;
    SettingsPageModel m_settings;
    SchedulePageModel m_schedule;
    ClassSessionSheetModel m_sessionSheet;
    TodayClassesModel m_todayClasses;
    ProductServicesView m_products;
    BetaUsageModel m_betaUsage;
};

} // namespace fw
