#pragma once

#include "main_view_model.h"
#include "today_focus_model.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace fw {

// Everything the main view binds to, created once by the application and
// handed to the root QML view.
class MainView : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MainView)
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(MainViewModel* frame READ frame CONSTANT)
    Q_PROPERTY(TodayFocusModel* today READ today CONSTANT)
public:
    MainView(WhistleStore& store, UILanguagePreference& language, bool studentBuild, QObject* parent = nullptr)
        : QObject(parent), m_frame(store, language, studentBuild, this), m_today(store, language, this)
    {
    }
    MainViewModel* frame() { return &m_frame; }
    TodayFocusModel* today() { return &m_today; }

private:
    MainViewModel m_frame;
    TodayFocusModel m_today;
};

} // namespace fw
